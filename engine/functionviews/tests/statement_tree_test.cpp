// The statement tree of a function body, built from analysed source text and
// normalised for the flow chart (mode 1) and the NSD (mode 0).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "frontend/unit_text.h"
#include "function_source.h"
#include "functionviews/statement_node.h"

namespace {

using flow_test::CFunctionSource;
using flow_test::inFunction;

// "units{children}": each unit's tokens with blanks, units of one node
// joined by " | ", "#kind" when the node is drawn as another kind than its
// unit's, nodes of one level joined by " / ".
std::string describe(const std::vector<SStatementNode>& nodes) {
  std::string out;
  for (const SStatementNode& node : nodes) {
    if (!out.empty()) out += " / ";
    for (size_t i = 0; i < node.units.size(); ++i) {
      if (i > 0) out += " | ";
      out += joinTokenText(*node.units[i]->tokenVector, node.units[i]->tokens, true);
    }
    if (!node.units.empty() && node.kind != node.unitKind()) out += "#" + std::to_string(node.kind);
    if (!node.children.empty()) out += "{" + describe(node.children) + "}";
  }
  return out;
}

// The structure passes alone (no try inlining, no merged runs).
constexpr int kStructureOnly = -1;

std::string normalised(const std::string& body, int mode) {
  CFunctionSource source(inFunction(body));
  const CSourceUnit* function = source.function("f");
  if (function == nullptr) return "<no function>";
  CStatementTree tree(function->children);
  if (mode == kStructureOnly) {
    buildStatementTree(tree.bodyUnits, tree.root.children);
    spliceBraceBlocks(tree.root.children);
    attachElseBranches(tree.root.children);
    splitLabels(tree.root.children);
    groupCaseBodies(tree.root.children);
    mergeDoWhile(tree.root.children);
  } else {
    tree.normaliseFunctionBody(function, mode);
  }
  return describe(tree.root.children);
}

TEST(StatementTree, NormalisesFunctionBodies) {
  struct Case {
    const char* body;
    int mode;
    const char* tree;
  } cases[] = {
      // Bare blocks disappear; their statements join the level around them.
      {"{ }", STATEMENT_TREE_FLOW, ""},
      {"{ }", STATEMENT_TREE_NSD, ""},
      {"{ a; { b; } }", kStructureOnly, "a ; / b ;"},
      {"{ a; { b; } }", STATEMENT_TREE_FLOW, "a ; | b ;"},
      // Try blocks are inlined and handlers dropped for the flow chart only.
      {"try { a(); } catch (...) { b(); }", STATEMENT_TREE_FLOW, "a ( ) ;"},
      {"try { a(); } catch (...) { b(); }", STATEMENT_TREE_NSD, "try{a ( ) ;} / catch ( ... ){b ( ) ;}"},
      // A throw is a jump however it is written: it ends a run of
      // statements in both modes.
      {"a; throw (x); b;", STATEMENT_TREE_FLOW, "a ; / throw ( x ) ; / b ;"},
      {"a; throw x; b;", STATEMENT_TREE_FLOW, "a ; / throw x ;#61 / b ;"},
      {"a; throw; b;", STATEMENT_TREE_FLOW, "a ; / throw ;#61 / b ;"},
      {"throw (x);", STATEMENT_TREE_NSD, "throw ( x ) ;"},
      {"a; throw x; b;", STATEMENT_TREE_NSD, "a ; | throw x ; / b ;"},
      // An else belongs to the nearest if without braces.
      {"if (a) if (b) x; else y;", kStructureOnly, "if ( a ){if ( b ){x ;} / else{y ;}}"},
      {"if (a) { if (b) x; } else y;", kStructureOnly, "if ( a ){if ( b ){x ;}} / else{y ;}"},
      {"for (;;) if (b) x; else y;", kStructureOnly, "for ( ; ; ){if ( b ){x ;} / else{y ;}}"},
      {"while (c) { if (a) if (b) x; else y; }", kStructureOnly,
       "while ( c ){if ( a ){if ( b ){x ;} / else{y ;}}}"},
      {"if (a) x; else if (b) y; else z;", kStructureOnly, "if ( a ){x ;} / else if ( b ){y ;} / else{z ;}"},
      {"x; else y;", kStructureOnly, "x ; / else{y ;}"},
      // Labels become boxes of their own before their statement.
      {"l: x;", kStructureOnly, "l :#49 / x ;"},
      {"a: b: x;", kStructureOnly, "a :#49 / b :#49 / x ;"},
      // In the flow chart a label begins a box: a goto leads to its top.
      {"a: b: x;", STATEMENT_TREE_FLOW, "a :#49 / b : | x ;#49"},
      {"a; l: b; c;", STATEMENT_TREE_FLOW, "a ; / l : | b ; | c ;#49"},
      // A label that ends its block is a box alone, and the passes go on.
      {"if (c) { l: } switch (v) { case 1: x; y; }", kStructureOnly,
       "if ( c ){l :#49} / switch ( v ){case 1 :{x ; / y ;}}"},
      // The statements of a switch gather under their labels.
      {"switch (v) { case 1: case 2: x; y; default: z; }", kStructureOnly,
       "switch ( v ){case 1 : / case 2 :{x ; / y ;} / default :{z ;}}"},
      {"switch (v) { w; case 1: x; break; }", kStructureOnly, "switch ( v ){w ; / case 1 :{x ; / break ;}}"},
      // A do joins the one while that follows it.
      {"do x; while (c);", kStructureOnly, "do | while ( c ){x ;}"},
      {"do { } while (c); while (d) { e; }", kStructureOnly, "do | while ( c ) / while ( d ){e ;}"},
      // Runs of statements: one box for the flow chart; in the NSD a run may
      // end with one jump, and a jump after no statement stands alone.
      {"a; b; if (c) d; e;", STATEMENT_TREE_FLOW, "a ; | b ; / if ( c ){d ;} / e ;"},
      {"a; b; return; c;", STATEMENT_TREE_NSD, "a ; | b ; | return ; / c ;"},
      {"return; a;", STATEMENT_TREE_NSD, "return ; / a ;"},
      {"a; return; b;", STATEMENT_TREE_FLOW, "a ; / return ; / b ;"},
      // Preprocessing lines make no nodes.
      {"a;\n#define X 1\nb;", STATEMENT_TREE_FLOW, "a ; | b ;"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalised(c.body, c.mode), c.tree) << c.body << " mode " << c.mode;
}

TEST(StatementTree, AConstructorWithBracedMemberInitialisersKeepsItsBody) {
  // The braces of a_{x} after a constructor's colon are an initialiser's,
  // not its body: the body is the block after them.
  struct Case {
    const char* code;
    const char* function;
    const char* tree;
  } cases[] = {
      {"class P {\n P(int x, int y) : a_{x}, b_{y} { if (x > y) a_ = y; done(); }\n int a_, b_;\n};", "P",
       "if ( x > y ){a_ = y ;} / done ( ) ;"},
      {"Q::Q(int x) noexcept : base<int>{x}, b_(2) { for (;;) step(); }", "Q", "for ( ; ; ){step ( ) ;}"},
      {"R::R() : a_{}, v_{1, {2}} {}\nvoid g() { h(); }", "R", ""},
  };
  for (const Case& c : cases) {
    CFunctionSource source(c.code);
    const CSourceUnit* function = source.function(c.function);
    ASSERT_NE(function, nullptr) << c.code;
    CStatementTree tree(function->children);
    tree.normaliseFunctionBody(function, STATEMENT_TREE_FLOW);
    EXPECT_EQ(describe(tree.root.children), c.tree) << c.code;
  }
}

TEST(StatementTree, BuildsOnlyFromItsOwnFunction) {
  CFunctionSource source(inFunction("a; b;"));
  const CSourceUnit* function = source.function("f");
  ASSERT_NE(function, nullptr);
  CStatementTree tree(function->children);
  tree.normaliseFunctionBody(nullptr, STATEMENT_TREE_FLOW);
  EXPECT_TRUE(tree.root.children.empty());
  // A statement unit is no function.
  tree.normaliseFunctionBody(&function->children.front(), STATEMENT_TREE_FLOW);
  EXPECT_TRUE(tree.root.children.empty());
  tree.normaliseFunctionBody(function, STATEMENT_TREE_FLOW);
  EXPECT_EQ(describe(tree.root.children), "a ; | b ;");
}

}  // namespace
