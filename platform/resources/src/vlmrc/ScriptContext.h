// What the parsers of the resource statements share: the token stream, the
// resources collected so far, the current language and the search path of
// the files that statements name.
#pragma once

#include <utility>

#include <cstdint>
#include <string>
#include <vector>

#include "ResourceSet.h"
#include "resources/pictures.h"
#include "TokenStream.h"

namespace vlm::rc {

struct ScriptContext {
  TokenStream& in;
  ResourceSet& out;
  const SourceFiles& files;
  const std::vector<std::string>& includeDirs;
  uint16_t language;
  std::vector<std::string>& dependencies;  // files read, for the build

  // The contents of the file a string literal names, looked up next to the
  // script the literal is written in, then on the include path.
  std::vector<uint8_t> readNamedFile(const Token& literal);
};

// After the LANGUAGE keyword: "primary, sub" as a language id.
uint16_t parseLanguage(TokenStream& in);

// The options between a resource's type and its body: memory flags (ignored),
// CHARACTERISTICS and VERSION (ignored) and LANGUAGE; answers the language.
uint16_t parseResourceOptions(ScriptContext& ctx);

// Resource statements, each called after its type keyword.
void parseDialog(ScriptContext& ctx, const ResourceKey& name, SourcePos pos, bool extended);
void parseMenu(ScriptContext& ctx, const ResourceKey& name, SourcePos pos);
void parseAccelerators(ScriptContext& ctx, const ResourceKey& name, SourcePos pos);
void parseVersionInfo(ScriptContext& ctx, const ResourceKey& name, SourcePos pos);
void parseStringTable(ScriptContext& ctx);
// ICON and BITMAP, from a file or drawn in the script.
void parseIcon(ScriptContext& ctx, const ResourceKey& name, SourcePos pos);
void parseBitmap(ScriptContext& ctx, const ResourceKey& name, SourcePos pos);
void parseCursor(ScriptContext& ctx, const ResourceKey& name, SourcePos pos);
// RCDATA and types of the script's own, from a file or inline.
void parseRawData(ScriptContext& ctx, const ResourceKey& type, const ResourceKey& name, SourcePos pos);

// A picture drawn in the script, from BEGIN to END (see pictureparser.cpp).
// `hotSpot` (a cursor's) takes a HOTSPOT x, y statement.
res::Picture parsePicture(ScriptContext& ctx, bool icon, std::pair<int, int>* hotSpot = nullptr);

}  // namespace vlm::rc
