/*
 * Expands a script and the headers it includes into one list of tokens closed by an End token.
 * processFile() walks a file's tokens, hands lines that start with '#' to directive() and sends a
 * script's other tokens, macros expanded, to out_; an #include calls processFile() again one level
 * deeper. The macros, the stack of open conditionals and the output are shared by these nested
 * calls, so a name defined in a header counts in what follows it. define() has to be called before
 * run() to affect its result.
 */
#include "Preprocessor.h"

#include <algorithm>
#include <filesystem>

#include "Expression.h"
#include "Files.h"
#include "Lexer.h"

namespace vlm::rc {

namespace {

constexpr int kMaxIncludeDepth = 32;

// Files with these extensions, in upper or lower case, take part with their directives only:
// processFile() drops their other tokens, so C declarations stay out of the output.
bool isHeaderFile(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".h" || ext == ".hh" || ext == ".hpp" || ext == ".hxx" || ext == ".c" || ext == ".cc" ||
         ext == ".cpp" || ext == ".cxx";
}

std::vector<Token> withEnd(std::vector<Token> line, SourcePos pos) {
  Token end;
  end.pos = pos;
  line.push_back(end);
  return line;
}

}  // namespace

Preprocessor::Preprocessor(SourceFiles& files, std::vector<std::string> includeDirs)
    : files_(files), includeDirs_(std::move(includeDirs)) {
  define("RC_INVOKED=1");
}

// Splits at the first '=': "A=1=2" gives A the body 1=2, "A" alone gives 1 and "A=" an empty body.
// The file number -1 does not reach the output, because expandInto() replaces the positions of
// body tokens.
void Preprocessor::define(const std::string& definition) {
  size_t eq = definition.find('=');
  std::string name = definition.substr(0, eq);
  std::string value = eq == std::string::npos ? "1" : definition.substr(eq + 1);
  Macro m;
  m.body = tokenize(value, -1);
  macros_[name] = std::move(m);
}

std::vector<Token> Preprocessor::run(const std::string& path) {
  out_.clear();
  processFile(path, SourcePos{}, 0);
  Token end;
  end.pos = out_.empty() ? SourcePos{0, 1} : out_.back().pos;
  out_.push_back(end);
  return std::move(out_);
}

void Preprocessor::processFile(const std::string& path, SourcePos from, int depth) {
  // Depth 0 is the script itself. The limit also ends the recursion when a file keeps including
  // itself.
  if (depth > kMaxIncludeDepth) throw CompileError(from, "#include nested too deeply");
  std::string text = readInputFile(path, from);
  int file = files_.add(path);
  if (std::find(dependencies_.begin(), dependencies_.end(), path) == dependencies_.end())
    dependencies_.push_back(path);
  std::vector<Token> tokens = tokenize(text, file);
  bool header = isHeaderFile(path);
  size_t outerConditionals = conditionals_.size();
  for (size_t i = 0; i < tokens.size();) {
    const Token& t = tokens[i];
    if (t.startsLine && t.isPunct("#")) {
      size_t end = i + 1;
      while (end < tokens.size() && !tokens[end].startsLine) ++end;
      directive(std::vector<Token>(tokens.begin() + long(i) + 1, tokens.begin() + long(end)), t, path, depth);
      i = end;
      continue;
    }
    if (active() && !header) {
      auto m = macros_.find(t.text);
      if (t.kind == Token::Identifier && m != macros_.end() && m->second.function)
        throw CompileError(t.pos, "function-like macro '" + t.text + "' cannot be used in a resource script");
      std::vector<std::string> expanding;
      expandInto(out_, t, t.pos, expanding);
    }
    ++i;
  }
  // An #if left open at the end of its file is an error, even when the including file could still
  // close it; the innermost one is reported.
  if (conditionals_.size() != outerConditionals)
    throw CompileError(conditionals_.back().pos, "#if without #endif");
}

// Replaces a macro by its body, recursively. The names being replaced are held in expanding, so
// with A defined as B and B as A, using A gives A again instead of endless recursion. The tokens
// get the position of the use, so errors point there and not at the #define.
void Preprocessor::expandInto(std::vector<Token>& out, const Token& t, SourcePos at,
                              std::vector<std::string>& expanding) const {
  if (t.kind == Token::Identifier) {
    auto m = macros_.find(t.text);
    if (m != macros_.end() && !m->second.function &&
        std::find(expanding.begin(), expanding.end(), t.text) == expanding.end()) {
      expanding.push_back(t.text);
      for (const Token& b : m->second.body) expandInto(out, b, at, expanding);
      expanding.pop_back();
      return;
    }
  }
  Token copy = t;
  copy.pos = at;
  out.push_back(std::move(copy));
}

void Preprocessor::directive(std::vector<Token> line, const Token& hash, const std::string& path, int depth) {
  if (line.empty()) return;  // a lone '#'
  const Token& name = line[0];
  const std::string& d = name.text;
  if (d == "if" || d == "ifdef" || d == "ifndef") {
    bool parent = active();
    bool value = false;
    // In a skipped part the condition is not evaluated, so an invalid one raises no error; the
    // entry is still pushed to match its #endif.
    if (parent) {
      if (d == "if") {
        value = evaluateCondition(std::vector<Token>(line.begin() + 1, line.end()), name.pos);
      } else {
        if (line.size() < 2 || line[1].kind != Token::Identifier)
          throw CompileError(name.pos, "#" + d + " needs a macro name");
        value = macros_.count(line[1].text) == (d == "ifdef" ? 1u : 0u);
      }
    }
    conditionals_.push_back({parent, parent && value, parent && value, false, name.pos});
    return;
  }
  if (d == "elif" || d == "else" || d == "endif") {
    if (conditionals_.empty()) throw CompileError(name.pos, "#" + d + " without #if");
    Conditional& c = conditionals_.back();
    if (d == "endif") {
      conditionals_.pop_back();
      return;
    }
    if (c.sawElse) throw CompileError(name.pos, "#" + d + " after #else");
    if (d == "else") {
      c.sawElse = true;
      c.active = c.parentActive && !c.taken;
    } else {
      // Once a branch has been taken, && keeps later conditions from being evaluated. For #if 0,
      // #elif 1, #else, the #elif sets active and taken, so the #else stays off.
      c.active = c.parentActive && !c.taken &&
                 evaluateCondition(std::vector<Token>(line.begin() + 1, line.end()), name.pos);
    }
    c.taken = c.taken || c.active;
    return;
  }
  // Has to come after the conditionals, which are tracked in skipped parts as well so that nested
  // #if and #endif pair up.
  if (!active()) return;
  if (d == "define") {
    defineMacro(line);
  } else if (d == "undef") {
    if (line.size() < 2) throw CompileError(name.pos, "#undef needs a macro name");
    macros_.erase(line[1].text);
  } else if (d == "include") {
    include(line, hash, path, depth);
  } else if (d == "error") {
    std::string text;
    for (size_t i = 1; i < line.size(); ++i) text += (i > 1 ? " " : "") + line[i].text;
    throw CompileError(name.pos, "#error " + text);
  } else if (d == "pragma" || d == "line") {
    // code pages and line numbers of other tools: nothing to do
  } else {
    throw CompileError(name.pos, "unknown directive '#" + d + "'");
  }
}

void Preprocessor::defineMacro(const std::vector<Token>& line) {
  if (line.size() < 2 || line[1].kind != Token::Identifier)
    throw CompileError(line[0].pos, "#define needs a macro name");
  Macro m;
  size_t bodyStart = 2;
  // Only a '(' directly after the name starts a parameter list: F(x) is function-like, while F (1)
  // is a plain macro with the body (1).
  if (line.size() > 2 && line[2].isPunct("(") && !line[2].spaceBefore) {
    m.function = true;
    while (bodyStart < line.size() && !line[bodyStart].isPunct(")")) ++bodyStart;
    ++bodyStart;
  }
  if (bodyStart < line.size()) m.body.assign(line.begin() + long(bodyStart), line.end());
  macros_[line[1].text] = std::move(m);
}

bool Preprocessor::evaluateCondition(std::vector<Token> line, SourcePos pos) {
  // "defined X" and "defined(X)" first, then macros, then any other name is 0.
  std::vector<Token> resolved;
  for (size_t i = 0; i < line.size(); ++i) {
    // Handled before expansion, which would replace the name by its value. For defined(X) at i =
    // 0, n is 2 and i becomes 3, the closing parenthesis, which ++i then passes.
    if (line[i].is(Token::Identifier, "defined")) {
      bool paren = i + 1 < line.size() && line[i + 1].isPunct("(");
      size_t n = i + (paren ? 2 : 1);
      if (n >= line.size() || line[n].kind != Token::Identifier)
        throw CompileError(line[i].pos, "'defined' needs a macro name");
      Token v;
      v.kind = Token::Number;
      v.pos = line[i].pos;
      v.text.assign(1, macros_.count(line[n].text) ? '1' : '0');
      resolved.push_back(v);
      i = n + (paren ? 1 : 0);
      continue;
    }
    std::vector<std::string> expanding;
    expandInto(resolved, line[i], line[i].pos, expanding);
  }
  if (resolved.empty()) throw CompileError(pos, "#if needs an expression");
  resolved = withEnd(std::move(resolved), pos);
  size_t at = 0;
  ExpressionParser parser(resolved, at, [](const Token&) { return Value{}; });
  Value v = parser.parse();
  // parse() stops at the first token it cannot use, so in "1 2" the 2 is caught here.
  if (resolved[at].kind != Token::End) throw CompileError(resolved[at].pos, "unexpected '" + resolved[at].text + "' in #if");
  return v.v != 0;
}

// The name must be written out, as macros are not expanded here. Quotes and <> are searched alike:
// first beside the including file, then in includeDirs_.
void Preprocessor::include(const std::vector<Token>& line, const Token& hash, const std::string& path, int depth) {
  if (line.size() < 2 || line[1].kind != Token::String)
    throw CompileError(hash.pos, "#include needs a file name in quotes or <>");
  // The name is taken as written: backslashes separate directories here.
  const std::string& name = line[1].text;
  std::string found = locateFile(name, directoryOf(path), includeDirs_);
  if (found.empty()) throw CompileError(hash.pos, "cannot find include file '" + name + "'");
  processFile(found, hash.pos, depth + 1);
}

}  // namespace vlm::rc
