// The preprocessor of resource scripts: #include, #define (object-like
// macros; function-like ones are recorded but cannot be expanded), #undef,
// #if/#ifdef/#ifndef/#elif/#else/#endif, #error; #pragma is ignored.
// RC_INVOKED is defined. In included C and C++ headers (.h, .hpp, .c, ...)
// only the directives count, as those files hold declarations besides
// their #defines.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Token.h"

namespace vlm::rc {

class Preprocessor {
 public:
  Preprocessor(SourceFiles& files, std::vector<std::string> includeDirs);

  // A definition from the command line ("NAME" or "NAME=value").
  void define(const std::string& definition);

  // The tokens of the script and what it includes, macros expanded, ending
  // with an End token.
  std::vector<Token> run(const std::string& path);

  // Every file read, the script first.
  const std::vector<std::string>& dependencies() const { return dependencies_; }
  const std::vector<std::string>& includeDirs() const { return includeDirs_; }

 private:
  struct Macro {
    std::vector<Token> body;
    bool function = false;
  };
  struct Conditional {
    bool parentActive;
    bool active;
    bool taken;
    bool sawElse;
    SourcePos pos;
  };

  void processFile(const std::string& path, SourcePos from, int depth);
  void directive(std::vector<Token> line, const Token& hash, const std::string& path, int depth);
  void defineMacro(const std::vector<Token>& line);
  bool evaluateCondition(std::vector<Token> line, SourcePos pos);
  void include(const std::vector<Token>& line, const Token& hash, const std::string& path, int depth);
  void expandInto(std::vector<Token>& out, const Token& t, SourcePos at, std::vector<std::string>& active) const;
  bool active() const { return conditionals_.empty() || conditionals_.back().active; }

  SourceFiles& files_;
  std::vector<std::string> includeDirs_;
  std::map<std::string, Macro> macros_;
  std::vector<Conditional> conditionals_;
  std::vector<std::string> dependencies_;
  std::vector<Token> out_;
};

}  // namespace vlm::rc
