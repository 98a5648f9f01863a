/*
 * Turns the tokens of a #if or #elif condition into a signed 32-bit value. evaluate() runs
 * prepare(), toPostfix() and buildTree() in that order, each working on what the one before left
 * in tokens, postfix or nodes, and then evaluateNode() walks the tree from root. Operators are
 * told apart by token address: precedence() records signs and conditionals in maps while
 * toPostfix() runs, and buildTree() relies on them. An object serves one evaluate() call, since
 * prepare() rewrites tokens and the later steps append to their vectors. A malformed condition
 * ends in a CEngineError.
 */
#include "frontend/condition_evaluator.h"

#include <algorithm>

#include "frontend/console_line.h"
#include "platform/engine_error.h"

// "#if, #elif문에 연산자만 있습니다." followed by the kind of operator.
#define PLOTRA_ONLY_OPERATORS                                                         \
  "#if, #elif\xeb\xac\xb8\xec\x97\x90 \xec\x97\xb0\xec\x82\xb0\xec\x9e\x90\xeb\xa7\x8c " \
  "\xec\x9e\x88\xec\x8a\xb5\xeb\x8b\x88\xeb\x8b\xa4."
// The ending tells which kind of operator ran short of operands in buildTree(): binary below two,
// triple below three, unary with none.
const char* const CConditionEvaluator::kOnlyOperatorsBinary = PLOTRA_ONLY_OPERATORS "(binary)";
const char* const CConditionEvaluator::kOnlyOperatorsTriple = PLOTRA_ONLY_OPERATORS "(triple)";
const char* const CConditionEvaluator::kOnlyOperatorsUnary = PLOTRA_ONLY_OPERATORS "(unary)";
#undef PLOTRA_ONLY_OPERATORS
// "#if, #elif 문에 식이 없습니다."
const char* const CConditionEvaluator::kNoExpression =
    "#if, #elif \xeb\xac\xb8\xec\x97\x90 \xec\x8b\x9d\xec\x9d\xb4 "
    "\xec\x97\x86\xec\x8a\xb5\xeb\x8b\x88\xeb\x8b\xa4.";
const char* const CConditionEvaluator::kUnknownOperator = "Unknown Operator";
const char* const CConditionEvaluator::kTooDeep = "#if, #elif expression nested too deeply";

namespace {

bool isConditional(const SToken* token) {
  return token->type == QUESTION || token->type == COLON;
}

// The text read as an unsigned number in the given base as far as it goes,
// saturating at 32 bits as the original 32-bit runtime did, kept as signed.
int32_t readNumber(const char* text, int base) {
  if (text == nullptr) return 0;
  const char* p = text;
  // The prefix has to be skipped, as its x is no digit and would end the loop with 0.
  if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
  uint64_t value = 0;
  for (; *p; ++p) {
    int digit;
    if (*p >= '0' && *p <= '9') digit = *p - '0';
    else if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
    else break;
    // A suffix or a digit too large for the base ends the number: "10UL" gives 10, and "178" in
    // base 8 gives 15.
    if (digit >= base) break;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Clamping at each step keeps the next multiplication far inside 64 bits, however long the
    // number is.
    if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
  }
  // Values above 0x7FFFFFFF come out negative: 0xFFFFFFFF is -1.
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Keeps the low 32 bits, so 2147483647 + 1 becomes -2147483648.
int32_t wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

}  // namespace

// Only pointers are held, so the tokens must outlive the evaluator.
CConditionEvaluator::CConditionEvaluator(std::vector<const SToken*> condition, bool console)
    : tokens(std::move(condition)), console_(console) {}

// Doubles as the check on the input: toPostfix() asks it about each token, so a type not listed,
// such as an IDENTIFIER still in the condition, throws before a tree is built.
bool CConditionEvaluator::isOperator(const SToken* token) const {
  switch (token->type) {
    case CHARS:
    case INTEGERNUMBER:
    case HEXNUMBER:
    case OCTALNUMBER:
      return false;
    case LP: case RP: case COLON: case QUESTION: case PLUS: case MINUS: case STAR: case DIV:
    case MOD: case XOR: case AND: case OR: case NEGATE: case NOT: case LT_: case GT: case LS:
    case RS: case LE: case GE: case EQ: case NE: case ANDAND: case OROR:
      return true;
    default:
      if (console_) writeConsoleLine(std::to_string(token->type) + " " + " is not Allowed By Preprocessing Expression");
      throw CEngineError(kUnknownOperator);
  }
}

// A lower number binds tighter. The call also records prefix operators and conditionals by token
// address, so it matters even where its result is dropped. A sign once recorded as prefix stays
// prefix on later calls.
int CConditionEvaluator::precedence(const SToken* token, bool operandExpected) {
  switch (token->type) {
    case LP:
    case RP:
      return 1;
    case NEGATE:
    case NOT:
      unaryOperators[token] = 1;
      return 2;
    case PLUS:
    case MINUS:
      if (operandExpected || isPrefix(token)) {
        unaryOperators[token] = 1;
        return 2;
      }
      return 4;
    case STAR: case DIV: case MOD: return 3;
    case LS: case RS: return 5;
    case LT_: case GT: case LE: case GE: return 6;
    case EQ: case NE: return 7;
    case AND: return 8;
    case XOR: return 9;
    case OR: return 10;
    case ANDAND: return 11;
    case OROR: return 12;
    case QUESTION:
    case COLON:
      ternaryOperators[token] = 1;
      return 13;
    default:
      return 0;
  }
}

// The added pair lets a conditional stand in the middle of another: a ? b ? c : d : e becomes a ?
// ( b ? ( c ) : d ) : e.
void CConditionEvaluator::prepare() {
  // The middle of a conditional expression is read as if parenthesised:
  // a ? b : c is a ? ( b ) : c.
  std::vector<const SToken*> prepared;
  prepared.reserve(tokens.size() + 8);
  for (const SToken* token : tokens) {
    if (token->type == QUESTION) {
      prepared.push_back(token);
      prepared.push_back(&openParen);
    } else if (token->type == COLON) {
      prepared.push_back(&closeParen);
      prepared.push_back(token);
    } else {
      prepared.push_back(token);
    }
  }
  tokens = std::move(prepared);
}

// Operators wait on the stack until one that binds no tighter arrives, a ")" closes their group or
// the input ends: 1 + 2 * 3 becomes 1 2 3 * +. Parentheses only steer the order, and a matched
// pair leaves nothing in the output.
void CConditionEvaluator::toPostfix() {
  std::vector<const SToken*> stack;
  bool operandExpected = true;
  int lastOperator = -1;
  // A ? is never put into the output: the : alone stands for the operator.
  auto output = [this](const SToken* token) {
    if (token->type != QUESTION) postfix.push_back(token);
  };
  for (const SToken* token : tokens) {
    if (!isOperator(token)) {
      postfix.push_back(token);
      operandExpected = false;
      continue;
    }
    if (token->type == RP) {
      while (!stack.empty()) {
        const SToken* top = stack.back();
        stack.pop_back();
        if (top->type == LP) break;
        output(top);
      }
      lastOperator = RP;
      operandExpected = true;
      continue;
    }
    // A sign directly after ")" is binary.
    bool expected = operandExpected;
    if ((token->type == PLUS || token->type == MINUS) && lastOperator == RP) expected = false;
    while (!stack.empty() && stack.back()->type != LP) {
      const SToken* top = stack.back();
      // Equal rank does not stop the loop, so binary operators group from the left: 8 - 4 - 2 is
      // (8 - 4) - 2.
      if (precedence(top, isPrefix(top)) > precedence(token, expected)) break;
      // Conditionals group from the right instead: a ? b : c ? d : e gives a b c d e : : and the
      // inner one becomes the last operand of the outer.
      if (isConditional(top) && isConditional(token)) break;
      stack.pop_back();
      output(top);
    }
    // Needed for its record alone: with an empty stack the loop above never looked at this token.
    precedence(token, expected);
    stack.push_back(token);
    lastOperator = token->type;
    operandExpected = true;
  }
  while (!stack.empty()) {
    output(stack.back());
    stack.pop_back();
  }
}

// Each operator takes its operands from a stack of node indices, so children stand before their
// parent in nodes. The last operand is on top, hence right is taken before left. A prefix operator
// keeps its operand in left.
void CConditionEvaluator::buildTree() {
  // Reached by an empty condition and by one of parentheses alone, such as ().
  if (postfix.empty()) throw CEngineError(kNoExpression);
  std::vector<int> stack;      // node indices
  std::vector<int> depthOf;    // depth of each node
  nodes.reserve(postfix.size());
  for (const SToken* token : postfix) {
    SConditionNode node;
    node.token = token;
    int depth = 1;
    auto take = [&](int& child) {
      child = stack.back();
      stack.pop_back();
      depth = std::max(depth, depthOf[child] + 1);
    };
    if (!isOperator(token)) {
      // a leaf
    } else if (isPrefix(token)) {
      if (stack.empty()) throw CEngineError(kOnlyOperatorsUnary);
      take(node.left);
    } else if (ternaryOperators.count(token)) {
      if (stack.size() < 3) throw CEngineError(kOnlyOperatorsTriple);
      take(node.right);
      take(node.middle);
      take(node.left);
    } else {
      if (stack.size() < 2) throw CEngineError(kOnlyOperatorsBinary);
      take(node.right);
      take(node.left);
    }
    // Bounds the recursion of evaluateNode(). A leaf has depth 1, so 1 + 2 * 3 has depth 3.
    if (depth > kMaxDepth) throw CEngineError(kTooDeep);
    nodes.push_back(node);
    depthOf.push_back(depth);
    stack.push_back(static_cast<int>(nodes.size()) - 1);
  }
  // More than one node left means operands that no operator joins, as in 1 2.
  if (stack.size() != 1) throw CEngineError(kNoExpression);
  root = stack.back();
}

int32_t CConditionEvaluator::evaluate() {
  prepare();
  toPostfix();
  buildTree();
  return evaluateNode(root);
}

// Leaves, conditionals, && and || return from the first switch, so that only the operands they
// need are evaluated. The other operators evaluate their operands first and share the second
// switch.
int32_t CConditionEvaluator::evaluateNode(int index) const {
  const SConditionNode& node = nodes[static_cast<size_t>(index)];
  const SToken* token = node.token;
  switch (token->type) {
    case INTEGERNUMBER: return readNumber(token->text(), 10);
    case OCTALNUMBER: return readNumber(token->text(), 8);
    case HEXNUMBER: return readNumber(token->text(), 16);
    case CHARS:
      // The first byte, escapes not interpreted: '\n' is the backslash.
      return token->text() ? static_cast<int32_t>(static_cast<signed char>(token->text()[0])) : 0;
    case COLON:
      return evaluateNode(node.left) != 0 ? evaluateNode(node.middle) : evaluateNode(node.right);
    case ANDAND:
      if (evaluateNode(node.left) == 0) return 0;
      return evaluateNode(node.right) != 0 ? 1 : 0;
    case OROR:
      if (evaluateNode(node.left) != 0) return 1;
      return evaluateNode(node.right) != 0 ? 1 : 0;
    default:
      break;
  }
  const bool prefix = isPrefix(token);
  // A negative index means no child and reads as 0. Operands are widened to 64 bits so that sums
  // and products of 32-bit values cannot overflow before wrap() cuts them.
  const int64_t l = node.left >= 0 ? evaluateNode(node.left) : 0;
  const int64_t r = node.right >= 0 ? evaluateNode(node.right) : 0;
  switch (token->type) {
    case PLUS: return prefix ? wrap(l) : wrap(l + r);
    case MINUS: return prefix ? wrap(-l) : wrap(l - r);
    case STAR: return wrap(l * r);
    // In 64 bits INT_MIN / -1 cannot trap; the result wraps like the rest.
    case DIV: return r == 0 ? 0 : wrap(l / r);
    // A zero divisor gives 0 and no error, here as in division.
    case MOD: return r == 0 ? 0 : wrap(l % r);
    case XOR: return wrap(l ^ r);
    case AND: return wrap(l & r);
    case OR: return wrap(l | r);
    case NEGATE: return wrap(~l);
    case NOT: return l == 0 ? 1 : 0;
    case LT_: return l < r ? 1 : 0;
    case GT: return l > r ? 1 : 0;
    case LE: return l <= r ? 1 : 0;
    case GE: return l >= r ? 1 : 0;
    case EQ: return l == r ? 1 : 0;
    case NE: return l != r ? 1 : 0;
    // The count is taken modulo 32, so 1 << 33 is 2; shifting as unsigned lets a bit move into the
    // sign.
    case LS: return wrap(static_cast<int64_t>(static_cast<uint32_t>(l) << (r & 31)));
    // The signed operand keeps its sign: -8 >> 1 is -4.
    case RS: return static_cast<int32_t>(l) >> (r & 31);
    default: return 0;  // a stray "("
  }
}
