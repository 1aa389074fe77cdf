// Reading a preprocessed script: keywords (without regard to case), numbers,
// style lists, strings and the BEGIN/END ({ }) brackets, with errors that
// name the place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Expression.h"
#include "Token.h"

namespace vlm::rc {

class TokenStream {
 public:
  explicit TokenStream(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  const Token& peek(size_t ahead = 0) const;
  const Token& next();
  bool atEnd() const { return peek().kind == Token::End; }

  bool isKeyword(const char* keyword, size_t ahead = 0) const;
  bool acceptKeyword(const char* keyword);
  bool acceptPunct(const char* p);
  void expectPunct(const char* p);
  // A comma between arguments, which scripts may leave out.
  void optionalComma() { acceptPunct(","); }

  bool isBegin() const;
  bool isEnd() const;
  void expectBegin();
  bool acceptEnd();

  // An integer expression; `what` names it in errors.
  Value expression(const std::string& what);
  uint32_t number(const std::string& what) { return uint32_t(expression(what).v); }
  int16_t coordinate(const std::string& what);
  uint16_t word(const std::string& what);
  // A style list: terms joined by '|', a term "NOT x" clears x. Applied to
  // `start` left to right.
  uint32_t style(uint32_t start);

  bool isString() const { return peek().kind == Token::String; }
  const Token& string(const std::string& what);
  // One string literal or several in a row, as UTF-16.
  std::u16string text(const std::string& what);

  [[noreturn]] void fail(const std::string& message) const;
  [[noreturn]] void expected(const std::string& what) const;

 private:
  std::vector<Token> t_;
  size_t pos_ = 0;
};

}  // namespace vlm::rc
