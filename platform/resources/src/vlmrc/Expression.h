// Integer expressions of scripts and #if lines, with the operators and
// precedence of C. Numbers may carry the suffixes L and U; a value is "long"
// when any number in it was written with L (inline data stores it as a
// DWORD instead of a WORD).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Token.h"

namespace vlm::rc {

struct Value {
  int64_t v = 0;
  bool isLong = false;
};

Value numberValue(const Token& number);

class ExpressionParser {
 public:
  using Resolver = std::function<Value(const Token& identifier)>;

  // Reads from tokens[pos], which must end with an End token, and leaves pos
  // after the expression. `resolve` gives the value of an identifier.
  ExpressionParser(const std::vector<Token>& tokens, size_t& pos, Resolver resolve)
      : t_(tokens), pos_(pos), resolve_(std::move(resolve)) {}

  // Binary operators bind from `minLevel` up: 0 takes everything, kAboveOr
  // stops at '|' (style lists use '|' and NOT themselves).
  static constexpr int kAboveOr = 4;
  Value parse(int minLevel = 0);

 private:
  Value unary();
  const Token& peek() const { return t_[pos_]; }

  const std::vector<Token>& t_;
  size_t& pos_;
  Resolver resolve_;
};

}  // namespace vlm::rc
