// The text of a new C++ class: a header with the class's declaration and a
// source with the definitions of the members the user ticked, out of a fixed
// table of 68 options (constructors, destructors and operators), and the
// checks and writing of the two files. The Class Dodir Ivarezu dialog is the
// user's side of it; everything here works without a window.
#pragma once

#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

// One option: the id of its check box in the dialog, the key by which a
// catalogue item's method list names it, and its two templates, in which
// every "%s" stands for the class name.
struct SClassOption {
  int box;
  const char* key;
  const char* declaration;
  const char* definition;
};

constexpr size_t kClassOptionCount = 68;
// Which options are ticked, by their place in the table.
using ClassOptionTicks = std::bitset<kClassOptionCount>;

// What the user asks for: the class name as typed, the two file names and
// the folder they go to (Windows form).
struct SClassRequest {
  std::string className;
  std::string sourceFileName;
  std::string headerFileName;
  std::string folder;
  ClassOptionTicks ticks;
};

class CClassGenerator {
 public:
  // The options in the order of the generated members.
  static const std::array<SClassOption, kClassOptionCount>& options();
  // The place of the option with exactly this key; -1 when none has it.
  static int indexOf(std::string_view key);
  // The place of the option with this check box; -1 when none has it.
  static int indexOfBox(int box);

  // The names of a catalogue item's method list: a comma ends a name, a
  // comma met while no name has begun is the name "," itself, and the last
  // character always belongs to the last name.
  static std::vector<std::string> methodNames(const std::string& methods);
  // The options the names of a method list tick; names that are no key are
  // passed over.
  static ClassOptionTicks ticksFor(const std::string& methods);

  // The file names that follow a class name: the name less a leading "C" or
  // "c", with ".cpp" and ".h"; both empty when nothing is left.
  static std::string fileBase(const std::string& className);
  static std::string sourceFileName(const std::string& className);
  static std::string headerFileName(const std::string& className);

  // A template with every "%s" replaced by the class name, in one pass (a
  // name holding "%s" is not expanded again).
  static std::string expand(std::string_view pattern, const std::string& className);
  static std::string headerText(const std::string& className, const ClassOptionTicks& ticks);
  static std::string sourceText(const std::string& className, const std::string& headerFileName,
                                const ClassOptionTicks& ticks);

  // Full paths of the two files: the folder and the file name.
  static std::string sourcePath(const SClassRequest& request);
  static std::string headerPath(const SClassRequest& request);

  // A name a class can have: a C++ identifier (ASCII letters, digits and
  // underscores, not beginning with a digit) that is no keyword.
  static bool isIdentifier(const std::string& name);
  // Why the request cannot be written as it stands (an empty name, a class
  // name that is no identifier, a file name that would leave the folder, a
  // file that exists), in the words the user is shown; empty when it can.
  static std::string refusal(const SClassRequest& request);
  // Writes the header and then the source, each as a new file. When either
  // cannot be written whole, nothing of the class is left behind and error
  // says what went wrong.
  static bool write(const SClassRequest& request, std::string* error);

 private:
  // A default and a virtual destructor together would declare and define
  // the destructor twice: the virtual one is kept.
  static ClassOptionTicks generated(const ClassOptionTicks& ticks);
  // A stream option is ticked: the texts include the stream headers.
  static bool usesStreams(const ClassOptionTicks& ticks);
};
