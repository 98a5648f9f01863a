// The pass's files analysed by workers side by side: whatever order they
// finish in, the headers' analyses, their numbers, the include lists, the
// console lines and the model come out as one thread makes them; a header
// an earlier file reads is that file's to make, also when a later file
// reached it first; a stop ends the walk, and the next pass completes it.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analysis_manager.h"
#include "frontend/analysis_context.h"
#include "frontend/unit_kind.h"
#include "model_fixture.h"
#include "plotra_test/temp_dir.h"

namespace {

// A manager whose workers start each file after a delay the test picks.
class DelayedManager : public CAnalysisManager {
 public:
  using CAnalysisManager::CAnalysisManager;
  void analysingApart(const std::string& path) override {
    if (delay) std::this_thread::sleep_for(std::chrono::milliseconds(delay(path)));
  }
  std::function<int(const std::string& path)> delay;
};

// A project whose headers read differently under the macros their first
// includer defined: the configuration header has no guard and tests the
// includer's word; a second header is reached through others, at different
// depths; the sources define words, leave names out, and include headers
// that are missing.
class Project {
 public:
  Project() {
    write("config.h",
          "#ifdef WIDE\n"
          "struct Wide { long a; long c; };\n"
          "#define SIZE_WORD long long\n"
          "#else\n"
          "struct Narrow { short b; };\n"
          "#define SIZE_WORD short\n"
          "#endif\n");
    write("base.h",
          "#pragma once\n"
          "#include \"config.h\"\n"
          "class Base { public: SIZE_WORD size; };\n"
          "struct { int nameless; } shared;\n");
    write("middle.h",
          "#ifndef MIDDLE_H\n"
          "#define MIDDLE_H\n"
          "#include \"base.h\"\n"
          "class Middle : public Base { Base inner; };\n"
          "#endif\n");
    for (int n = 0; n < 12; ++n) {
      const std::string name = "s" + std::to_string(n / 10) + std::to_string(n % 10) + ".cpp";
      std::string text;
      if (n % 3 == 1) text += "#define WIDE\n";
      text += n % 2 == 0 ? "#include \"middle.h\"\n" : "#include \"base.h\"\n";
      if (n % 3 == 2) text += "#include \"missing" + std::to_string(n % 2) + ".h\"\n";
      text += "namespace N" + std::to_string(n % 5) + " { class C" + std::to_string(n) +
              " { Base b; Middle* m; }; }\n"
              "struct { SIZE_WORD v; } nameless" + std::to_string(n) + ";\n"
              "void f" + std::to_string(n) + "(SIZE_WORD x) { }\n";
      write(name, text);
      sources.push_back(dir.win(name));
    }
  }

  void write(const std::string& name, const std::string& text) { dir.write(name, text); }

  // One pass over the sources with the given workers; everything the pass
  // leaves: the console lines, the headers not found, the registry with
  // each header's tokens and includes, the project files' includes and the
  // model.
  // The model's build is begun during the walk (with workers) for every
  // element; beforeModel may then change the files' flags, and filter is
  // the one the model is built with.
  std::string pass(unsigned workers, bool sameNameFiles, std::function<int(const std::string&)> delay = nullptr,
                   int filter = UNIT_ALL, const std::function<void(CAnalysisContext&)>& beforeModel = nullptr) {
    CAnalysisContext context(false);
    context.reanalyseIncludes = sameNameFiles;
    context.addFiles(sources);
    DelayedManager manager(&context);
    manager.analysisWorkers = workers;
    manager.modelFilterAhead = UNIT_ALL;
    manager.delay = std::move(delay);
    testing::internal::CaptureStdout();
    manager.parseFiles();
    if (beforeModel) beforeModel(context);
    manager.clearNullObjects();
    manager.rebuildModel(filter);
    return testing::internal::GetCapturedStdout() + describe(context, manager);
  }

  std::string describe(const CAnalysisContext& context, const CAnalysisManager& manager) const {
    std::string text = "missing " + std::to_string(context.missingIncludeCount()) + ":";
    for (const std::string& name : context.firstMissingIncludes()) text += " " + name;
    auto includes = [&](const CSourceObject& file) {
      std::string list;
      for (int number : file.includeList) list += " " + std::to_string(number);
      return list;
    };
    for (size_t n = 0; n < manager.includes.fileCount(); ++n) {
      const CSourceObject& header = *manager.includes.file(static_cast<int32_t>(n));
      text += "\nheader " + std::to_string(n) + " " + header.path + " tokens " +
              std::to_string(header.tokenStore.count()) + " includes" + includes(header);
    }
    for (const auto& file : manager.projectFiles) text += "\nfile " + file->path + " includes" + includes(*file);
    return text + "\n" + model_test::describeModel(*manager.root);
  }

  plotra_test::TempDir dir;
  std::vector<std::string> sources;
};

TEST(AnalysisWorkers, WhateverOrderTheyFinishInThePassComesOutAsOneThreadMakesIt) {
  Project project;
  for (const bool sameNameFiles : {false, true}) {
    const std::string alone = project.pass(1, sameNameFiles);
    // The first includer of each form decides the headers' analyses.
    EXPECT_NE(alone.find("8 N0\n4 N0::C0"), std::string::npos) << alone;
    EXPECT_NE(alone.find("missing 2: missing0.h missing1.h"), std::string::npos) << alone;
    EXPECT_EQ(alone.find("Wide") != std::string::npos, sameNameFiles) << alone;
    for (unsigned seed = 0; seed < 6; ++seed) {
      std::mt19937 random(seed);
      std::vector<int> delays(project.sources.size());
      for (int& delay : delays) delay = static_cast<int>(random() % 15);
      auto delay = [&](const std::string& path) {
        for (size_t n = 0; n < project.sources.size(); ++n)
          if (project.sources[n] == path) return delays[n];
        return 0;
      };
      EXPECT_EQ(project.pass(2 + seed % 4, sameNameFiles, delay), alone) << "seed " << seed << " same-name files "
                                                                          << sameNameFiles;
    }
  }
}

TEST(AnalysisWorkers, TheModelBegunDuringTheWalkGivesWayToAnotherFilterOrFileShown) {
  Project project;
  const std::string shown = project.sources[3];
  auto showOne = [&](CAnalysisContext& context) {
    context.setAllShown(false);
    context.setShown(shown);
  };
  const struct {
    int filter;
    std::function<void(CAnalysisContext&)> beforeModel;
  } cases[] = {{UNIT_GLOBAL_FUNCTION, nullptr}, {UNIT_ALL, showOne}};
  for (const auto& change : cases) {
    const std::string alone = project.pass(1, false, nullptr, change.filter, change.beforeModel);
    EXPECT_EQ(project.pass(4, false, nullptr, change.filter, change.beforeModel), alone)
        << "filter " << change.filter << (change.beforeModel ? ", one file shown" : "");
  }
}

TEST(AnalysisWorkers, AHeaderAnEarlierFileReadsIsThatFilesToMake) {
  // The first file starts last: the later ones read the headers first,
  // under other words, and yield them to it once it reads them.
  Project project;
  const std::string alone = project.pass(1, false);
  const std::string first = project.sources.front();
  EXPECT_EQ(project.pass(4, false, [&](const std::string& path) { return path == first ? 150 : 0; }), alone);
  // Every file but the last starts late, the later the earlier it is.
  EXPECT_EQ(project.pass(8, false,
                         [&](const std::string& path) {
                           const auto at = std::find(project.sources.begin(), project.sources.end(), path);
                           return static_cast<int>(project.sources.end() - at) * 10;
                         }),
            alone);
}

TEST(AnalysisWorkers, HeadersWithoutAGuardBringTheirWordsAsOneThreadTakesThem) {
  // A library that opens and closes its words around each of its headers:
  // a header without a guard defines a word, another takes it out, and the
  // sources include both again after the library's header. A later file
  // analysed beside the first meets the first's analyses under the numbers
  // they were made with (in the library header's include list) and under
  // those they were taken in with.
  Project project;
  project.write("open.h", "#define DECLARE(name) struct name { int member; };\n");
  project.write("close.h", "#undef DECLARE\n");
  project.write("lib.h",
                "#ifndef LIB_H\n#define LIB_H\n#include \"open.h\"\nDECLARE(Library)\n#include \"close.h\"\n#endif\n");
  project.sources.clear();
  for (int n = 0; n < 4; ++n) {
    const std::string name = "u" + std::to_string(n) + ".cpp";
    project.write(name, "#include \"lib.h\"\n#include \"open.h\"\nDECLARE(Own" + std::to_string(n) +
                            ")\n#include \"close.h\"\nint after" + std::to_string(n) + ";\n");
    project.sources.push_back(project.dir.win(name));
  }
  const std::string alone = project.pass(1, false);
  EXPECT_NE(alone.find("Library"), std::string::npos) << alone;
  // The later files start once the first is taken in, or beside it.
  for (const int late : {0, 80}) {
    EXPECT_EQ(project.pass(4, false, [&](const std::string& path) { return path == project.sources.front() ? 0 : late; }),
              alone)
        << "later files start after " << late << " ms";
  }
}

TEST(AnalysisWorkers, AStopEndsTheWalkAndTheNextPassCompletesIt) {
  Project project;
  const std::string alone = project.pass(1, false);
  CAnalysisContext context(false);
  context.console = false;
  context.reanalyseIncludes = false;
  context.addFiles(project.sources);
  DelayedManager manager(&context);
  manager.analysisWorkers = 4;
  // Stopped while the fifth file is being analysed, after the first four.
  manager.delay = [&](const std::string& path) {
    if (path == project.sources[4]) context.stop = true;
    return 0;
  };
  manager.parseFiles();
  EXPECT_LT(manager.projectFiles.size(), project.sources.size());
  EXPECT_EQ(context.progress, 0);
  manager.clearNullObjects();
  manager.rebuildModel(UNIT_ALL);

  context.stop = false;
  manager.delay = nullptr;
  context.console = true;
  testing::internal::CaptureStdout();
  manager.parseFiles();
  manager.clearNullObjects();
  manager.rebuildModel(UNIT_ALL);
  const std::string lines = testing::internal::GetCapturedStdout();
  EXPECT_EQ(manager.projectFiles.size(), project.sources.size());
  // The model and the registry stand as a pass over all files at once
  // makes them (the console differs: the files taken back say nothing).
  const std::string described = project.describe(context, manager);
  EXPECT_EQ(alone.substr(alone.find("\nheader")), described.substr(described.find("\nheader")));
  EXPECT_NE(lines.find("Parsing : " + project.dir.host("s11.cpp")), std::string::npos) << lines;
}

}  // namespace
