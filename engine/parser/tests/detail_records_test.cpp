// The detail records: deep copies of nested declarator chains, and the hooks
// through which the front end reads a member's access and a function's name
// without knowing the record's type. What a record holds where the parser
// writes nothing is checked by the rule tests, through parsing.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/source_unit.h"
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
  function.parameters.push_back(chain());
  const SFunctionDeclaration functionCopy = function;
  function.parameters.front().moreDeclarators.clear();
  expectChain(functionCopy.parameters.front());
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
