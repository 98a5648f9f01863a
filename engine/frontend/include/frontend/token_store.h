// The token vector of one source file, and the loader that fills it: read
// the file as text in the system code page, scan it, and keep one token per
// scanned token, with every backslash that stands directly before a line end
// dropped together with that line end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/token.h"

namespace platform {
class ReadFile;
}

class CSourceUnit;

// What a reader of every file (the code model's build) takes from a file's
// tokens, noted by unit while they are unpacked so that the reader unpacks
// none: each note is a text as a token keeps it (SToken::textKey), under a
// topic the reader chooses (below kTopics).
//
// Notes of one topic and text on units that stand one after another in one
// list (the functions of generated code, declarations of one type) are kept
// as one run: a file of half a million functions of the same parameters
// keeps a handful of records instead of a note each.
class CTokenNotes {
 public:
  static constexpr uint32_t kTopics = 256;
  // The topic of a unit's line (the line plus one in place of a text), for
  // the units whose line a view reads once their tokens wait packed: the
  // functions, whose overloads the Macro views order by line.
  static constexpr uint32_t kLineTopic = kTopics - 1;

  // Drops the notes; they read as not taken until seal().
  void clear();
  // Notes the text under the unit and topic; a key of 0 (no text) adds
  // nothing. A unit and topic are noted once.
  void add(const CSourceUnit* unit, uint32_t topic, uint32_t textKey);
  // The notes are complete: a unit and topic without one have no text.
  void seal();
  bool taken() const { return taken_; }
  // The text key noted under the unit and topic; 0 for none.
  uint32_t find(const CSourceUnit* unit, uint32_t topic) const;
  // The units of the given bytes from `from` on moved to `to` (a list that
  // grew): their notes follow them.
  void rebase(const void* from, size_t bytes, const void* to);
  // The notes, and the records that keep them.
  size_t size() const { return count_; }
  size_t records() const { return runs_.size(); }

 private:
  // The notes of `count` units from `unit` on, one after another in their
  // list, under one topic and text.
  struct SRun {
    const CSourceUnit* unit;
    uint32_t textKey;
    uint32_t topic : 8;
    uint32_t count : 24;
  };
  static constexpr uint32_t kMostRun = (uint32_t{1} << 24) - 1;
  // The topics whose latest run the next note may lengthen.
  static constexpr uint32_t kOpenTopics = 4;
  std::vector<SRun> runs_;  // by topic and unit once sealed
  size_t open_[kOpenTopics] = {};  // each topic's latest run, its position + 1
  size_t count_ = 0;
  bool taken_ = false;
};

// A macro called in code: the file indices of the tokens its expansion put
// in place of the call, first up to end (excluded; first == end for a
// macro that expands to nothing). The call as written stands in the
// source where those tokens' lines are.
struct SMacroUse {
  uint32_t first = 0;
  uint32_t end = 0;
};

class CTokenStore {
 public:
  CTokenStore();
  ~CTokenStore();
  CTokenStore(const CTokenStore&) = delete;
  CTokenStore& operator=(const CTokenStore&) = delete;

  // Appends the file's tokens (the vector is not emptied first). False, with
  // the failure line on the console and the tokens unchanged, when the file
  // cannot be read; only regular files are read. A fatal scanner condition
  // ends the file as its end would: the tokens before it are kept.
  bool loadFile(const std::string& path);
  // As loadFile, from the file already opened at that path (at its start);
  // a null one is a file that did not open.
  bool loadFile(const std::string& path, std::unique_ptr<platform::ReadFile> opened);
  // The tokens are final (the preprocessor is done with them): they move to
  // a vector of their size, and the larger one they were loaded into goes
  // back to the loader for the next file.
  void settle();
  // An empty vector for tokens, with room from an earlier file when the
  // loader has one spare; and a vector whose tokens are no longer needed,
  // emptied and kept for the next file when its room is of a usual size.
  static TokenVector spareVector();
  static void recycle(TokenVector&& vector);
  // Frees the buffers the thread keeps for loading the next file: for the
  // end of a pass, when no file follows soon.
  static void releaseLoadBuffers();

  // Once its analysis is done a file's tokens change no more, and most files
  // are not shown: pack() keeps them as a byte stream, where a run of
  // tokens that repeats one shortly before is written as a reference to it
  // (over the Boost headers a tenth of the tokens' size), and frees the
  // vector's memory. The vector reads as empty
  // until unpack() decodes the stream back into the same vector object, so
  // units keep pointing at it; a unit's token pointer unpacks on its own
  // (tokensOf). The stream stays with the file, so packing again after that
  // only frees the vector. Packing and unpacking happen under the analysis
  // lock, as every read of the tokens does.
  void pack();
  void unpack();
  // A file too large to hold its tokens whole is taken in stretches. Its
  // preprocessed tokens gather in `tokens` at their index in the file, and
  // the caller packs each stretch once it is analysed (packStretch), which
  // gives the stretch's pages back: the vector holds only what waits for its
  // analysis, and units keep indexing the whole file.
  //
  // openStream reads the file and counts the tokens its scan makes, writing
  // the scanner's complaints as loading it whole writes them; false, with
  // nothing read, when the file is not plain bytes or cannot be read (it is
  // then loaded whole).
  bool openStream(const std::string& path);
  // The tokens the file's scan makes, and those handed out so far.
  size_t streamTotal() const;
  size_t streamScanned() const;
  // The scan has met the end of the file.
  bool streamEnded() const;
  // Appends at least `least` more scanned tokens to the stretch (the rest
  // of the file when fewer are left). A backslash at a line end takes the
  // stretch's last token back, so the caller leaves that one in it.
  void scanStream(TokenVector& stretch, size_t least);
  // The tokens from..to, which follow the last stretch packed, are final:
  // they go onto the stream and their pages back to the kernel.
  void packStretch(size_t from, size_t to);
  // Everything packed so far is dropped, and the vector emptied.
  void dropStream();
  // Every token is packed: the store reads as a packed one from here on.
  void closeStream();

  // The file's token count, packed or not.
  size_t count() const { return packed_ == nullptr ? tokens.size() : count_; }
  // The bytes of the packed stream (0 when the tokens were never packed).
  size_t packedBytes() const { return packedSize_; }
  bool isPacked() const { return packedNow_; }
  // How often the stream has been decoded: a reader of every file (the
  // code model's build) reads the notes instead.
  size_t unpacks() const { return unpacks_; }

  std::string path;    // the path as given to loadFile
  // Dropped when the file is loaded again (its units are made anew).
  CTokenNotes notes;
  // Where the preprocessor put a macro's expansion in place of a call in
  // code, in file order; kept only when the analysis asks for it
  // (CAnalysisContext::recordMacroUses), and dropped with the notes.
  std::vector<SMacroUse> macroUses;
  // The file's tokens in source order; empty while packed.
  TokenVector tokens;
  bool console = true; // write the failure line and the scanner's complaints

 private:
  // The packed stream, kept until the store is loaded again or destroyed;
  // while there is one, a unit's token pointer unpacks it from there. A
  // block of the unit heap of packedRoom_ bytes.
  unsigned char* packed_ = nullptr;
  size_t packedSize_ = 0;
  size_t packedRoom_ = 0;
  size_t count_ = 0;          // the tokens the stream holds
  bool packedNow_ = false;    // the vector is empty, its tokens are in the stream
  size_t unpacks_ = 0;
  struct SStream;
  std::unique_ptr<SStream> stream_;
  void forgetPacked();
  struct SLoadBuffers;
  static SLoadBuffers& loadBuffers();
  // Scans a file's bytes, read whole and holding no NUL.
  void scanPlain(SLoadBuffers& buffers);
};

// The path of the store that holds the vector (what it was loaded from);
// empty for a vector no store holds.
std::string storePathOf(const TokenVector* vector);

// The macro uses the store of the vector recorded (null for a vector no
// store holds): valid while that store lives and is not loaded again.
const std::vector<SMacroUse>* macroUsesOf(const TokenVector* vector);

// The file indices first..last taken out to the whole expansions of the
// calls (uses, in file order) they begin or end inside; a macro that
// expands to nothing just before first counts as begun there. What the
// source writes of the range begins with the first call's name and ends
// with the last call.
struct SCallRange {
  int first = 0;
  int last = 0;
  bool widenedFirst = false;
  bool widenedLast = false;
};
SCallRange widenToCalls(const std::vector<SMacroUse>& uses, int first, int last);

// The vectors of the stores loaded from a path, letter case aside (lowerPath
// in lower case): a unit comes from that file when its vector is one of them.
std::vector<const TokenVector*> storeVectorsOfPath(const std::string& lowerPath);

// The slow path of tokensOf: the vector is empty, and may be a packed
// store's, which is then unpacked.
void unpackTokensAt(const TokenVector* vector);
// Packs again the store of the vector when it was packed before (a reader
// unpacked it): its tokens' memory goes back, the stream stays.
void repackTokensAt(const TokenVector* vector);
// The line noted for the unit by the store of the vector once its notes are
// taken (CTokenNotes::kLineTopic); -1 when none is.
int notedLineAt(const TokenVector* vector, const CSourceUnit& unit);

// The token vector a unit points at, unpacked first when its store is packed.
// An empty vector is the only one that can be packed; the check costs a load
// and a branch.
inline const TokenVector* tokensOf(const TokenVector* vector) {
  if (vector != nullptr && vector->data() == nullptr) [[unlikely]]
    unpackTokensAt(vector);
  return vector;
}

// Scans a text that is already in memory and appends its tokens as loadFile
// does (the loader's fix-ups included). console false: characters no rule
// accepts are not reported on the standard output.
void scanText(const std::string& text, TokenVector& tokens, bool console = true);

// The console line for a file that cannot be read: message prefix, ": ",
// path, " : ", the prefix of message 303.
void writeUnreadableFileLine(int message, const std::string& path);
