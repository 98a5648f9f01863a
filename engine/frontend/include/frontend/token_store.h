// The token vector of one source file, and the loader that fills it: read
// the file as text in the system code page, scan it, and keep one token per
// scanned token, with every backslash that stands directly before a line end
// dropped together with that line end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/token.h"

class CTokenStore {
 public:
  CTokenStore() = default;
  CTokenStore(const CTokenStore&) = delete;
  CTokenStore& operator=(const CTokenStore&) = delete;

  // Appends the file's tokens (the vector is not emptied first). False, with
  // the failure line on the console and the tokens unchanged, when the file
  // cannot be read; only regular files are read. A fatal scanner condition
  // ends the file as its end would: the tokens before it are kept.
  bool loadFile(const std::string& path);
  // The tokens are final (the preprocessor is done with them): they move to
  // a vector of their size, and the larger one they were loaded into goes
  // back to the loader for the next file.
  void settle();
  // An empty vector for tokens, with room from an earlier file when the
  // loader has one spare; and a vector whose tokens are no longer needed,
  // emptied and kept for the next file when its room is of a usual size.
  static TokenVector spareVector();
  static void recycle(TokenVector&& vector);

  std::string path;    // the path as given to loadFile
  // The file's tokens in source order.
  TokenVector tokens;
  bool console = true; // write the failure line and the scanner's complaints

 private:
  struct SLoadBuffers;
  static SLoadBuffers& loadBuffers();
  // Scans a file's bytes, read whole and holding no NUL.
  void scanPlain(SLoadBuffers& buffers);
};

// Scans a text that is already in memory and appends its tokens as loadFile
// does (the loader's fix-ups included). console false: characters no rule
// accepts are not reported on the standard output.
void scanText(const std::string& text, TokenVector& tokens, bool console = true);

// The console line for a file that cannot be read: message prefix, ": ",
// path, " : ", the prefix of message 303.
void writeUnreadableFileLine(int message, const std::string& path);
