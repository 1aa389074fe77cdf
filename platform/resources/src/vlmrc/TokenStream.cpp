/*
 * A cursor over a token list that the statement parsers read from. The accept functions consume a
 * token only when it matches, the expect functions throw when it does not, and the numeric readers
 * add range checks to expression(). Expressions are parsed on the same list and position, so
 * statements and expressions can alternate freely.
 */
#include "TokenStream.h"

#include <strings.h>

#include "StringLiteral.h"

namespace vlm::rc {

namespace {

// Passed to the expression parser for identifiers; it returns a Value in type only, as it always
// throws.
Value undefinedSymbol(const Token& id) { throw CompileError(id.pos, "undefined symbol '" + id.text + "'"); }

}  // namespace

// Looking past the end gives the last token, which should be End. The list must not be empty, or
// size() - 1 would wrap around.
const Token& TokenStream::peek(size_t ahead) const { return t_[std::min(pos_ + ahead, t_.size() - 1)]; }

const Token& TokenStream::next() {
  const Token& t = t_[pos_];
  // The cursor stays on the last token, so repeated calls at the end keep returning it.
  if (pos_ + 1 < t_.size()) ++pos_;
  return t;
}

bool TokenStream::isKeyword(const char* keyword, size_t ahead) const {
  const Token& t = peek(ahead);
  return t.kind == Token::Identifier && strcasecmp(t.text.c_str(), keyword) == 0;
}

bool TokenStream::acceptKeyword(const char* keyword) {
  if (!isKeyword(keyword)) return false;
  next();
  return true;
}

bool TokenStream::acceptPunct(const char* p) {
  if (!peek().isPunct(p)) return false;
  next();
  return true;
}

void TokenStream::expectPunct(const char* p) {
  if (!acceptPunct(p)) expected(std::string("'") + p + "'");
}

bool TokenStream::isBegin() const { return isKeyword("BEGIN") || peek().isPunct("{"); }
bool TokenStream::isEnd() const { return isKeyword("END") || peek().isPunct("}"); }

void TokenStream::expectBegin() {
  if (!isBegin()) expected("BEGIN");
  next();
}

bool TokenStream::acceptEnd() {
  if (!isEnd()) {
    // Makes loops of the form while (!acceptEnd()) stop with an error when the script ends inside
    // a block.
    if (atEnd()) fail("missing END");
    return false;
  }
  next();
  return true;
}

Value TokenStream::expression(const std::string& what) {
  const Token& t = peek();
  // Checked first so that the error can say what was wanted, in the caller's words.
  if (t.kind != Token::Number && t.kind != Token::Identifier &&
      !(t.kind == Token::Punct && std::string("(-+~!").find(t.text) != std::string::npos))
    expected(what);
  return ExpressionParser(t_, pos_, undefinedSymbol).parse();
}

int16_t TokenStream::coordinate(const std::string& what) {
  SourcePos at = peek().pos;
  int64_t v = expression(what).v;
  if (v < -32768 || v > 32767) throw CompileError(at, what + " " + std::to_string(v) + " is out of range");
  return int16_t(v);
}

uint16_t TokenStream::word(const std::string& what) {
  // Saved now, because the expression moves the cursor past the number.
  SourcePos at = peek().pos;
  int64_t v = expression(what).v;
  // Signed and unsigned 16-bit values both pass: -1 and 65535 give the same word.
  if (v < -32768 || v > 65535) throw CompileError(at, what + " " + std::to_string(v) + " does not fit in 16 bits");
  return uint16_t(v);
}

uint32_t TokenStream::style(uint32_t start) {
  uint32_t v = start;
  do {
    bool clear = acceptKeyword("NOT");
    // Parses only what binds tighter than '|', leaving each '|' to this loop so that NOT covers a
    // single term. With start 5, "NOT 1 | 2" gives 4, then 6.
    auto term = uint32_t(ExpressionParser(t_, pos_, undefinedSymbol).parse(ExpressionParser::kAboveOr).v);
    v = clear ? v & ~term : v | term;
  } while (acceptPunct("|"));
  return v;
}

const Token& TokenStream::string(const std::string& what) {
  if (!isString()) expected(what);
  return next();
}

std::u16string TokenStream::text(const std::string& what) {
  // Each literal is decoded by itself, so an escape cannot run on into the next: "\x4" "1" is two
  // characters.
  std::u16string s = textValue(string(what));
  while (isString()) s += textValue(next());
  return s;
}

void TokenStream::fail(const std::string& message) const { throw CompileError(peek().pos, message); }

void TokenStream::expected(const std::string& what) const {
  const Token& t = peek();
  if (t.kind == Token::End) fail("expected " + what + " at the end of the input");
  if (t.kind == Token::String) fail("expected " + what + ", found a string");
  fail("expected " + what + ", found '" + t.text + "'");
}

}  // namespace vlm::rc
