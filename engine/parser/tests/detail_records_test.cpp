// The detail records: deep copies of nested declarator chains, and the hooks
// through which the front end reads a member's access and a function's name
// without knowing the record's type. What a record holds where the parser
// writes nothing is checked by the rule tests, through parsing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "frontend/source_unit.h"
#include "frontend/token.h"
#include "parser/detail_records.h"

namespace {

// int a, *b = 1, c; as the parser chains it: a holds b, b holds c.
SDeclaration chain() {
  SDeclaration c;
  c.name.name = "c";
  SDeclaration b;
  b.name.name = "b";
  b.typeTokens = {7};
  b.initializerTokens = {8, 9};
  b.hasMoreDeclarators = true;
  b.moreDeclarators.push_back(c);
  SDeclaration a;
  a.name.name = "a";
  a.name.scopes = {"A"};
  a.hasMoreDeclarators = true;
  a.moreDeclarators.push_back(b);
  return a;
}

void expectChain(const SDeclaration& a) {
  EXPECT_EQ(a.name.name, "a");
  EXPECT_EQ(a.name.scopes, std::vector<std::string>{"A"});
  ASSERT_EQ(a.moreDeclarators.size(), 1u);
  const SDeclaration& b = a.moreDeclarators.front();
  EXPECT_EQ(b.name.name, "b");
  EXPECT_EQ(b.typeTokens, UnitTokenList{7});
  EXPECT_EQ(b.initializerTokens, (UnitTokenList{8, 9}));
  ASSERT_EQ(b.moreDeclarators.size(), 1u);
  EXPECT_EQ(b.moreDeclarators.front().name.name, "c");
  EXPECT_TRUE(b.moreDeclarators.front().moreDeclarators.empty());
}

TEST(DetailRecords, DeclarationChainsCopyDeeply) {
  SDeclaration original = chain();
  SDeclaration copy = original;
  original.moreDeclarators.front().moreDeclarators.front().name.name = "changed";
  original.moreDeclarators.front().typeTokens.clear();
  expectChain(copy);

  SDeclaration assigned;
  assigned.moreDeclarators.push_back(SDeclaration());
  assigned.moreDeclarators.push_back(SDeclaration());
  assigned = copy;
  expectChain(assigned);

  SDeclaration& self = assigned;
  assigned = self;
  expectChain(assigned);

  SFunctionDeclaration function;
  function.parameters.push_back({UnitTokenList{1, 3}, {}, std::string_view("fmt")});
  const SFunctionDeclaration functionCopy = function;
  function.parameters.front().tokens.clear();
  function.parameters.front().name = "changed";
  EXPECT_EQ(functionCopy.parameters.front().typeTokens(), (UnitTokenList{1, 3}));
  EXPECT_EQ(functionCopy.parameters.front().name, "fmt");
}

// A function's parameters grow past the counts held exactly (eight) into
// rooms of powers of two, and keep every parameter through growth, copies,
// moves and an append of one of their own.
TEST(DetailRecords, ParameterListsKeepTheirParametersAsTheyGrow) {
  auto parameterAt = [](int k) { return SParameter{UnitTokenList{k, k + 1}, UnitTokenList{3 * k}, CRecordText(std::to_string(k))}; };
  auto expectParameters = [&](const ParameterList& list, int count, const std::string& what) {
    ASSERT_EQ(list.size(), static_cast<size_t>(count)) << what;
    EXPECT_EQ(list.empty(), count == 0) << what;
    for (int k = 0; k < count; ++k) {
      EXPECT_EQ(list[static_cast<size_t>(k)].typeTokens(), (UnitTokenList{k, k + 1})) << what << " " << k;
      EXPECT_EQ(list[static_cast<size_t>(k)].declaratorTokens(), UnitTokenList{3 * k}) << what << " " << k;
      EXPECT_EQ(list[static_cast<size_t>(k)].name, std::to_string(k)) << what << " " << k;
    }
  };
  for (int count : {0, 1, 2, 8, 9, 16, 17, 40}) {
    SCOPED_TRACE(count);
    ParameterList list;
    for (int k = 0; k < count; ++k) list.push_back(parameterAt(k));
    expectParameters(list, count, "built");
    ParameterList copy = list;
    ParameterList assigned;
    assigned.push_back(parameterAt(99));
    assigned = list;
    ParameterList& self = assigned;
    assigned = self;
    ParameterList moved = std::move(list);
    expectParameters(copy, count, "copied");
    expectParameters(assigned, count, "assigned");
    expectParameters(moved, count, "moved");
    expectParameters(list, 0, "moved from");
    if (count > 0) {
      // One of its own, appended as the list grows.
      copy.push_back(copy.front());
      ASSERT_EQ(copy.size(), static_cast<size_t>(count) + 1);
      EXPECT_EQ(copy.back().name, "0");
      copy.clear();
      expectParameters(copy, 0, "cleared");
    }
  }
}

// Names keep short texts in place and longer ones in the token text pool;
// scopes join into one text and read back one by one.
TEST(DetailRecords, NamesAndScopesReadBackAsWritten) {
  for (const std::string text : {"", "a", "abc", "abcd", "operator new []", "Base<int>"}) {
    const CRecordText name = std::string_view(text);
    EXPECT_EQ(name.view(), text);
    EXPECT_EQ(name.empty(), text.empty());
    EXPECT_EQ(name, CRecordText(text));
  }
  // A pooled name whose handle has a zero byte is still a name.
  std::string zeroByte;
  for (int i = 0; i < 100000 && zeroByte.empty(); ++i) {
    const std::string text = "record_name_" + std::to_string(i);
    if ((token_text_pool::intern(text.data(), text.size()) & 0xFF) == 0) zeroByte = text;
  }
  ASSERT_FALSE(zeroByte.empty());
  EXPECT_FALSE(CRecordText(zeroByte).empty());
  EXPECT_EQ(CRecordText(zeroByte).view(), zeroByte);

  // A name cut to a part of itself, as a base's template arguments are.
  for (const std::string text : {"B<int>", "LongBase<int>"}) {
    CRecordText name = std::string_view(text);
    name = name.view().substr(0, name.view().find('<'));
    EXPECT_EQ(name.view(), text.substr(0, text.find('<')));
  }

  SQualifiedName name;
  EXPECT_TRUE(name.scopes.empty());
  EXPECT_EQ(name.scopes.size(), 0u);
  name.scopes = {"Outer", "B"};
  name.scopes.append({"Inner"});
  name.scopes.prepend({"ns"});
  EXPECT_EQ(name.scopes, (std::vector<std::string>{"ns", "Outer", "B", "Inner"}));
  EXPECT_EQ(name.scopes.size(), 4u);
  name.scopes = std::vector<std::string>{};
  EXPECT_TRUE(name.scopes.empty());
}

TEST(DetailRecords, UnitReadsAccessAndFunctionNameThroughTheRecord) {
  TokenVector tokens;
  CSourceUnit variable(&tokens);
  variable.kind = UNIT_VARIABLE;
  variable.makeDetail<SDeclaration>().setAccessLevel(ACCESS_PROTECTED);
  EXPECT_EQ(memberAccess(variable), ACCESS_PROTECTED);
  EXPECT_EQ(functionName(variable), "");

  CSourceUnit function(&tokens);
  function.kind = UNIT_FUNCTION;
  SFunctionDeclaration& record = function.makeDetail<SFunctionDeclaration>();
  record.name.name = "draw";
  record.name.scopes = {"Shape"};
  record.access = ACCESS_PUBLIC;
  EXPECT_EQ(functionName(function), "draw");
  EXPECT_EQ(memberAccess(function), ACCESS_PUBLIC);

  // A record stays the unit's after a kind change and is freed as what it is.
  function.kind = UNIT_UNKNOWN;
  EXPECT_NE(function.detailAs<SFunctionDeclaration>(), nullptr);
  EXPECT_EQ(memberAccess(function), ACCESS_NONE);
}

}  // namespace
