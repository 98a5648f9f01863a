// The value of an #if or #elif condition.
//
// The preprocessor hands over the condition as a list of token pointers with
// macros already expanded, `defined` already answered by the constant tokens 1
// and 0, and every other name turned into 0. The list is put into postfix
// order with an operator-precedence pass, built into a tree of at most three
// children per node, and evaluated in signed 32-bit arithmetic that wraps.
// Every failure is thrown as a CEngineError whose message is one of the
// texts below.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "frontend/token.h"

// One node of a condition's tree. A leaf has no children, a prefix operator
// only `left`, a binary operator `left` and `right`, the conditional operator
// all three (condition, value when true, value when false). Children are
// indices into the evaluator's node pool, -1 for none.
struct SConditionNode {
  int left = -1;
  int middle = -1;
  int right = -1;
  const SToken* token = nullptr;
};

class CConditionEvaluator {
 public:
  // The messages thrown. The first four are the system's own Korean texts.
  static const char* const kOnlyOperatorsBinary;
  static const char* const kOnlyOperatorsTriple;
  static const char* const kOnlyOperatorsUnary;
  static const char* const kNoExpression;
  static const char* const kUnknownOperator;
  static const char* const kTooDeep;

  // Deeper trees are refused, so that neither evaluation nor anything else
  // recurses without bound on a hostile condition.
  static constexpr int kMaxDepth = 2000;

  // console false: a rejected token is rejected without its console line.
  explicit CConditionEvaluator(std::vector<const SToken*> condition, bool console = true);

  // The condition's value; throws a CEngineError on any error.
  int32_t evaluate();

  // True for an operator, false for an operand; a token that is neither is
  // reported on the console ("<code>  is not Allowed By Preprocessing
  // Expression": the code, a blank, then the text, which begins with one)
  // and rejected with kUnknownOperator.
  bool isOperator(const SToken* token) const;
  // Binding strength, lower binds tighter. Records prefix and conditional
  // operators as it answers.
  int precedence(const SToken* token, bool operandExpected);

 private:
  void prepare();
  void toPostfix();
  void buildTree();
  int32_t evaluateNode(int node) const;
  bool isPrefix(const SToken* token) const { return unaryOperators.count(token) != 0; }

  // Tokens taken as prefix operators, and the ? and : tokens, by identity: a
  // token object that stands twice in the list counts the same in both places.
  std::map<const SToken*, int> unaryOperators;
  std::map<const SToken*, int> ternaryOperators;
  std::vector<const SToken*> tokens;
  std::deque<const SToken*> postfix;
  std::vector<SConditionNode> nodes;
  int root = -1;
  bool console_;
  SToken openParen{0, LP, nullptr};
  SToken closeParen{0, RP, nullptr};
};
