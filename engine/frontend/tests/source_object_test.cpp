#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/analysis_context.h"
#include "frontend/source_object.h"
#include "frontend/token_type.h"
#include "plotra_test/temp_dir.h"

namespace {

TEST(AnalysisContext, StatusTextIsCutTo127Characters) {
  CAnalysisContext context(false);
  context.setStatus("nothing attached");  // does nothing
  EXPECT_EQ(context.statusSnapshot(), "");

  char buffer[CAnalysisContext::kStatusSize + 1];
  std::memset(buffer, 'z', sizeof buffer);
  context.attachStatusBuffer(buffer);
  context.setStatus(std::string(200, 'a'));
  EXPECT_EQ(std::string(buffer), std::string(127, 'a'));
  EXPECT_EQ(buffer[128], 'z');  // nothing written past the buffer
  context.setStatus("Parsing files.");
  EXPECT_EQ(std::string(buffer), "Parsing files.");
  EXPECT_EQ(buffer[20], 0);  // the rest cleared
  EXPECT_EQ(context.statusSnapshot(), "Parsing files.");
}

TEST(AnalysisContext, KnownFilesAndTheirFlags) {
  CAnalysisContext context(false);
  EXPECT_FALSE(context.searchAngleFolders);
  EXPECT_TRUE(context.reanalyseIncludes);
  EXPECT_TRUE(context.console);
  testing::internal::CaptureStdout();
  context.addFile("Z:\\b.cpp", true, false);
  context.addFile("Z:\\b.cpp", false, true);  // known: keeps its flags, still writes its line
  context.addFiles({"Z:\\a.cpp", "Z:\\b.cpp"});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Analysis: /b.cpp added to the files to analyse (0 -> 1)\n"
            "Analysis: /b.cpp already among the files to analyse (1 -> 1)\n"
            "Analysis: /a.cpp added to the files to analyse (1 -> 2)\n"
            "Analysis: /b.cpp already among the files to analyse (2 -> 2)\n");

  EXPECT_TRUE(context.knowsFile("Z:\\b.cpp"));
  EXPECT_FALSE(context.knowsFile("Z:\\B.cpp"));
  EXPECT_TRUE(context.isAnalyseSet("Z:\\b.cpp"));
  EXPECT_FALSE(context.isShowSet("Z:\\b.cpp"));
  EXPECT_FALSE(context.isAnalyseSet("Z:\\unknown.cpp"));
  EXPECT_EQ(*context.files.begin(), "Z:\\a.cpp");  // byte order

  context.setShown("Z:\\b.cpp");
  EXPECT_TRUE(context.isShowSet("Z:\\b.cpp"));
  context.setShown("Z:\\unknown.cpp");
  EXPECT_FALSE(context.knowsFile("Z:\\unknown.cpp"));
  context.setAllShown(false);
  EXPECT_FALSE(context.isShowSet("Z:\\a.cpp"));
  EXPECT_FALSE(context.isShowSet("Z:\\b.cpp"));

  context.console = false;
  testing::internal::CaptureStdout();
  context.addFile("Z:\\c.cpp", true, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  context.markBuilt("Z:\\Dir\\A.CPP");
  EXPECT_TRUE(context.isBuilt("z:\\dir\\a.cpp"));
  EXPECT_EQ(context.addFileNumber("Z:\\a.cpp"), 0);
  context.clearFiles();
  EXPECT_TRUE(context.files.empty());
  EXPECT_TRUE(context.fileFlags.empty());
  EXPECT_FALSE(context.isBuilt("z:\\dir\\a.cpp"));
}

TEST(AnalysisContext, FileNumbers) {
  CAnalysisContext context(true);
  EXPECT_EQ(context.fileNumber("Z:\\a.h"), -1);
  EXPECT_EQ(context.addFileNumber("Z:\\a.h"), 0);
  EXPECT_EQ(context.addFileNumber("Z:\\b.h"), 1);
  EXPECT_EQ(context.addFileNumber("Z:\\a.h"), 0);  // numbered once
  EXPECT_EQ(context.fileNumber("Z:\\b.h"), 1);
  EXPECT_EQ(context.fileNumber("Z:\\A.h"), -1);
}

// Include candidates are answered from one listing of their folder a pass:
// names in any case and links to files count as a compiler's search finds
// them; a folder, a FIFO, a file larger than the analysis reads (named once)
// or a name added after the listing do not, the last until the next pass
// forgets the answers.
TEST(AnalysisContext, IncludeLookupsComeFromFolderListings) {
  plotra_test::TempDir dir;
  dir.write("inc/Header.h", "");
  dir.write("inc/sub/x.h", "");
  ASSERT_EQ(::mkfifo(dir.host("inc/pipe.h").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(dir.host("inc/Header.h").c_str(), dir.host("inc/link.h").c_str()), 0);
  ASSERT_EQ(::symlink(dir.host("inc/gone.h").c_str(), dir.host("inc/dangling.h").c_str()), 0);
  {
    std::ofstream huge(dir.host("inc/huge.h"));
  }
  std::filesystem::resize_file(dir.host("inc/huge.h"), CSourceObject::kLargestFileBytes + 1);
  CAnalysisContext context(true);
  const struct {
    const char* path;
    bool exists;
  } cases[] = {
      {"inc\\Header.h", true},  {"inc\\HEADER.H", true}, {"INC\\header.h", true},  {"inc\\sub", false},
      {"inc\\link.h", true},    {"inc\\pipe.h", false},  {"inc\\dangling.h", false}, {"inc\\none.h", false},
      {"none\\Header.h", false}, {"inc\\Sub\\X.H", true}, {"inc\\.", false},          {"inc\\sub\\..\\Header.h", true},
      {"none\\deeper\\x.h", false}, {"inc\\Header.h\\x.h", false}, {"inc\\pipe.h\\x.h", false},
      {"inc\\huge.h", false},  {"inc\\HUGE.H", false},
  };
  testing::internal::CaptureStdout();
  for (const auto& c : cases) EXPECT_EQ(context.includeFileExists(dir.win(c.path)), c.exists) << c.path;
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(said, "Include file: " + dir.host("inc/huge.h") +
                      " : too large to read (256 MB; the analysis reads files of up to 256 MB); looked further\n");
  EXPECT_TRUE(context.includeFolderExists(dir.win("inc\\SUB")));
  EXPECT_FALSE(context.includeFolderExists(dir.win("inc\\Header.h")));
  EXPECT_FALSE(context.includeFolderExists(dir.win("none")));

  dir.write("inc/late.h", "");
  EXPECT_FALSE(context.includeFileExists(dir.win("inc\\late.h")));
  context.forgetIncludeLookups();
  EXPECT_TRUE(context.includeFileExists(dir.win("inc\\late.h")));
}

// A name is looked for in the include folders of its form in their order;
// the answer holds for the pass, until the folders change or the pass ends.
TEST(AnalysisContext, IncludeNamesAreFoundInTheFoldersOfTheirForm) {
  plotra_test::TempDir dir;
  dir.write("a/both.h", "");
  dir.write("b/both.h", "");
  dir.write("b/only_b.h", "");
  CAnalysisContext context(true);
  auto settings = [&](std::vector<std::string> angle, std::vector<std::string> quoted) {
    CBuildSettings::SInput input;
    input.angleFolders = std::move(angle);
    input.quotedFolders = std::move(quoted);
    return CBuildSettings::make(std::move(input));
  };
  context.applySettings(settings({dir.win("a"), dir.win("b")}, {dir.win("b")}));
  EXPECT_EQ(context.includeInFolders(true, "both.h"), dir.win("a") + "\\both.h");
  EXPECT_EQ(context.includeInFolders(false, "both.h"), dir.win("b") + "\\both.h");
  EXPECT_EQ(context.includeInFolders(true, "only_b.h"), dir.win("b") + "\\only_b.h");
  EXPECT_EQ(context.includeInFolders(true, "none.h"), "");

  context.applySettings(settings({dir.win("b")}, {}));
  EXPECT_EQ(context.includeInFolders(true, "both.h"), dir.win("b") + "\\both.h");

  dir.write("a/none.h", "");
  context.applySettings(settings({dir.win("a")}, {}));
  EXPECT_EQ(context.includeInFolders(true, "none.h"), "");  // the listing of a holds for the pass
  context.forgetIncludeLookups();
  EXPECT_EQ(context.includeInFolders(true, "none.h"), dir.win("a") + "\\none.h");
}

// A header is probed once a pass: later probes of the pass answer as the
// first did, the next pass looks again.
TEST(SourceObject, IncludedFileIsProbedOnceAPass) {
  plotra_test::TempDir dir;
  dir.write("h.h", "int a;\n");
  CAnalysisContext context(false);
  const std::string path = dir.win("h.h");
  const std::string missing = dir.win("none.h");
  CIncludedFile first(path, &context, 1);
  ASSERT_TRUE(first.probeFile());
  EXPECT_EQ(first.size, 7);
  EXPECT_FALSE(CIncludedFile(missing, &context, 1).probeFile());
  dir.write("h.h", "int a, b;\n");
  dir.write("none.h", "");
  CIncludedFile again(path, &context, 1);
  ASSERT_TRUE(again.probeFile());
  EXPECT_EQ(again.size, 7);
  EXPECT_EQ(again.modifiedNanoseconds, first.modifiedNanoseconds);
  EXPECT_FALSE(CIncludedFile(missing, &context, 1).probeFile());
  context.forgetIncludeLookups();
  CIncludedFile next(path, &context, 1);
  ASSERT_TRUE(next.probeFile());
  EXPECT_EQ(next.size, 10);
  EXPECT_TRUE(CIncludedFile(missing, &context, 1).probeFile());
}

// The load reads the file the probe opened and measured, even when another
// file has taken its name since; without a probe's file it opens the name.
TEST(SourceObject, LoadReadsTheFileItsProbeMeasured) {
  plotra_test::TempDir dir;
  CAnalysisContext context(false);
  for (bool closed : {false, true}) {
    dir.write("a.cpp", "int a;\n");
    CProjectFile file(dir.win("a.cpp"), &context);
    ASSERT_TRUE(file.probeFile());
    dir.write("b.cpp", "int b, c;\n");
    ASSERT_EQ(::rename(dir.host("b.cpp").c_str(), dir.host("a.cpp").c_str()), 0);
    if (closed) file.closeProbedFile();
    ASSERT_TRUE(file.loadProbed(true));
    EXPECT_EQ(file.size, 7);
    ASSERT_GE(file.tokenStore.tokens.size(), 2u);
    EXPECT_STREQ(file.tokenStore.tokens[1].text(), closed ? "b" : "a") << closed;
  }
}

TEST(SourceObject, PredefinedWordsBecomeMacros) {
  CAnalysisContext context(false);
  // A value is read as the body of "#define NAME VALUE"; a name may carry a
  // parameter list; a name that is no identifier defines nothing.
  context.applySettings(CBuildSettings::of({{"WIN32", "", false},
                             {"LEVEL", "-5", true},
                             {"API", "__declspec(dllexport)", true},
                             {"TWICE(x)", "((x) * 2)", true},
                             {"NAME", "mylib", true},
                             {"1BAD", "1", true},
                             {"LEVEL", "3", true}}));
  CProjectFile file("Z:\\a.c", &context);
  ASSERT_EQ(file.macros.size(), 7u);  // and __STDC__ and __STDC_VERSION__
  auto body = [&](const char* name) {
    std::string text;
    for (const SToken& token : file.macros.at(name)->body)
      text += std::string(text.empty() ? "" : " ") + (token.text() != nullptr ? token.text() : tokenSpelling(token.type));
    return text;
  };
  EXPECT_TRUE(file.macros.at("WIN32")->body.empty());
  EXPECT_FALSE(file.macros.at("WIN32")->functionLike);
  EXPECT_EQ(body("LEVEL"), "3");  // a name met twice keeps the later definition
  EXPECT_EQ(file.macros.at("LEVEL")->body[0].type, INTEGERNUMBER);
  EXPECT_EQ(body("API"), "__declspec ( dllexport )");
  EXPECT_EQ(body("NAME"), "mylib");
  EXPECT_TRUE(file.macros.at("TWICE")->functionLike);
  EXPECT_EQ(file.macros.at("TWICE")->parameters, std::vector<std::string>{"x"});
  EXPECT_EQ(file.macros.count("1BAD"), 0u);

  // The name and the value are each their own part: a value that begins
  // with a parenthesis is the body, a name whose list does not close or
  // that holds two names defines nothing, a line break ends either.
  const struct {
    SPredefinedWord word;
    const char* body;  // null: no definition
    bool functionLike;
  } parts[] = {
      {{"F", "(x) x", true}, "( x ) x", false},
      {{"G(a,b)", "a+b", true}, "a + b", true},
      {{"H(a", ") a", true}, nullptr, false},
      {{"TWO WORDS", "1", true}, nullptr, false},
      {{"CUT", "1\nint x;", true}, "1", false},
  };
  for (const auto& part : parts) {
    const auto macro = predefinedWordMacro(part.word);
    ASSERT_EQ(macro != nullptr, part.body != nullptr) << part.word.name;
    if (macro == nullptr) continue;
    std::string text;
    for (const SToken& token : macro->body)
      text += std::string(text.empty() ? "" : " ") + (token.text() != nullptr ? token.text() : tokenSpelling(token.type));
    EXPECT_EQ(text, part.body) << part.word.name;
    EXPECT_EQ(macro->functionLike, part.functionLike) << part.word.name;
  }

  CIncludedFile header("Z:\\a.h", &context, 1);
  EXPECT_TRUE(header.macros.empty());
  EXPECT_EQ(header.quoted, 1);
}

TEST(SourceObject, LoadTakesSizeTimeAndTokens) {
  plotra_test::TempDir dir;
  dir.write("a.cpp", "int a;\r\n");
  struct utimbuf times = {1000000000, 1000000000};
  ::utime(dir.host("a.cpp").c_str(), &times);
  CAnalysisContext context(false);
  CProjectFile file(dir.win("A.CPP"), &context);
  ASSERT_TRUE(file.load());
  EXPECT_EQ(file.size, 8);
  EXPECT_EQ(file.modifiedTime, 1000000000);
  EXPECT_EQ(file.tokenStore.tokens.size(), 4u);
  EXPECT_EQ(file.tokenStore.path, dir.win("A.CPP"));
  EXPECT_FALSE(file.split);
  EXPECT_FALSE(file.analysed);
}

TEST(SourceObject, FailedLoadChangesNothingAndWritesItsLine) {
  plotra_test::TempDir dir;
  ::mkfifo(dir.host("pipe.h").c_str(), 0600);
  CAnalysisContext context(false);
  for (const char* name : {"missing.cpp", "pipe.h"}) {
    CIncludedFile file(dir.win(name), &context, 0);
    file.size = 7;
    file.modifiedTime = 9;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(file.load()) << name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Include file: " + dir.host(name) + " : cannot be opened\n");
    EXPECT_EQ(file.size, 7);
    EXPECT_EQ(file.modifiedTime, 9);
    EXPECT_TRUE(file.tokenStore.tokens.empty());
  }
  context.console = false;
  CProjectFile quiet(dir.win("missing.cpp"), &context);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(quiet.load());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A file that opens for the probe but is gone when it is read (saved over,
// or removed, in between).
class CVanishingFile : public CProjectFile {
 public:
  using CProjectFile::CProjectFile;
  bool probeFile() override {
    size = 120;
    modifiedTime = 1700000000;
    return true;
  }
};

TEST(SourceObject, FileThatFailsAfterItsProbeIsNotKeptAsLoaded) {
  plotra_test::TempDir dir;
  CAnalysisContext context(false);
  CVanishingFile file(dir.win("gone.cpp"), &context);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(file.load());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Source file: " + dir.host("gone.cpp") + " : cannot be opened\n");
  // Size and time 0: the next pass sees a change and reads the file again.
  EXPECT_EQ(file.size, 0);
  EXPECT_EQ(file.modifiedTime, 0);
}

TEST(SourceObject, UnitsBindToTheObjectsTokens) {
  plotra_test::TempDir dir;
  dir.write("a.cpp", "x;");
  CProjectFile file(dir.win("a.cpp"), nullptr);
  ASSERT_TRUE(file.load());
  file.units.emplace_back(&file.tokenStore.tokens);
  file.units[0].tokens = {0, 1};
  EXPECT_STREQ(file.units[0].tokenAt(0).text(), "x");
}

}  // namespace
