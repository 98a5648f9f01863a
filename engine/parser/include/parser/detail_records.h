// The detail records the declaration parser attaches to the units it decides,
// and the record of a for statement that the statement classifier builds.
//
// Every token list in them holds file token indices (indices into the file's
// token vector), never unit positions. All records are plain values with deep
// copies; a record holds no pointer into another record. A unit owns the
// record it holds (through the SDetailRecord base), and the unit's kind says
// which of these types it is.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frontend/detail_record.h"
#include "frontend/unit_kind.h"

// A possibly qualified name: A::B::x has the scopes A and B and the name x.
struct SQualifiedName {
  CRecordText name;      // the last identifier; empty when unnamed
  CRecordScopes scopes;  // outermost first, never template arguments
  bool isRelative = true;  // false when written with a leading ::
};

// The record of UNIT_USING_NAMESPACE: the namespace a using-directive names.
struct SUsingDirective : SDetailRecord {
  SUsingDirective() = default;
  explicit SUsingDirective(const SQualifiedName& name) : name(name) {}
  SQualifiedName name;
};

// One base class of a class head.
struct SBaseSpecifier {
  SQualifiedName name;  // a template-id's name is its tokens joined without blanks
  bool isVirtual = false;
  int access = ACCESS_PRIVATE;  // also for struct heads when nothing is written
};

// The record of UNIT_CLASS, UNIT_STRUCT and UNIT_UNION.
struct SClassHead : SDetailRecord {
  SQualifiedName name;  // empty for a nameless class
  std::vector<SBaseSpecifier> bases;
};

// The record of UNIT_USING.
struct SUsingDeclaration : SDetailRecord {
  SQualifiedName name;
};

// The record of UNIT_NAMESPACE_ALIAS.
struct SNamespaceAlias : SDetailRecord {
  std::string alias;      // the new name
  SQualifiedName target;  // the namespace it stands for
};

// The record of UNIT_TEMPLATE.
struct STemplateHead : SDetailRecord {
  bool isExported = false;
  UnitTokenList parameterTokens;  // the tokens between < and >
};

struct SDeclaration;
using DeclarationList = std::vector<SDeclaration, CUnitAllocator<SDeclaration>>;

// The further declarators of a declaration list, in order: kept out of line,
// since most declarations have none. Reads as a list of SDeclaration.
class CFurtherDeclarators {
 public:
  CFurtherDeclarators() noexcept = default;
  CFurtherDeclarators(const CFurtherDeclarators& other);
  CFurtherDeclarators(CFurtherDeclarators&& other) noexcept = default;
  CFurtherDeclarators& operator=(const CFurtherDeclarators& other);
  CFurtherDeclarators& operator=(CFurtherDeclarators&& other) noexcept = default;
  ~CFurtherDeclarators();

  bool empty() const noexcept { return size() == 0; }
  size_t size() const noexcept;
  SDeclaration* begin() noexcept;
  SDeclaration* end() noexcept;
  const SDeclaration* begin() const noexcept;
  const SDeclaration* end() const noexcept;
  std::reverse_iterator<const SDeclaration*> rbegin() const noexcept { return std::make_reverse_iterator(end()); }
  std::reverse_iterator<const SDeclaration*> rend() const noexcept { return std::make_reverse_iterator(begin()); }
  SDeclaration& front() noexcept { return *begin(); }
  const SDeclaration& front() const noexcept { return *begin(); }
  SDeclaration& back() noexcept;
  const SDeclaration& back() const noexcept;
  void push_back(SDeclaration declaration);
  void clear() noexcept { block_.reset(); }

 private:
  struct SBlock;
  struct SBlockDeleter {
    void operator()(SBlock* block) const noexcept;
  };
  std::unique_ptr<SBlock, SBlockDeleter> block_;
};

// The record of UNIT_VARIABLE, and one further declarator of a declaration
// list (int a, *b, c).
struct SDeclaration : SDetailRecord {
  UnitTokenList typeTokens;        // the declaration's specifier part
  UnitTokenList declaratorTokens;  // each array bound, [ through ]
  UnitTokenList initializerTokens;
  UnitTokenList typeNameTokens;    // the tokens that name the declared type
  CFurtherDeclarators moreDeclarators;  // each further declarator owns its followers
  SQualifiedName name;
  bool hasMoreDeclarators = false;
  bool hasDeclaratorPrefix = false;   // cv qualifiers or pointers after a named type
  int access = ACCESS_NONE;           // written by the statement analysis

  int accessLevel() const override { return access; }
  void setAccessLevel(int level) override { access = level; }
};

inline SDeclaration* CFurtherDeclarators::end() noexcept { return begin() + size(); }
inline const SDeclaration* CFurtherDeclarators::end() const noexcept { return begin() + size(); }
inline SDeclaration& CFurtherDeclarators::back() noexcept { return end()[-1]; }
inline const SDeclaration& CFurtherDeclarators::back() const noexcept { return end()[-1]; }

// One parameter of a function: its specifiers with its pointers, and its
// name, empty when it has none. An old-style parameter (f(a) int a[4];)
// takes the type and the array bounds its declaration gives it. The bounds
// follow the type in one list, as the function's signature key reads them:
// no other parameter has any, and a list of its own would cost every
// parameter a word.
struct SParameter {
  SParameter() = default;
  SParameter(UnitTokenList type, const UnitTokenList& bounds, CRecordText name) : name(name) {
    setTokens(std::move(type), bounds);
  }

  // The type's tokens, then each array bound, [ through ].
  UnitTokenList tokens;
  CRecordText name;
  uint32_t boundTokens = 0;  // how many of the tokens, at the end, are the bounds

  UnitTokenList typeTokens() const {
    return boundTokens == 0 ? tokens : UnitTokenList(tokens.begin(), tokens.end() - boundTokens);
  }
  UnitTokenList declaratorTokens() const {
    return boundTokens == 0 ? UnitTokenList() : UnitTokenList(tokens.end() - boundTokens, tokens.end());
  }
  void setTokens(UnitTokenList type, const UnitTokenList& bounds) {
    tokens = std::move(type);
    tokens.insert(tokens.end(), bounds.begin(), bounds.end());
    boundTokens = static_cast<uint32_t>(bounds.size());
  }
};
static_assert(sizeof(SParameter) == 16);

// A function's parameters.
using ParameterList = CRecordArray<SParameter>;

// The record of UNIT_FUNCTION, the most common record of all: its fields are
// laid out so that it takes 48 bytes.
struct SFunctionDeclaration : SDetailRecord {
  UnitTokenList typeTokens;
  UnitTokenList ctorInitializerTokens;
  ParameterList parameters;
  SQualifiedName name;  // an operator's name is its spelling ("new []", "constchar*")
  bool isPure = false;
  int8_t access = ACCESS_NONE;  // written by the statement analysis

  int accessLevel() const override { return access; }
  void setAccessLevel(int level) override { access = static_cast<int8_t>(level); }
  std::string functionName() const override { return name.name.str(); }
};
static_assert(sizeof(SFunctionDeclaration) == 48);

// The record of UNIT_FOR: the three parts of the header.
struct SForHeader : SDetailRecord {
  UnitTokenList initTokens;       // after ( up to and with the first ;
  UnitTokenList conditionTokens;  // after it up to and with the second ;
  UnitTokenList stepTokens;       // after that up to ) (not included)
};
