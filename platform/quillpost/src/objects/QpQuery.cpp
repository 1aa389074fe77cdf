// Parsing and evaluating the client's queries.
#include "QpQuery.h"

#include <cctype>
#include <functional>
#include <vector>

#include "kernel/asciicase.h"

namespace vlm::qp {
namespace {

// The kind keeps a quoted "OR", which is Text, apart from the operator OR, which is a Word.
struct Token {
  enum Kind { Word, Text, Open, Close, Equal, End } kind;
  std::string text;
};

bool tokenize(const std::string& s, std::vector<Token>& out, std::string& why) {
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    // The character tests need an unsigned value; a negative char, as in UTF-8 text, would be
    // undefined behaviour.
    if (isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '(' || c == ')' || c == '=') {
      out.push_back({c == '(' ? Token::Open : c == ')' ? Token::Close : Token::Equal, std::string(1, c)});
      ++i;
    } else if (c == '"') {
      // There is no escape, so a quoted text cannot contain a quote itself. Two quotes in a row
      // give an empty Text token.
      size_t end = s.find('"', i + 1);
      if (end == std::string::npos) {
        why = "a quoted text has no end";
        return false;
      }
      out.push_back({Token::Text, s.substr(i + 1, end - i - 1)});
      i = end + 1;
    } else if (isalnum(static_cast<unsigned char>(c)) || c == '_') {
      // Words hold letters, digits and underscores but no dots, so a class name has to be quoted.
      size_t start = i;
      while (i < s.size() && (isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
      out.push_back({Token::Word, s.substr(start, i - start)});
    } else {
      why = std::string("unexpected character '") + c + "'";
      return false;
    }
  }
  // The parser looks at the current token without a bounds check and relies on this last one,
  // which it never steps past.
  out.push_back({Token::End, ""});
  return true;
}

bool wordIs(const Token& t, const char* word) {
  return t.kind == Token::Word && vlm::equalsNoCase(t.text, word);
}

using Test = std::function<bool(const QueryFacts&)>;

// Wraps the finished test, so that callers see just the Query interface and not the closures it is
// built from.
class FunctionQuery : public Query {
 public:
  explicit FunctionQuery(Test test) : test_(std::move(test)) {}
  bool matches(const QueryFacts& facts) const override { return test_(facts); }

 private:
  Test test_;
};

// Recursive descent with one method for each level of precedence: NOT binds closest, then AND,
// then OR. READ OR TASK AND HIDDEN is therefore read as READ OR (TASK AND HIDDEN). Each method
// leaves pos_ on the first token it did not use.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}
  bool parse(Test& out, std::string& why) {
    // The whole text must be used up: in READ TASK the first word parses, but TASK is left over
    // and is reported as unexpected.
    if (!parseOr(out) || t_[pos_].kind != Token::End) {
      why = why_.empty() ? "unexpected \"" + t_[pos_].text + "\"" : why_;
      return false;
    }
    return true;
  }

 private:
  bool fail(const std::string& why) {
    // The first reason is kept, since it is the one nearest the mistake.
    if (why_.empty()) why_ = why;
    return false;
  }
  bool parseOr(Test& out) {
    if (!parseAnd(out)) return false;
    while (wordIs(t_[pos_], "OR")) {
      ++pos_;
      Test right;
      if (!parseAnd(right)) return false;
      // Copies the test built so far into the new one before `out` is replaced, so it cannot refer
      // to itself. A OR B OR C grows to the left, as (A OR B) OR C.
      out = [l = out, right](const QueryFacts& f) { return l(f) || right(f); };
    }
    return true;
  }
  bool parseAnd(Test& out) {
    if (!parseNot(out)) return false;
    while (wordIs(t_[pos_], "AND")) {
      ++pos_;
      Test right;
      if (!parseNot(right)) return false;
      out = [l = out, right](const QueryFacts& f) { return l(f) && right(f); };
    }
    return true;
  }
  bool parseNot(Test& out) {
    const Token& t = t_[pos_];
    if (wordIs(t, "NOT")) {
      ++pos_;
      Test inner;
      // Calls itself, so NOT NOT READ is accepted, and NOT READ AND TASK negates READ alone.
      if (!parseNot(inner)) return false;
      out = [inner](const QueryFacts& f) { return !inner(f); };
      return true;
    }
    if (t.kind == Token::Open) {
      ++pos_;
      if (!parseOr(out)) return false;
      if (t_[pos_].kind != Token::Close) return fail("a \"(\" is not closed");
      ++pos_;
      return true;
    }
    return parseTest(out);
  }
  bool parseTest(Test& out) {
    const Token& t = t_[pos_];
    if (t.kind != Token::Word) return fail("a test is missing");
    static const std::vector<std::pair<const char*, bool QueryFacts::*>> flags = {
        {"READ", &QueryFacts::read},         {"OPENED", &QueryFacts::opened},
        {"HIDDEN", &QueryFacts::hidden},     {"TASK", &QueryFacts::task},
        {"ACCEPTED", &QueryFacts::accepted}, {"COMPLETED", &QueryFacts::completed}};
    for (const auto& [name, member] : flags) {
      if (wordIs(t, name)) {
        ++pos_;
        // The member pointer is copied under its own name because a structured binding cannot be
        // captured directly in C++17.
        out = [member = member](const QueryFacts& f) { return f.*member; };
        return true;
      }
    }
    if (wordIs(t, "BOX_TYPE")) {
      ++pos_;
      if (t_[pos_].kind != Token::Equal) return fail("BOX_TYPE needs \"=\"");
      // Stepping on is within bounds: the token just checked was "=", so at least the End token
      // follows it.
      const Token& v = t_[++pos_];
      long box = 0;
      // The names stand for the numbers facts are compared with, so BOX_TYPE = 2 and BOX_TYPE =
      // OUTGOING are the same test.
      if (wordIs(v, "INCOMING")) box = 1;
      else if (wordIs(v, "OUTGOING")) box = 2;
      else if (wordIs(v, "DRAFT")) box = 3;
      else if (v.kind == Token::Word && !v.text.empty() && isdigit(static_cast<unsigned char>(v.text[0])))
        box = std::atol(v.text.c_str());
      else return fail("unknown box type \"" + v.text + "\"");
      ++pos_;
      out = [box](const QueryFacts& f) { return f.boxType == box; };
      return true;
    }
    std::string QueryFacts::*field = nullptr;
    if (wordIs(t, "CLASS_NAME")) field = &QueryFacts::className;
    else if (wordIs(t, "SUBJECT")) field = &QueryFacts::subject;
    else return fail("unknown test \"" + t.text + "\"");
    ++pos_;
    bool matches = wordIs(t_[pos_], "MATCHES");
    if (!matches && t_[pos_].kind != Token::Equal) return fail("\"=\" or MATCHES expected");
    const Token& v = t_[++pos_];
    if (v.kind != Token::Text) return fail("a quoted text expected");
    ++pos_;
    // SUBJECT MATCHES "report" becomes the pattern "*report*" and finds "Weekly report 3", whereas
    // SUBJECT = "report" needs the whole subject to be that word.
    std::string value = v.text;
    if (matches)
      out = [field, pattern = "*" + value + "*"](const QueryFacts& f) { return vlm::wildcardMatch(pattern, f.*field); };
    else
      out = [field, value](const QueryFacts& f) { return vlm::equalsNoCase(f.*field, value); };
    return true;
  }

  std::vector<Token> t_;
  size_t pos_ = 0;
  std::string why_;
};

}  // namespace

// An empty text is no query either: it yields just the End token, and the parser reports a missing
// test.
std::unique_ptr<Query> Query::parse(const std::string& text, std::string& why) {
  std::vector<Token> tokens;
  if (!tokenize(text, tokens, why)) return nullptr;
  Test test;
  if (!Parser(std::move(tokens)).parse(test, why)) return nullptr;
  return std::make_unique<FunctionQuery>(std::move(test));
}

}  // namespace vlm::qp
