/*
 * Evaluates integer expressions while reading them, without building a tree. parse() takes an
 * operand from unary(), then folds in binary operators as long as their level is high enough;
 * unary() goes back to parse() for parentheses, to numberValue() for literals and to the resolver
 * for names. Both move the caller's position forward, and malformed input ends in a CompileError
 * at the token concerned.
 */
#include "Expression.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vlm::rc {

namespace {

struct Op {
  const char* text;
  int level;
};
// Lowest first; the ternary operator is level 0.
constexpr Op kOps[] = {{"||", 1}, {"&&", 2}, {"|", 3},  {"^", 4},  {"&", 5},  {"==", 6}, {"!=", 6},
                       {"<", 7},  {">", 7},  {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9},
                       {"-", 9},  {"*", 10}, {"/", 10}, {"%", 10}};

int levelOf(const Token& t) {
  if (t.kind != Token::Punct) return -1;
  for (const Op& op : kOps)
    if (t.text == op.text) return op.level;
  return -1;
}

int64_t apply(const std::string& op, int64_t a, int64_t b, SourcePos pos) {
  if ((op == "/" || op == "%") && b == 0) throw CompileError(pos, "division by zero");
  if (op == "||") return a || b;
  if (op == "&&") return a && b;
  if (op == "|") return a | b;
  if (op == "^") return a ^ b;
  if (op == "&") return a & b;
  if (op == "==") return a == b;
  if (op == "!=") return a != b;
  if (op == "<") return a < b;
  if (op == ">") return a > b;
  if (op == "<=") return a <= b;
  if (op == ">=") return a >= b;
  // The count is taken modulo 64, so 1 << 65 gives 2; shifting as unsigned keeps a negative left
  // operand well defined.
  if (op == "<<") return int64_t(uint64_t(a) << (b & 63));
  if (op == ">>") return a >> (b & 63);
  if (op == "+") return a + b;
  if (op == "-") return a - b;
  if (op == "*") return a * b;
  if (op == "/") return a / b;
  return a % b;
}

}  // namespace

Value numberValue(const Token& t) {
  const std::string& s = t.text;
  size_t end = s.size();
  bool isLong = false;
  while (end > 0 && std::strchr("LlUu", s[end - 1])) {
    if (s[end - 1] == 'L' || s[end - 1] == 'l') isLong = true;
    --end;
  }
  int base = 10;
  size_t i = 0;
  // A bare "0x" fails end > 2 and is read as octal, where 'x' is refused as a digit; 010 gives 8.
  if (end > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) base = 16, i = 2;
  else if (end > 1 && s[0] == '0') base = 8, i = 1;
  uint64_t v = 0;
  for (; i < end; ++i) {
    char c = char(std::tolower(uint8_t(s[i])));
    int d = std::isdigit(uint8_t(c)) ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
    if (d >= base) throw CompileError(t.pos, "bad number '" + s + "'");
    v = v * uint64_t(base) + uint64_t(d);
    // Tested after each digit, so v fits in 32 bits before the next multiplication and cannot wrap
    // around in 64.
    if (v > 0xFFFFFFFFull) throw CompileError(t.pos, "number '" + s + "' is too large");
  }
  if (end == 0) throw CompileError(t.pos, "bad number '" + s + "'");
  return {int64_t(v), isLong};
}

Value ExpressionParser::unary() {
  const Token& t = peek();
  if (t.kind == Token::Punct && (t.text == "-" || t.text == "+" || t.text == "~" || t.text == "!")) {
    ++pos_;
    Value v = unary();
    if (t.text == "-") v.v = -v.v;
    else if (t.text == "~") v.v = ~v.v;
    else if (t.text == "!") v.v = !v.v;
    return v;
  }
  if (t.isPunct("(")) {
    ++pos_;
    Value v = parse();
    if (!peek().isPunct(")")) throw CompileError(peek().pos, "missing ')'");
    ++pos_;
    return v;
  }
  if (t.kind == Token::Number) {
    ++pos_;
    return numberValue(t);
  }
  if (t.kind == Token::Identifier) {
    ++pos_;
    return resolve_(t);
  }
  if (t.kind == Token::End) throw CompileError(t.pos, "expected a number at the end of the input");
  throw CompileError(t.pos, "expected a number, found '" + t.text + "'");
}

Value ExpressionParser::parse(int minLevel) {
  Value left = unary();
  for (;;) {
    const Token& op = peek();
    if (op.isPunct("?") && minLevel == 0) {
      ++pos_;
      // Both branches are whole expressions, so a ? b : c ? d : e groups to the right. The chosen
      // branch alone passes on its value and isLong.
      Value a = parse();
      if (!peek().isPunct(":")) throw CompileError(peek().pos, "missing ':' in a conditional expression");
      ++pos_;
      Value b = parse();
      left = left.v ? a : b;
      continue;
    }
    int level = levelOf(op);
    if (level < 0 || level < std::max(minLevel, 1)) return left;
    ++pos_;
    // One level higher on the right makes equal operators group to the left: in 10 - 4 - 3 the
    // inner call returns 4 at the second '-', so left becomes 6 and then 3.
    Value right = parse(level + 1);
    left = {apply(op.text, left.v, right.v, op.pos), left.isLong || right.isLong};
  }
}

}  // namespace vlm::rc
