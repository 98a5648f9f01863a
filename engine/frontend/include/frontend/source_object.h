// One analysed source file: its path, size and modification time, its
// tokens, its tree of units, the files it includes and its macro table.
//
// A source object never moves: its units point at its token vector.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/macro_definition.h"
#include "frontend/source_language.h"
#include "frontend/source_unit.h"
#include "frontend/token_store.h"

class CAnalysisContext;
namespace platform {
class ReadFile;
}

class CSourceObject {
 public:
  CSourceObject(const std::string& path, CAnalysisContext* context);
  virtual ~CSourceObject();
  CSourceObject(const CSourceObject&) = delete;
  CSourceObject& operator=(const CSourceObject&) = delete;

  // Opens the file for reading; when it opens, takes its size and
  // modification time, and keeps it open for the load that follows, which
  // reads it without opening it again. False, with nothing changed, when it
  // does not open (only regular files open); false, with the reason in
  // skipped, when it is larger than kLargestFileBytes. Virtual so that tests can stand
  // in for a file that changes between the probe and the read.
  virtual bool probeFile();
  // Closes the file the probe kept open, for a probe no load follows.
  void closeProbedFile();
  // Probes and loads the file's tokens. False, with the failure line written,
  // when the file cannot be read; a file that fails after its probe is also
  // marked as never loaded (size and time 0), so the next pass tries again
  // rather than keep an empty analysis.
  bool load() { return loadProbed(probeFile()); }
  // As load, after a probe already made that answered probed.
  // reportFailure false: a file that does not load is not reported on the
  // console (a header looked for and not found, which the pass sums up).
  bool loadProbed(bool probed, bool reportFailure = true);

  CAnalysisContext* context;  // not owned
  UnitList units;
  std::list<int> includeList;  // include registry numbers, in #include order
  std::string path;
  CTokenStore tokenStore;
  int32_t size = 0;          // when last probed
  int32_t modifiedTime = 0;  // seconds, when last probed
  // The nanoseconds past that second: two saves within one second at one
  // size still differ.
  int32_t modifiedNanoseconds = 0;
  // A header's token count as read, before preprocessing: what it adds to
  // the expansion budget of each project file's pass that reaches it.
  size_t scannedTokens = 0;
  bool reusesAnalysis = false;
  int reusedFile = 0;
  bool split = false;
  bool analysed = false;
  // Why the file was not analysed, when it was not (too large to read, out
  // of memory, another failure inside it); empty when it was.
  std::string skipped;
  // The largest file read: a larger one is skipped before any byte is read,
  // its size named. Its tokens alone would take several times as much.
  static constexpr uint64_t kLargestFileBytes = uint64_t{256} << 20;
  // A project file's by its name; a header's that of the project file whose
  // pass first read it.
  SourceLanguage language = SourceLanguage::Cpp;
  // A project file's macros: the table in use while it and the headers it
  // includes are preprocessed. An included file's stays empty.
  MacroTable macros;
  // An included file's effect on its includer's macros, which an includer
  // that takes its analysis over replays (see SMacroEffect); empty for a
  // project file.
  SMacroEffect macroEffect;

 protected:
  // The message number the failure line begins with.
  virtual int failureMessage() const = 0;

 private:
  std::unique_ptr<platform::ReadFile> probed_;  // the file the last probe opened, until read
};

// A file of the project that a view engine asked to analyse.
class CProjectFile : public CSourceObject {
 public:
  // The macros a compiler predefines for the file's language (__STDC__ 1,
  // and __cplusplus 201703L and the C++17 feature words such as
  // __cpp_if_constexpr for C++, __STDC_VERSION__ 201710L for C) and
  // then the context's predefined words, which may redefine them, become
  // the file's first macros.
  CProjectFile(const std::string& path, CAnalysisContext* context);

  // Files marked by #pragma once while this file and everything it includes
  // were preprocessed.
  std::set<std::string> pragmaOnceFiles;

 protected:
  int failureMessage() const override { return 3; }
};

// A file reached through #include, kept by the include registry.
class CIncludedFile : public CSourceObject {
 public:
  CIncludedFile(const std::string& path, CAnalysisContext* context, int quoted);

  int quoted;  // 1 when named in double quotes, 0 in angle brackets

  // As a source object's, once a pass for each path: later probes of the
  // pass take the first one's answer from the context.
  bool probeFile() override;

 protected:
  int failureMessage() const override { return 2; }
};
