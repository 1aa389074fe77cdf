/*
 * Runs the preprocessor over the script and parses its tokens into resources. The dependency list
 * is filled before parsing because parseScript is handed it too.
 */
#include "Compiler.h"

#include "Preprocessor.h"
#include "ScriptParser.h"

namespace vlm::rc {

CompileResult compileScript(const CompileOptions& options, SourceFiles& files) {
  Preprocessor pre(files, options.includeDirs);
  for (const std::string& d : options.defines) pre.define(d);
  std::vector<Token> tokens = pre.run(options.script);
  CompileResult result;
  result.dependencies = pre.dependencies();
  result.resources = parseScript(std::move(tokens), files, options.includeDirs, options.language, result.dependencies);
  return result;
}

}  // namespace vlm::rc
