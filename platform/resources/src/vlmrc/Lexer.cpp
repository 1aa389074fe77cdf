/*
 * Turns the text of one source file into a flat list of tokens in a single forward pass. run()
 * alternates between skipSpace(), which drops blanks and comments and counts lines, and next(),
 * which reads one token at i_. Tokens carry whether they begin a line and whether space came
 * before them, because the preprocessor finds directives by the first and function-like macros by
 * the second. No End token is added here; a caller that needs one appends it.
 */
#include "Lexer.h"

#include <algorithm>
#include <cctype>

namespace vlm::rc {

namespace {

bool identStart(char c) { return std::isalpha(uint8_t(c)) || c == '_'; }
bool identChar(char c) { return std::isalnum(uint8_t(c)) || c == '_'; }

class Lexer {
 public:
  Lexer(const std::string& text, int file) : s_(text), file_(file) {}

  std::vector<Token> run() {
    std::vector<Token> out;
    if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) i_ = 3;  // a UTF-8 byte order mark some editors write
    bool lineStart = true;
    for (;;) {
      size_t before = i_;
      // Only a line break outside comments counts: a joined line or a break inside a block comment
      // leaves lineStart alone, so a directive can run on across them.
      if (skipSpace()) lineStart = true;
      if (i_ >= s_.size()) break;
      bool space = i_ != before;
      Token t = next();
      t.startsLine = lineStart;
      t.spaceBefore = space;
      // After "#include" a <name> is one token.
      includeLine_ = t.kind == Token::Identifier && t.text == "include" && !out.empty() &&
                     out.back().startsLine && out.back().text == "#";
      lineStart = false;
      out.push_back(std::move(t));
    }
    return out;
  }

 private:
  // Past the end this gives '\0', which is no letter, digit or quote, so lookahead and the
  // identifier and number loops need no bounds check.
  char at(size_t k) const { return k < s_.size() ? s_[k] : '\0'; }

  // Skips blanks, comments and joined lines; answers whether a new line began.
  bool skipSpace() {
    bool newline = false;
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == '\n') {
        newline = true, ++line_, ++i_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++i_;
      } else if (c == '\\' && (at(i_ + 1) == '\n' || (at(i_ + 1) == '\r' && at(i_ + 2) == '\n'))) {
        i_ += at(i_ + 1) == '\n' ? 2 : 3;
        ++line_;
      } else if (c == '/' && at(i_ + 1) == '/') {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      } else if (c == '/' && at(i_ + 1) == '*') {
        // Kept for the error, since line_ has moved to the end of the file by the time a missing
        // end is noticed.
        SourcePos start{file_, line_};
        i_ += 2;
        while (i_ < s_.size() && !(s_[i_] == '*' && at(i_ + 1) == '/')) {
          if (s_[i_] == '\n') ++line_;
          ++i_;
        }
        if (i_ >= s_.size()) throw CompileError(start, "unterminated comment");
        i_ += 2;
      } else {
        break;
      }
    }
    return newline;
  }

  Token next() {
    Token t;
    t.pos = {file_, line_};
    char c = s_[i_];
    if (c == '<' && includeLine_) {
      readAngleName(t);
    } else if ((c == 'L' || c == 'l') && at(i_ + 1) == '"') {
      // This case has to come before the identifier case, as L can also start a name. Only the
      // prefix is skipped here; readString() skips the quote.
      ++i_;
      t.wide = true;
      readString(t);
    } else if (c == '"') {
      readString(t);
    } else if (identStart(c)) {
      t.kind = Token::Identifier;
      size_t b = i_;
      while (identChar(at(i_))) ++i_;
      t.text = s_.substr(b, i_ - b);
    } else if (std::isdigit(uint8_t(c))) {
      t.kind = Token::Number;
      size_t b = i_;
      while (std::isalnum(uint8_t(at(i_)))) ++i_;
      t.text = s_.substr(b, i_ - b);
    } else {
      t.kind = Token::Punct;
      // Pairs are tried before single characters; otherwise << would become two '<' tokens and an
      // expression would fail on the second.
      static const char* const pairs[] = {"==", "!=", "<=", ">=", "&&", "||", "<<", ">>", "##"};
      for (const char* p : pairs)
        if (c == p[0] && at(i_ + 1) == p[1]) {
          t.text = p;
          i_ += 2;
          return t;
        }
      if (c == '\'') {
        readCharLiteral(t);
        return t;
      }
      t.text = std::string(1, c);
      ++i_;
    }
    return t;
  }

  // Character literals only occur in the C parts of included headers, which
  // are skipped; they are kept whole so their quotes do not confuse the lexer.
  void readCharLiteral(Token& t) {
    size_t b = i_++;
    while (i_ < s_.size() && s_[i_] != '\'' && s_[i_] != '\n') i_ += s_[i_] == '\\' ? 2 : 1;
    if (at(i_) == '\'') ++i_;
    // A backslash as the last character moves i_ one past the end, so the length is cut to the
    // text.
    t.text = s_.substr(b, std::min(i_, s_.size()) - b);
  }

  // Gives a String token like a quoted name, so #include handles both forms alike: <a/b.h> yields
  // a/b.h.
  void readAngleName(Token& t) {
    t.kind = Token::String;
    size_t e = s_.find_first_of(">\n", i_);
    if (e == std::string::npos || s_[e] != '>') throw CompileError(t.pos, "missing '>' after the include name");
    t.text = s_.substr(i_ + 1, e - i_ - 1);
    i_ = e + 1;
  }

  // The text between the quotes; "" stands for one quote, a backslash keeps
  // the character after it (escapes are decoded where the string is used).
  void readString(Token& t) {
    t.kind = Token::String;
    ++i_;
    for (;;) {
      if (i_ >= s_.size() || s_[i_] == '\n') throw CompileError(t.pos, "unterminated string");
      char c = s_[i_];
      if (c == '"') {
        if (at(i_ + 1) == '"') {
          t.text += "\"\"";
          i_ += 2;
          continue;
        }
        ++i_;
        return;
      }
      if (c == '\\' && i_ + 1 < s_.size() && s_[i_ + 1] != '\n') {
        t.text += s_.substr(i_, 2);
        i_ += 2;
        continue;
      }
      t.text += c;
      ++i_;
    }
  }

  const std::string& s_;
  int file_;
  size_t i_ = 0;
  int line_ = 1;
  bool includeLine_ = false;
};

}  // namespace

std::vector<Token> tokenize(const std::string& text, int file) { return Lexer(text, file).run(); }

}  // namespace vlm::rc
