// The analysis manager over small projects on disk: the model's elements,
// kinds, parents, files and lines; files changed on disk analysed again,
// also through headers at any depth; removed files dropped; the stop flag
// honoured between files; unreachable headers cleared; partial rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis_manager.h"
#include "frontend/analysis_context.h"
#include "frontend/unit_kind.h"
#include "host/project_settings.h"
#include "model_fixture.h"
#include "plotra_test/temp_dir.h"
#include "platform/paths.h"

namespace {

using model_test::describeModel;
using model_test::findElement;

// A manager whose walk a test can watch: the progress each file sees, and a
// stop requested after a number of files.
class WatchedManager : public CAnalysisManager {
 public:
  using CAnalysisManager::CAnalysisManager;
  void analyseFile(const std::string& path) override {
    progressSeen.push_back(context->progress);
    CAnalysisManager::analyseFile(path);
    if (++analysed == stopAfter) context->stop = true;
  }
  std::vector<int> progressSeen;
  int analysed = 0;
  int stopAfter = -1;
};

class Project {
 public:
  Project() { context.console = false; }

  // Writes a file of the project folder; answers its path as the engine
  // sees it.
  std::string write(const std::string& name, const std::string& text) {
    dir.write(name, text);
    return dir.win(name);
  }
  // Gives the file's modification time a push, whatever its contents.
  void touch(const std::string& name, int seconds) {
    const std::filesystem::path host = dir.host(name);
    std::filesystem::last_write_time(host, std::filesystem::last_write_time(host) + std::chrono::seconds(seconds));
  }
  // Sets the file's modification time to a moment of one second: offset
  // milliseconds past its start.
  void stamp(const std::string& name, std::filesystem::file_time_type second, int offset) {
    std::filesystem::last_write_time(dir.host(name), second + std::chrono::milliseconds(offset));
  }
  void list(const std::vector<std::string>& names) {
    for (const std::string& name : names) context.addFile(dir.win(name), true, true);
  }
  void unlist(const std::string& name) {
    context.files.erase(dir.win(name));
    context.fileFlags.erase(dir.win(name));
  }
  // One pass as the analyser runs it.
  std::string pass(int filter = UNIT_ALL) {
    context.stop = false;
    manager.parseFiles();
    manager.clearNullObjects();
    manager.rebuildModel(filter);
    return describeModel(*manager.root);
  }
  const CProjectFile* projectFile(const std::string& name) const {
    for (const auto& file : manager.projectFiles)
      if (file->path == dir.win(name)) return file.get();
    return nullptr;
  }
  // After clearing, the numbers run from 0 without gaps and every include
  // list names a registered file.
  void expectCompactRegistry() const {
    const size_t count = manager.includes.fileCount();
    auto check = [&](const CSourceObject& file) {
      for (int number : file.includeList) EXPECT_TRUE(number >= 0 && static_cast<size_t>(number) < count) << file.path;
    };
    for (const auto& file : manager.projectFiles) check(*file);
    for (size_t n = 0; n < count; ++n) {
      ASSERT_NE(manager.includes.file(static_cast<int32_t>(n)), nullptr);
      check(*manager.includes.file(static_cast<int32_t>(n)));
    }
  }

  plotra_test::TempDir dir;
  CAnalysisContext context{false};
  WatchedManager manager{&context};
};

TEST(AnalysisManager, BuildsTheModelOfAProject) {
  Project project;
  project.write("shapes.h",
                "#pragma once\n"
                "namespace geo {\n"
                "enum Kind { ROUND, SQUARE };\n"
                "struct Point { int x; int y; };\n"
                "class Shape {\n"
                " public:\n"
                "  Shape();\n"
                "  virtual double area() const;\n"
                " protected:\n"
                "  Point origin;\n"
                "};\n"
                "}\n");
  project.write("main.cpp",
                "#include \"shapes.h\"\n"
                "\n"
                "namespace geo {\n"
                "double Shape::area() const { return 0; }\n"
                "}\n"
                "int main() { return 0; }\n");
  project.list({"main.cpp"});
  EXPECT_EQ(project.pass(),
            "8 geo\n"
            "7 geo::Kind\n"
            "5 geo::Point\n12 geo::Point::x\n12 geo::Point::y\n"
            "4 geo::Shape\n18 geo::Shape::Shape\n18 geo::Shape::area\n12 geo::Shape::origin\n"
            "18 main\n");

  const std::string header = project.dir.win("shapes.h");
  const std::string source = project.dir.win("main.cpp");
  struct Case {
    const char* name;
    int kind;
    const char* parent;
    std::string file;  // of the first declaration, else definition
    int line;
    size_t declarations, definitions;
  } cases[] = {
      {"geo", UNIT_NAMESPACE, "", source, 3, 0, 2},  // the project file comes first
      {"geo::Kind", UNIT_ENUM, "geo", header, 3, 0, 1},
      {"geo::Point::y", UNIT_VARIABLE, "geo::Point", header, 4, 1, 0},
      {"geo::Shape", UNIT_CLASS, "geo", header, 5, 0, 1},
      {"geo::Shape::area", UNIT_FUNCTION, "geo::Shape", header, 8, 1, 1},
      {"geo::Shape::origin", UNIT_VARIABLE, "geo::Shape", header, 10, 1, 0},
      {"main", UNIT_FUNCTION, "", source, 6, 0, 1},
  };
  const CClassRecord& root = *project.manager.root;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CClassRecord* element = findElement(root, c.name);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->kind, c.kind);
    EXPECT_EQ(element->parent, *c.parent ? findElement(root, c.parent) : &root);
    EXPECT_EQ(element->declarations.size(), c.declarations);
    EXPECT_EQ(element->definitions.size(), c.definitions);
    EXPECT_EQ(element->firstUnit()->filePath(), c.file);
    EXPECT_EQ(model_test::elementLine(*element), c.line);
  }
  // The member defined in the source file keeps both places.
  EXPECT_EQ(findElement(root, "geo::Shape::area")->definitionFile(0), source);
  EXPECT_EQ(findElement(root, "geo::Point")->valueUsers().size(), 1u);
  EXPECT_EQ(*findElement(root, "geo::Point")->valueUsers().begin(), findElement(root, "geo::Shape"));
}

TEST(AnalysisManager, TokensWaitPackedAfterThePassAndTheModelBuild) {
  Project project;
  project.write("point.h", "struct Point { int x; };\n");
  // What the build reads of the tokens: a member's type name, a typedef
  // that names a nameless struct, and the parameter types that keep two
  // overloads apart.
  project.write("main.cpp",
                "#include \"point.h\"\nclass Shape { Point origin; };\ntypedef struct { int y; } Pair;\n"
                "void f(int a);\nvoid f(Point p);\nint main() { return 0; }\n");
  project.list({"main.cpp"});
  auto expectAllPacked = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const auto& file : project.manager.projectFiles) EXPECT_TRUE(file->tokenStore.isPacked()) << file->path;
    ASSERT_EQ(project.manager.includes.fileCount(), 1u);
    EXPECT_TRUE(project.manager.includes.file(0)->tokenStore.isPacked());
  };
  project.context.stop = false;
  project.manager.parseFiles();
  project.manager.clearNullObjects();
  expectAllPacked("after the pass");
  project.manager.rebuildModel(UNIT_ALL);
  expectAllPacked("after the model build");
  // The build read the notes taken in the pass, not the tokens.
  std::vector<CTokenStore*> stores{&project.manager.includes.file(0)->tokenStore};
  for (const auto& file : project.manager.projectFiles) stores.push_back(&file->tokenStore);
  for (const CTokenStore* store : stores) EXPECT_EQ(store->unpacks(), 0u) << store->path;
  const CClassRecord& root = *project.manager.root;
  const std::string model = describeModel(root);
  EXPECT_EQ(findElement(root, "Point")->valueUsers().size(), 1u);
  EXPECT_NE(findElement(root, "Pair"), nullptr);
  EXPECT_EQ(std::count_if(root.children->begin(), root.children->end(), [](const auto& e) { return e->name == "f"; }), 2);
  // The lines a view orders overloads by are read from the notes too.
  std::vector<int> lines;
  for (const auto& element : *root.children)
    if (element->name == "f") lines.push_back(unitLine(*element->firstUnit()));
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<int>{4, 5}));
  for (const CTokenStore* store : stores) EXPECT_EQ(store->unpacks(), 0u) << store->path;
  // Files without notes are noted by the build: each read once at most
  // (a header whose notes need no token is not read), packed again, and the
  // model is the same.
  for (CTokenStore* store : stores) store->notes.clear();
  project.manager.rebuildModel(UNIT_CLASS);
  project.manager.rebuildModel(UNIT_ALL);
  expectAllPacked("after a build that took the notes");
  for (const CTokenStore* store : stores) EXPECT_LE(store->unpacks(), 1u) << store->path;
  EXPECT_EQ(stores.back()->unpacks(), 1u);
  EXPECT_EQ(describeModel(*project.manager.root), model);
  // A view's read through an element's unit unpacks what it needs.
  const CClassRecord& built = *project.manager.root;
  EXPECT_EQ(findElement(built, "Point")->valueUsers().size(), 1u);
  const CSourceUnit* unit = findElement(built, "Shape::origin")->firstUnit();
  ASSERT_NE(unit, nullptr);
  EXPECT_STREQ(unit->tokenAt(1).text(), "origin");
  EXPECT_FALSE(project.projectFile("main.cpp")->tokenStore.isPacked());
}

TEST(AnalysisManager, AnUnchangedProjectIsNotAnalysedAgain) {
  Project project;
  project.write("a.cpp", "namespace A { }\n");
  project.write("b.cpp", "namespace B { }\n");
  project.list({"a.cpp", "b.cpp"});
  project.pass();
  const CProjectFile* a = project.projectFile("a.cpp");
  const CProjectFile* b = project.projectFile("b.cpp");
  const CClassRecord* model = project.manager.root.get();

  project.context.console = true;
  testing::internal::CaptureStdout();
  EXPECT_EQ(project.pass(), "8 A\n8 B\n");
  // Only the end of the step is written: no file was analysed anew, and
  // the model built from them stands.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Analysis: the files are parsed\n");
  EXPECT_EQ(project.projectFile("a.cpp"), a);
  EXPECT_EQ(project.projectFile("b.cpp"), b);
  EXPECT_EQ(project.manager.root.get(), model);
  EXPECT_TRUE(project.manager.modelStands(UNIT_ALL));
}

TEST(AnalysisManager, AFileChangedOnDiskIsAnalysedAgain) {
  Project project;
  project.write("a.cpp", "namespace First { }\n");
  project.write("b.cpp", "namespace Other { }\n");
  project.list({"a.cpp", "b.cpp"});
  EXPECT_EQ(project.pass(), "8 First\n8 Other\n");
  const CProjectFile* b = project.projectFile("b.cpp");

  project.write("a.cpp", "namespace Second { }\n");  // another size
  EXPECT_EQ(project.pass(), "8 Other\n8 Second\n");
  project.write("a.cpp", "namespace Thirds { }\n");  // the same size, a later time
  project.touch("a.cpp", 10);
  EXPECT_EQ(project.pass(), "8 Other\n8 Thirds\n");
  EXPECT_EQ(project.projectFile("b.cpp"), b);

  // A file that can no longer be read keeps its analysis.
  std::filesystem::remove(project.dir.host("a.cpp"));
  EXPECT_EQ(project.pass(), "8 Other\n8 Thirds\n");
}

TEST(AnalysisManager, AFileChangedRightAfterAPassOfManyFilesIsAnalysedAgain) {
  // So many files that the pass watches them beside its model's build: a
  // change made while that goes on, or before it began, is found.
  Project project;
  std::vector<std::string> names;
  for (int n = 0; n < 80; ++n) {
    names.push_back("f" + std::to_string(n) + ".cpp");
    project.write(names.back(), "int v" + std::to_string(n) + ";\n");
  }
  project.list(names);
  EXPECT_NE(project.pass().find("12 v79\n"), std::string::npos);
  for (const int round : {1, 2}) {
    for (const std::string& name : {names.front(), names.back()})
      project.write(name, "int changed" + std::to_string(round) + name.substr(1, name.size() - 5) + ";\n");
    const std::string model = project.pass();
    for (const std::string number : {"0", "79"})
      EXPECT_NE(model.find("12 changed" + std::to_string(round) + number + "\n"), std::string::npos) << model;
    EXPECT_EQ(model.find("12 v0\n"), std::string::npos);
  }
}

TEST(AnalysisManager, ASecondSaveWithinOneSecondAtTheSameSizeIsAnalysedAgain) {
  // Both saves fall in one second and leave the size as it was: only the
  // part of the time below the second tells them apart, for the project
  // file itself and for a header it includes.
  for (const char* saved : {"a.cpp", "a.h"}) {
    SCOPED_TRACE(saved);
    Project project;
    const bool header = std::string(saved) == "a.h";
    const auto second = std::chrono::floor<std::chrono::seconds>(std::filesystem::file_time_type::clock::now());
    project.write("a.cpp", header ? "#include \"a.h\"\n" : "namespace First { }\n");
    project.write("a.h", "namespace Head1 { }\n");
    project.stamp(saved, second, 100);
    project.list({"a.cpp"});
    EXPECT_EQ(project.pass(), header ? "8 Head1\n" : "8 First\n");

    project.write(saved, header ? "namespace Head2 { }\n" : "namespace Again { }\n");
    project.stamp(saved, second, 600);
    EXPECT_EQ(project.pass(), header ? "8 Head2\n" : "8 Again\n");
  }
}

TEST(AnalysisManager, AHeaderMissingInOnePassIsFoundInTheNext) {
  // Within a pass, a header looked for once is not looked for on the disk
  // again; the next pass looks afresh.
  Project project;
  project.write("a.cpp", "#include \"late.h\"\nnamespace A { }\n");
  project.write("b.cpp", "#include \"late.h\"\nnamespace B { }\n");
  project.list({"a.cpp", "b.cpp"});
  EXPECT_EQ(project.pass(), "8 A\n8 B\n");

  project.write("late.h", "namespace Late { }\n");
  project.write("a.cpp", "#include \"late.h\"\nnamespace AA { }\n");
  project.write("b.cpp", "#include \"late.h\"\nnamespace BB { }\n");
  EXPECT_EQ(project.pass(), "8 AA\n8 BB\n8 Late\n");
}

TEST(AnalysisManager, AFileNoLongerListedIsDropped) {
  Project project;
  project.write("a.cpp", "#include \"a.h\"\nnamespace A { }\n");
  project.write("a.h", "namespace FromHeader { }\n");
  project.write("b.cpp", "namespace B { }\n");
  project.list({"a.cpp", "b.cpp"});
  EXPECT_EQ(project.pass(), "8 A\n8 B\n8 FromHeader\n");
  EXPECT_EQ(project.manager.includes.fileCount(), 1u);

  project.unlist("a.cpp");
  EXPECT_EQ(project.pass(), "8 B\n");
  EXPECT_EQ(project.projectFile("a.cpp"), nullptr);
  // Its header is reached by nothing any more.
  EXPECT_EQ(project.manager.includes.fileCount(), 0u);
}

TEST(AnalysisManager, StopIsHonouredBetweenFiles) {
  Project project;
  for (const char* name : {"a.cpp", "b.cpp", "c.cpp"}) project.write(name, "namespace N { }\n");
  project.list({"a.cpp", "b.cpp", "c.cpp"});

  project.manager.stopAfter = 1;
  project.context.console = true;
  testing::internal::CaptureStdout();
  project.manager.parseFiles();
  // The first file was analysed; the step ended before the second, without
  // its closing line.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Parsing : " + project.dir.host("a.cpp") + "\n");
  EXPECT_EQ(project.manager.projectFiles.size(), 1u);
  EXPECT_NE(project.projectFile("a.cpp"), nullptr);
  EXPECT_EQ(project.context.progress, 0);
  const CProjectFile* a = project.projectFile("a.cpp");

  // The next pass takes the first file back and analyses the other two;
  // progress counts the files handled before each.
  project.context.console = false;
  project.manager.stopAfter = -1;
  project.manager.progressSeen.clear();
  project.context.progress = 0;
  project.pass();
  EXPECT_EQ(project.manager.projectFiles.size(), 3u);
  EXPECT_EQ(project.projectFile("a.cpp"), a);
  EXPECT_EQ(project.manager.progressSeen, (std::vector<int>{0, 0, 33}));
  // The model's linking takes it on from the last file's 66 to the end.
  EXPECT_EQ(project.context.progress, 100);
}

// A listed file that cannot be read whole costs that file alone: it is
// skipped before a byte is read, with its reason, the pass goes on and the
// model holds the other files; it is not tried again until it changes.
TEST(AnalysisManager, AFileTooLargeToReadIsSkippedAndThePassGoesOn) {
  Project project;
  project.write("good.cpp", "class Good { int a; };\n");
  project.write("huge.cpp", "");
  std::filesystem::resize_file(project.dir.host("huge.cpp"), CSourceObject::kLargestFileBytes + 1);
  project.list({"huge.cpp", "good.cpp"});
  EXPECT_EQ(project.pass(), "4 Good\n12 Good::a\n");
  const CProjectFile* huge = project.projectFile("huge.cpp");
  ASSERT_NE(huge, nullptr);
  EXPECT_TRUE(huge->analysed);
  EXPECT_NE(huge->skipped.find("too large to read (256 MB;"), std::string::npos) << huge->skipped;
  ASSERT_EQ(project.context.skippedFiles().size(), 1u);
  EXPECT_EQ(project.context.skippedFiles().front().first, project.dir.win("huge.cpp"));
  project.manager.analysed = 0;
  project.pass();
  EXPECT_TRUE(project.context.skippedFiles().empty());
  EXPECT_EQ(project.projectFile("huge.cpp")->skipped, huge->skipped);
  // Made small, it is analysed.
  project.write("huge.cpp", "struct Small {};\n");
  EXPECT_EQ(project.pass(), "4 Good\n12 Good::a\n5 Small\n");
  EXPECT_TRUE(project.projectFile("huge.cpp")->skipped.empty());
}

// With headers read again at every include, a folder that links to itself
// gives one header ever longer paths (inc/self/self/.../a.h): the cycle is
// found on the file itself, and the pass ends with each function once.
TEST(AnalysisManager, AnIncludeCycleThroughAFolderLinkedToItselfEnds) {
  Project project;
  project.context.reanalyseIncludes = true;
  project.write("inc/a.h", "#include \"self/a.h\"\n#include \"self/b.h\"\nint fa();\n");
  project.write("inc/b.h", "#include \"self/a.h\"\n#include \"self/b.h\"\nint fb();\n");
  std::filesystem::create_directory_symlink(".", project.dir.host("inc/self"));
  project.write("main.cpp", "#include \"inc/a.h\"\nint main() { return 0; }\n");
  project.list({"main.cpp"});
  EXPECT_EQ(project.pass(), "18 fa\n18 fb\n18 main\n");
  EXPECT_LE(project.manager.includes.fileCount(), 4u);
}

// Namespaces nested deeper than the model holds: said once, with the line
// of the first block left out, and the model keeps what stands above it.
TEST(AnalysisManager, ANestingDeeperThanTheModelHoldsIsSaidOnce) {
  // Said even where the engine's steps are not shown, as in the views.
  Project project;
  project.context.console = false;
  std::string text = "int before;\n";
  for (int i = 0; i < 300; ++i) text += "namespace n" + std::to_string(i) + " {\n";
  text += "int deepest;\n" + std::string(300, '}') + "\nint after;\n";
  project.write("deep.cpp", text);
  project.list({"deep.cpp"});
  testing::internal::CaptureStdout();
  const std::string model = project.pass();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string said = "blocks nested deeper than 256 (the first at line 258 of it";
  ASSERT_NE(out.find(said), std::string::npos) << out;
  EXPECT_EQ(out.find(said, out.find(said) + 1), std::string::npos) << out;
  EXPECT_NE(model.find("after"), std::string::npos);
  EXPECT_EQ(model.find("deepest"), std::string::npos);
}

TEST(AnalysisManager, AStopInsideAFileKeepsNothingOfIt) {
  // Stopped while the file is preprocessed, its tokens and those of its
  // headers may be cut short: none of it may be kept or taken over later.
  Project project;
  project.write("a.cpp", "#include \"a.h\"\nnamespace A { }\n");
  project.write("a.h", "namespace H { }\n");
  project.context.stop = true;
  project.manager.analyseFile(project.dir.win("a.cpp"));
  EXPECT_TRUE(project.manager.projectFiles.empty());
  project.list({"a.cpp"});
  EXPECT_EQ(project.pass(), "8 A\n8 H\n");
  project.expectCompactRegistry();
}

TEST(AnalysisManager, AHeaderTakenOverBringsItsMacros) {
  // Two files include the same header, whose analysis the second takes over
  // (the option "Preprocessing Same Name File" off): the macros it defines,
  // also through the headers it includes, reach both files as on a first
  // read, so that the model does not depend on which file comes first.
  // A macro the includer defined before keeps its definition, as a header
  // that defines only what is not defined yet would leave it.
  Project project;
  project.context.reanalyseIncludes = false;
  project.context.keepProjectMacros = true;  // to look at what each file ended with
  project.write("m.h", "#include \"push.h\"\n#ifndef LEVEL\n#define LEVEL 0\n#endif\n");
  project.write("push.h", "#define PUSH(x)\n");
  project.write("a.cpp", "#include \"m.h\"\nPUSH(1) namespace n { class B { }; }\nint a = LEVEL;\n");
  project.write("b.cpp", "#define LEVEL 2\n#include \"m.h\"\nPUSH(2) namespace n { class B { }; }\nint b = LEVEL;\n");
  project.list({"a.cpp", "b.cpp"});
  project.pass();
  const CClassRecord* b = findElement(*project.manager.root, "n::B");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->definitions.size(), 2u);
  EXPECT_EQ(b->definitionFile(0), project.dir.win("a.cpp"));
  EXPECT_EQ(b->definitionFile(1), project.dir.win("b.cpp"));
  auto valueOf = [&](const char* file, const char* name) {
    const MacroTable& macros = project.projectFile(file)->macros;
    const MacroTable::Entry* found = macros.find(name);
    return found == nullptr || found->second->body.empty() ? std::string("<none>")
                                                               : std::string(found->second->body[0].text());
  };
  EXPECT_EQ(valueOf("a.cpp", "LEVEL"), "0");
  EXPECT_EQ(valueOf("b.cpp", "LEVEL"), "2");
  EXPECT_EQ(project.projectFile("b.cpp")->macros.count("PUSH"), 1u);
  EXPECT_EQ(project.manager.includes.fileCount(), 2u);  // each header analysed once
}

TEST(AnalysisManager, HeadersKeepTheirMacrosWhenTheirIncludersLetGo) {
  // A project file's own macro table goes once it is preprocessed; the
  // headers' tables stay, so that a file changed or listed in a later pass,
  // which takes the headers' analyses over, still expands their macros.
  for (bool sameNameFiles : {false, true}) {
    SCOPED_TRACE(sameNameFiles ? "preprocessing same name files" : "taking headers over");
    Project project;
    project.context.reanalyseIncludes = sameNameFiles;
    project.write("m.h", "#include \"push.h\"\n#define KIND class\n");
    project.write("push.h", "#define NAMED(x) struct x { };\n");
    project.write("a.cpp", "#include \"m.h\"\nKIND A { };\nNAMED(Sa)\n");
    project.list({"a.cpp"});
    project.pass();
    const CProjectFile* a = project.projectFile("a.cpp");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->macros.empty());
    project.write("b.cpp", "#include \"m.h\"\nKIND B { };\nNAMED(Sb)\n");
    project.list({"b.cpp"});
    project.write("a.cpp", "#include \"m.h\"\nKIND A2 { };\nNAMED(Sa2)\n");
    project.touch("a.cpp", 5);
    project.pass();
    for (const char* name : {"A2", "Sa2", "B", "Sb"}) EXPECT_NE(findElement(*project.manager.root, name), nullptr) << name;
    EXPECT_EQ(findElement(*project.manager.root, "A"), nullptr);
  }
}

TEST(AnalysisManager, AHeaderChangedAtAnyDepthIsAnalysedAgain) {
  // P.cpp includes A.h, which includes C.h, which includes B.h. Only B.h
  // changes; no project file includes it or C.h directly.
  struct Case {
    bool sameNameFiles;  // "Preprocessing Same Name File"
    bool sameSize;       // changed by its time alone
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sameNameFiles ? "same name files" : "reuse") + (c.sameSize ? ", time" : ", size"));
    Project project;
    project.context.reanalyseIncludes = c.sameNameFiles;
    project.write("P.cpp", "#include \"A.h\"\nnamespace P { }\n");
    project.write("Q.cpp", "namespace Q { }\n");
    project.write("A.h", "#include \"C.h\"\nnamespace A { }\n");
    project.write("C.h", "#include \"B.h\"\nnamespace C { }\n");
    project.write("B.h", "namespace Old { }\n");
    project.list({"P.cpp", "Q.cpp"});
    EXPECT_EQ(project.pass(), "8 A\n8 C\n8 Old\n8 P\n8 Q\n");
    const CProjectFile* q = project.projectFile("Q.cpp");

    project.write("B.h", c.sameSize ? "namespace New { }\n" : "namespace Newer { }\n");
    if (c.sameSize) project.touch("B.h", 10);
    EXPECT_EQ(project.pass(), std::string("8 A\n8 C\n") + (c.sameSize ? "8 New\n" : "8 Newer\n") + "8 P\n8 Q\n");
    // What does not reach the header keeps its analysis; the old analyses
    // are gone from the registry.
    EXPECT_EQ(project.projectFile("Q.cpp"), q);
    EXPECT_EQ(project.manager.includes.fileCount(), 3u);
    project.expectCompactRegistry();
  }
}

TEST(AnalysisManager, OnlyHeadersSomeFileReachesStayRegistered) {
  Project project;
  project.write("a.cpp", "#include \"one.h\"\n#include \"two.h\"\n");
  project.write("b.cpp", "#include \"two.h\"\n#include \"three.h\"\n");
  project.write("one.h", "namespace One { }\n");
  project.write("two.h", "namespace Two { }\n");
  project.write("three.h", "namespace Three { }\n");
  project.list({"a.cpp", "b.cpp"});
  project.pass();
  EXPECT_EQ(project.manager.includes.fileCount(), 3u);

  project.unlist("a.cpp");
  EXPECT_EQ(project.pass(), "8 Three\n8 Two\n");
  EXPECT_EQ(project.manager.includes.fileCount(), 2u);
  project.expectCompactRegistry();
  const CProjectFile* b = project.projectFile("b.cpp");
  ASSERT_NE(b, nullptr);
  std::vector<std::string> names;
  for (int number : b->includeList) names.push_back(platform::fileNamePart(project.manager.includes.file(number)->path));
  EXPECT_EQ(names, (std::vector<std::string>{"two.h", "three.h"}));

  // A save that keeps what its file includes keeps every header; one that
  // lets go of a header, the one file a pass takes again, drops it.
  project.write("b.cpp", "#include \"two.h\"\n#include \"three.h\"\n// saved\n");
  project.touch("b.cpp", 2);
  EXPECT_EQ(project.pass(), "8 Three\n8 Two\n");
  EXPECT_EQ(project.manager.includes.fileCount(), 2u);
  project.write("b.cpp", "#include \"two.h\"\n");
  project.touch("b.cpp", 4);
  EXPECT_EQ(project.pass(), "8 Two\n");
  EXPECT_EQ(project.manager.includes.fileCount(), 1u);
  project.expectCompactRegistry();
}

TEST(AnalysisManager, APartialRebuildShowsOnlyTheShownFiles) {
  Project project;
  project.write("a.cpp", "#include \"a.h\"\nnamespace A { }\n");
  project.write("a.h", "#include \"deep.h\"\nnamespace AH { }\n");
  project.write("deep.h", "namespace Deep { }\n");
  project.write("b.cpp", "#include \"b.h\"\nnamespace B { }\n");
  project.write("b.h", "namespace BH { }\n");
  project.write("c.cpp", "namespace C { }\n");
  project.list({"a.cpp", "b.cpp", "c.cpp"});
  EXPECT_EQ(project.pass(), "8 A\n8 AH\n8 B\n8 BH\n8 C\n8 Deep\n");

  project.context.setAllShown(false);
  project.context.setShown(project.dir.win("a.cpp"));
  project.manager.rebuildModel(UNIT_ALL);
  EXPECT_EQ(describeModel(*project.manager.root), "8 A\n8 AH\n8 Deep\n");
  EXPECT_TRUE(findElement(*project.manager.root, "A")->shown);
  EXPECT_FALSE(findElement(*project.manager.root, "AH")->shown);
  EXPECT_EQ(project.context.fileNumber(platform::toLowerAscii(project.dir.win("b.cpp"))), -1);
}

// A view shown after a pass asks for the model again: the model stands
// while its inputs are the same, and is built afresh when the filter, the
// shown files or the analyses change.
TEST(AnalysisManager, AModelIsBuiltAgainOnlyWhenItsInputsChange) {
  Project project;
  project.write("a.cpp", "namespace A { }\nint f();\n");
  project.write("b.cpp", "namespace B { }\n");
  project.list({"a.cpp", "b.cpp"});
  project.pass();
  CAnalysisManager& manager = project.manager;
  const CClassRecord* built = manager.root.get();
  manager.rebuildModel(UNIT_ALL);
  EXPECT_EQ(manager.root.get(), built);

  struct Case {
    const char* change;
    std::function<void()> make;
    int filter;
    const char* model;
  } cases[] = {
      {"filter", [] {}, UNIT_NAMESPACE, "8 A\n8 B\n"},
      {"shown", [&] { project.context.setShown(project.dir.win("b.cpp"), false); }, UNIT_NAMESPACE, "8 A\n"},
      {"analyse", [&] { project.context.fileFlags[project.dir.win("a.cpp")].analyse = false; }, UNIT_NAMESPACE, ""},
      {"file removed", [&] {
         project.context.setAllShown(true);
         project.context.fileFlags[project.dir.win("a.cpp")].analyse = true;
         manager.rebuildModel(UNIT_NAMESPACE);
         manager.removeFile(project.dir.win("b.cpp"));
       }, UNIT_NAMESPACE, "8 A\n"},
      {"pass", [&] { project.write("a.cpp", "namespace C { }\n"); project.touch("a.cpp", 5); project.pass(UNIT_NAMESPACE); },
       UNIT_NAMESPACE, "8 B\n8 C\n"},
  };
  for (const Case& c : cases) {
    c.make();
    built = manager.root.get();
    manager.rebuildModel(c.filter);
    EXPECT_EQ(describeModel(*manager.root), c.model) << c.change;
    manager.rebuildModel(c.filter);
    EXPECT_EQ(describeModel(*manager.root), c.model) << c.change;
  }
}

TEST(AnalysisManager, APartialRebuildWalksEachHeaderOnce) {
  // Every header includes the next one twice, without a guard: the include
  // lists have as many paths through them as 2 to the number of headers.
  Project project;
  project.context.reanalyseIncludes = false;
  const int depth = 30;
  for (int k = 0; k < depth; ++k) {
    const std::string next = "#include \"h" + std::to_string(k + 1) + ".h\"\n";
    project.write("h" + std::to_string(k) + ".h", (k + 1 < depth ? next + next : "") + "namespace N" +
                                                      std::to_string(k) + " { }\n");
  }
  project.write("p.cpp", "#include \"h0.h\"\n");
  project.write("q.cpp", "namespace Q { }\n");
  project.list({"p.cpp", "q.cpp"});
  project.pass();
  EXPECT_EQ(project.manager.includes.fileCount(), static_cast<size_t>(depth));

  project.context.setAllShown(false);
  project.context.setShown(project.dir.win("p.cpp"));
  project.manager.rebuildModel(UNIT_ALL);
  const CClassRecord* deepest = findElement(*project.manager.root, "N" + std::to_string(depth - 1));
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->definitions.size(), 1u);
  EXPECT_EQ(project.manager.root->children->size(), static_cast<size_t>(depth));
}

// Every element with all a view reads of it: kind, name, parameters,
// flags, the file and line of each unit, and its users.
std::string describeWhole(const CClassRecord& element, const std::string& indent = "") {
  std::string out;
  auto units = [&](const char* label, const UnitPointerList& list, auto fileOf) {
    out += label;
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string path = fileOf(i);
      out += " " + path.substr(path.rfind('\\') + 1) + ":" +
             std::to_string(list[i]->tokens.empty() ? 0 : list[i]->tokenAt(0).line);
    }
  };
  auto users = [&](const char* label, const SClassUsers::Set& set) {
    // The set is kept in the order of the elements' addresses.
    std::vector<std::string> names;
    for (const CClassRecord* user : set) names.push_back(user->name.str());
    std::sort(names.begin(), names.end());
    out += label;
    for (const std::string& name : names) out += " " + name;
  };
  if (element.children == nullptr) return out;
  for (const auto& child : *element.children) {
    const CClassRecord& e = *child;
    out += indent + std::to_string(e.kind) + " " + e.name.str() + " [" + signatureBytes(e.signature) + "] t" +
           std::to_string(e.isTemplate) + " s" + std::to_string(e.shown) + " p" + std::to_string(e.indexedParameters);
    if (e.children != nullptr && e.children->empty()) out += " {}";
    units(" decl", e.declarations, [&](size_t i) { return e.declarationFile(i); });
    units(" def", e.definitions, [&](size_t i) { return e.definitionFile(i); });
    if (e.parent != &element) out += " (parent lost)";
    if (e.hasUsers) {
      users(" value-users", e.valueUsers());
      users(" pointer-users", e.pointerUsers());
    }
    out += "\n" + describeWhole(e, indent + "  ");
  }
  return out;
}

TEST(AnalysisManager, ASaveLeavesTheModelAFullBuildMakes) {
  // Elements shared across files and a header, nameless scopes numbered
  // across files, a typedef naming one, templates, overloads and members of
  // class types; b.cpp, in the middle, is saved with each change below and
  // the model compared with the one a full build makes of the same files.
  const std::string header =
      "struct Node { int v; };\nnamespace N { class Shape { public: void draw(); Node* next; }; struct Holder; }\n"
      "int twice(int);\nint twice(double);\n";
  const std::string a = "#include \"h.h\"\nstruct { int a; } first;\nvoid N::Shape::draw() {}\nint twice(int x) { return 2 * x; }\n"
                        "template <class T> void shared(int);\n";
  const std::string b =
      "#include \"h.h\"\nnamespace N { struct Holder { Node held; }; }\nstruct { int b; } second;\n"
      "typedef struct { int c; } Named;\ntemplate <class T> T pick(T t) { return t; }\n"
      "int twice(double x) { return 2; }\nstatic int counter;\nclass Local { int x; void run(); };\n"
      "void Local::run() {}\nvoid shared(int) {}\n";
  const std::string c = "#include \"h.h\"\nstruct { int d; } third;\nnamespace N { int total(); }\n";
  auto edit = [&b](const std::string& from, const std::string& to) {
    std::string edited = b;
    edited.replace(edited.find(from), from.size(), to);
    return edited;
  };
  const struct {
    const char* change;
    std::string text;
    bool inPlace;  // the model is brought up to date, not built anew
  } cases[] = {
      {"nothing", b, true},
      {"lines", "// saved\n\n" + b, true},
      {"a body", "\n\n" + edit("return 2;", "int y = x;\n  return (int)y * 2;"), true},
      {"a member's type", edit("Node held", "Node* held"), true},
      {"a base", edit("Holder {", "Holder : Shape {"), true},
      {"a function added", b + "void added();\n", true},
      {"a function added first", "void added() {}\n" + b, true},
      {"a function removed", edit("template <class T> T pick(T t) { return t; }\n", ""), true},
      {"a definition of a function declared in a header removed", edit("int twice(double x) { return 2; }\n", ""), true},
      {"an overload added", b + "int twice(char c) { return c; }\n", true},
      {"a declaration made a definition", edit("static int counter;", "int N::total() { return 0; }"), true},
      {"a member added to a class declared elsewhere", edit("Node held;", "Node held; int count; void grow();"), true},
      {"a member removed from a class declared elsewhere", edit("Node held;", ""), true},
      {"a class declared elsewhere removed", edit("namespace N { struct Holder { Node held; }; }\n", ""), true},
      {"a class removed with its members", edit("class Local { int x; void run(); };\nvoid Local::run() {}\n", ""), true},
      {"a class's member defined in a new scope", b + "void Gone::away() {}\n", true},
      {"a variable made a class", edit("static int counter;", "class counter { int z; };"), true},
      {"an enum and a struct named by a typedef added", b + "enum Mode { kOn };\ntypedef struct { int q; } Pair;\n", true},
      {"a namespace with a class added", b + "namespace M { class Inner { Node n; }; }\n", true},
      {"a variable moved first", "static int counter;\n" + edit("static int counter;", ""), true},
      // Where the files' order decides, the model is built afresh.
      {"a nameless scope dropped", edit("struct { int b; } second;", "int second;"), false},
      {"a class declared elsewhere made another kind", edit("struct Holder {", "class Holder {"), false},
      {"the template flag of an earlier file's unit", edit("void shared(int) {}\n", ""), false},
  };
  // Every element, and with a filter that looks into namespaces for
  // classes (where fewer saves change the elements).
  for (const int filter : {UNIT_ALL, UNIT_CLASS_STRUCT_UNION}) {
    SCOPED_TRACE(filter);
    Project project;
    project.write("h.h", header);
    project.write("a.cpp", a);
    project.write("b.cpp", b);
    project.write("c.cpp", c);
    project.list({"a.cpp", "b.cpp", "c.cpp"});
    project.pass(filter);
    CAnalysisManager& manager = project.manager;
    int seconds = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.change);
      project.write("b.cpp", b);
      project.touch("b.cpp", seconds += 2);
      project.pass(filter);
      const std::string atStart = describeWhole(*manager.root);
      project.write("b.cpp", c.text);
      project.touch("b.cpp", seconds += 2);
      const CClassRecord* before = manager.root.get();
      project.pass(filter);
      const std::string saved = describeWhole(*manager.root);
      if (filter == UNIT_ALL) {
        EXPECT_EQ(manager.root.get() == before, c.inPlace);
        EXPECT_EQ(manager.lastModelChange().replaced, !c.inPlace);
      }
      // The views are told which lists to look at again when elements came
      // or went.
      if (manager.root.get() == before &&
          std::count(saved.begin(), saved.end(), '\n') != std::count(atStart.begin(), atStart.end(), '\n')) {
        EXPECT_FALSE(manager.lastModelChange().scopes.empty());
      }
      // A full build of the same analyses.
      manager.rebuildModel(filter == UNIT_NAMESPACE ? UNIT_ALL : UNIT_NAMESPACE);
      manager.rebuildModel(filter);
      EXPECT_NE(manager.root.get(), before);
      EXPECT_EQ(saved, describeWhole(*manager.root));
    }
  }
}

TEST(AnalysisManager, TheSampleSolution) {
  std::vector<std::string> files;
  for (const SProjectSettings& settings :
       readSolutionSettings(platform::toWindowsPath(PLOTRA_SAMPLES_DIR "/Warehouse/Warehouse.sln"), ""))
    files.insert(files.end(), settings.sources.begin(), settings.sources.end());
  ASSERT_FALSE(files.empty());

  Project project;
  project.context.addFiles(files);
  const std::string model = project.pass();
  const CClassRecord& root = *project.manager.root;
  struct Case {
    const char* name;
    int kind;
    const char* file;  // of the first declaration, else definition
  } cases[] = {
      {"warehouse", UNIT_NAMESPACE, nullptr},
      {"warehouse::geometry", UNIT_NAMESPACE, nullptr},
      {"warehouse::geometry::Point", UNIT_STRUCT, "geometry.h"},
      {"warehouse::geometry::Measure", UNIT_UNION, "geometry.h"},
      {"warehouse::geometry::ShapeKind", UNIT_ENUM, "geometry.h"},
      {"warehouse::geometry::Shape", UNIT_CLASS, "geometry.h"},
      {"warehouse::geometry::Circle::area", UNIT_FUNCTION, "geometry.h"},
      {"warehouse::History", UNIT_CLASS, "inventory.h"},
      {"warehouse::Inventory::receive", UNIT_FUNCTION, "inventory.h"},
      {"warehouse::Command", UNIT_STRUCT, "commands.h"},
      {"main", UNIT_FUNCTION, "main.cpp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CClassRecord* element = findElement(root, c.name);
    ASSERT_NE(element, nullptr) << model;
    EXPECT_EQ(element->kind, c.kind);
    if (c.file == nullptr) continue;
    EXPECT_EQ(platform::fileNamePart(element->firstUnit()->filePath()), c.file);
  }
  EXPECT_TRUE(findElement(root, "warehouse::History")->isTemplate);
  // Declared in the header, defined in its source file.
  const CClassRecord* receive = findElement(root, "warehouse::Inventory::receive");
  ASSERT_EQ(receive->definitions.size(), 1u);
  EXPECT_EQ(platform::fileNamePart(receive->definitionFile(0)), "inventory.cpp");
}

}  // namespace

TEST(AnalysisManager, StringizedArgumentsInFunctionBodiesEndNoFunction) {
  // A macro that makes a string of its argument, defined in a body and used
  // there: the functions after it stay at file level.
  const std::string oneLine = "#define P(x) do { if (h(#x)) { return true; } } while (0)\n";
  const std::string continued = "#define P(x) \\\n  do { \\\n    if (h(#x)) { return true; } \\\n  } while (0)\n";
  for (const std::string& define : {oneLine, continued}) {
    Project project;
    project.write("a.cpp", "static bool f(const char* arg) {\n" + define +
                               "  P(first);\n"
                               "  P(second);\n"
                               "  return false;\n"
                               "}\n"
                               "void g() {}\n");
    project.list({"a.cpp"});
    EXPECT_EQ(project.pass(), "18 f\n18 g\n") << define;
    EXPECT_EQ(model_test::describeUnits(project.projectFile("a.cpp")->units),
              "18{19 / 38{33(h ( \"first\" )){41(true ;)}} / 37(0){49} / 38{33(h ( \"second\" )){41(true ;)}} / 37(0){49} / "
              "41(false ;)} / 18")
        << define;
  }
}

// A body after a head with parentheses (here an unknown macro's) is split
// only when the walk reaches it: its tokens still tell a class's members
// from a brace initialiser's values.
TEST(AnalysisManager, ABodySplitLaterTellsAClassFromAnInitialisedVariable) {
  Project project;
  project.write("a.cpp",
                "PUSH_WARNINGS(4251) class API Widget {\n public:\n  Widget() : a_(0) {}\n  int a_;\n};\n"
                "PUSH_WARNINGS(4251) struct sockaddr_storage local{};\n");
  project.list({"a.cpp"});
  EXPECT_EQ(project.pass(), "4 Widget\n18 Widget::Widget\n12 Widget::a_\n12 local\n");
}

TEST(AnalysisManager, AHeaderTakenOverGrantsTheExpansionBudgetAFirstReadDoes) {
  // A header's tokens widen the expansion budget of every pass that reaches
  // it, not only of the pass that read it first: the second file expands
  // as much as it would alone.
  std::string header = "#define A0 x x x x x x x x x x\n#define A1 A0 A0 A0 A0 A0 A0 A0 A0 A0 A0\n"
                       "#define A2 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1\n#define A3 A2 A2 A2 A2 A2 A2 A2 A2 A2 A2\n"
                       "#define A4 A3 A3 A3 A3 A3 A3 A3 A3 A3 A3\n#define NS_A Aye\n#define NS_B Bee\n";
  for (int n = 0; n < 1000; ++n) header += "#define Q" + std::to_string(n) + " 1\n";
  for (const bool alone : {false, true}) {
    Project project;
    project.context.reanalyseIncludes = false;
    project.write("big.h", header);
    project.write("a.cpp", "#include \"big.h\"\nnamespace NS_A { }\n");
    project.write("b.cpp", "#include \"big.h\"\nint v[] = { A4 };\nnamespace NS_B { }\n");
    project.list(alone ? std::vector<std::string>{"b.cpp"} : std::vector<std::string>{"a.cpp", "b.cpp"});
    EXPECT_NE(project.pass().find("8 Bee\n"), std::string::npos) << (alone ? "alone" : "second");
  }
}

// Saves of the sample's sources with lines taken out here and there, a
// function added at the end and a namespace's declaration at the top: after
// each, the model is the one a full build makes of the same analyses,
// whether the save brought it up to date or built it afresh.
TEST(AnalysisManager, SavesOfAnyLinesLeaveTheModelAFullBuildMakes) {
  const std::string folder = std::string(PLOTRA_SAMPLES_DIR) + "/Warehouse/src";
  std::vector<std::pair<std::string, std::string>> sources;  // name, text
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    sources.emplace_back(entry.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::sort(sources.begin(), sources.end());
  for (const int filter : {UNIT_ALL, UNIT_CLASS_STRUCT_UNION}) {
    SCOPED_TRACE(filter);
    Project project;
    std::vector<std::string> listed;
    for (const auto& [name, text] : sources) {
      project.write(name, text);
      if (name.ends_with(".cpp")) listed.push_back(name);
    }
    project.list(listed);
    project.pass(filter);
    CAnalysisManager& manager = project.manager;
    int seconds = 0;
    for (const std::string& name : listed) {
      const std::string& text = std::find_if(sources.begin(), sources.end(), [&](const auto& s) { return s.first == name; })->second;
      std::vector<std::string> lines;
      for (size_t from = 0; from < text.size();) {
        const size_t end = std::min(text.find('\n', from), text.size() - 1) + 1;
        lines.push_back(text.substr(from, end - from));
        from = end;
      }
      std::vector<std::string> edits = {text + "void added() {}\n", "namespace warehouse { int added(); }\n" + text};
      for (size_t k = 1; k < 12; ++k) {
        const size_t at = lines.size() * k / 12;
        std::string edited;
        for (size_t i = 0; i < lines.size(); ++i)
          if (i < at || i > at + k % 4) edited += lines[i];
        edits.push_back(edited);
      }
      for (size_t e = 0; e < edits.size(); ++e) {
        SCOPED_TRACE(name + ", edit " + std::to_string(e));
        project.write(name, edits[e]);
        project.touch(name, seconds += 2);
        project.pass(filter);
        const std::string saved = describeWhole(*manager.root);
        manager.rebuildModel(UNIT_NAMESPACE);
        manager.rebuildModel(filter);
        ASSERT_EQ(saved, describeWhole(*manager.root));
        project.write(name, text);
        project.touch(name, seconds += 2);
        project.pass(filter);
      }
    }
  }
}
