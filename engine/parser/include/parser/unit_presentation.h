// What the declaration parser sees of a unit's tokens when newer C and C++
// writes something the grammar has no rule for but that names nothing the
// model keeps: attributes, exception specifications, virt-specifiers,
// = default and = delete, trailing return types, macro words and macro
// calls between a class key and the class name, the newer specifier
// keywords (read as the older ones that stand where they stand), the
// restrict qualifiers (passed over), the class scopes of a pointer to
// member (int C::* p is read as int * p), >> closing two template argument
// lists, and decltype(...) read as one type name.
//
// The unit itself is left as it is: every presented token still carries its
// own position in the unit and its file index, so the spans the actions
// record cover the unit's tokens, less the attributes.
#pragma once

#include <vector>

class CSourceUnit;

struct SPresentedToken {
  int position;  // the unit position the token reports as its own
  int source;    // the unit position whose file index and text it carries
  int type;      // the code the parser reads
};

struct SUnitPresentation {
  std::vector<SPresentedToken> tokens;
  // By unit position: tokens no recorded span keeps (attributes); empty
  // when there are none.
  std::vector<bool> spanHidden;
  // By unit position, what the presentation read of each token, kept from
  // unit to unit so that reading one takes no memory anew.
  std::vector<int> types;
  std::vector<unsigned char> words;
  // By unit position, the file index of each token; whole when every index
  // lay within the file's vector and all of them were read.
  std::vector<int> indices;
  bool readWhole = false;
  // The presentation's own lists while it walks a unit, kept likewise: the
  // template argument lists open outside each open parenthesis, and the
  // closing parentheses it passes over.
  std::vector<int> outerAngles;
  std::vector<int> hiddenCloses;
};

// How a unit is to be presented beyond what its tokens ask for.
struct SPresentationOptions {
  // The unit is C: restrict is a qualifier there.
  bool cLanguage = false;
  // Unit positions, ascending, the parser does not see and no recorded span
  // keeps (names of macros the analysis does not know, with their argument
  // lists); null for none.
  const std::vector<int>* leftOut = nullptr;
};

// Fills the presentation and returns true when the parser should see the
// unit differently from its own tokens; false (and the unit read as it is)
// otherwise, and whenever a file index lies outside the file's vector.
bool presentUnit(const CSourceUnit& unit, SUnitPresentation& out, const SPresentationOptions& options = {});

// Whether a name is one of the words the presentation reads (constexpr,
// noexcept, __attribute__, __restrict, ...): a word of the language or of a
// compiler, never a macro's or a type's name.
bool isPresentedWord(const char* text, bool cLanguage);
