/*
 * Turns the preprocessed tokens into resources, one statement at a time. parseScript sets up the
 * stream, the result set and the context that the statement parsers share, then loops until the
 * End token. parseResource reads the name, then picks a parser by the type keyword; a type it does
 * not know goes to parseRawData as the script's own. Each parser takes up the stream where the
 * last one stopped, and an error leaves as a CompileError that ends the whole parse.
 */
#include "ScriptParser.h"


#include "Files.h"
#include "ResourceTypes.h"
#include "ScriptContext.h"
#include "StringLiteral.h"

namespace vlm::rc {

namespace {

// A name or type: a number expression, or a word or string taken as a name.
ResourceKey parseKey(TokenStream& in, const char* what) {
  const Token& t = in.peek();
  // Names carry id 0, because ResourceKey compares id as well: equal names must not differ in it.
  if (t.kind == Token::Identifier) return {false, 0, upperName(in.next().text)};
  if (t.kind == Token::String) {
    std::string name = upperName(narrowValue(in.next()));
    if (name.empty()) in.fail(std::string("empty ") + what);
    return {false, 0, name};
  }
  return ResourceKey::of(in.word(what));
}

void skipNumberStatement(TokenStream& in) { in.number("a number"); }

void parseResource(ScriptContext& ctx) {
  TokenStream& in = ctx.in;
  // Taken before the name is consumed, so that errors such as a duplicate definition point to the
  // start of the statement.
  SourcePos pos = in.peek().pos;
  ResourceKey name = parseKey(in, "resource name");
  if (in.acceptKeyword("DIALOG")) return parseDialog(ctx, name, pos, false);
  if (in.acceptKeyword("DIALOGEX")) return parseDialog(ctx, name, pos, true);
  if (in.acceptKeyword("MENU")) return parseMenu(ctx, name, pos);
  if (in.acceptKeyword("ACCELERATORS")) return parseAccelerators(ctx, name, pos);
  if (in.acceptKeyword("VERSIONINFO")) return parseVersionInfo(ctx, name, pos);
  if (in.acceptKeyword("ICON")) return parseIcon(ctx, name, pos);
  if (in.acceptKeyword("BITMAP")) return parseBitmap(ctx, name, pos);
  if (in.acceptKeyword("CURSOR")) return parseCursor(ctx, name, pos);
  if (in.acceptKeyword("RCDATA")) return parseRawData(ctx, ResourceKey::of(kRcDataType), name, pos);
  // Without this check these words would pass as type names of the script's own and their bodies
  // would be read as raw data. isKeyword does not consume the word, so the error points to it.
  for (const char* unsupported : {"MENUEX", "FONT", "MESSAGETABLE", "TOOLBAR"})
    if (in.isKeyword(unsupported)) in.fail(std::string(unsupported) + " resources are not supported");
  // BEGIN is an identifier too, and parseKey would accept it as a type name.
  if (in.atEnd() || in.isBegin()) in.expected("a resource type after the name " + name.describe());
  ResourceKey type = parseKey(in, "resource type");
  parseRawData(ctx, type, name, pos);
}

}  // namespace

std::vector<uint8_t> ScriptContext::readNamedFile(const Token& literal) {
  std::string name = narrowValue(literal);
  std::string found = locateFile(name, directoryOf(files.path(literal.pos.file)), includeDirs);
  if (found.empty()) throw CompileError(literal.pos, "cannot find file '" + name + "'");
  std::string data = readInputFile(found, literal.pos);
  dependencies.push_back(found);
  return std::vector<uint8_t>(data.begin(), data.end());
}

uint16_t parseLanguage(TokenStream& in) {
  uint16_t primary = in.word("a primary language");
  in.expectPunct(",");
  uint16_t sub = in.word("a sublanguage");
  // The id has 10 bits for the primary language and 6 for the sublanguage: 9, 1 gives 1 << 10 | 9
  // = 0x409. A negative number comes out of word() as a large one, -1 as 65535, and is caught here
  // as well.
  if (primary > 0x3FF || sub > 0x3F) in.fail("language " + std::to_string(primary) + ", " + std::to_string(sub) + " is out of range");
  return uint16_t(sub << 10 | primary);
}

uint16_t parseResourceOptions(ScriptContext& ctx) {
  TokenStream& in = ctx.in;
  // A LANGUAGE option changes only this local copy, so it holds for one resource; the statement at
  // the top level changes ctx.language for all that follow.
  uint16_t language = ctx.language;
  for (;;) {
    // Each round takes one option, so options may come in any order and repeat, the last LANGUAGE
    // winning. The first token that is no option stays in the stream for the caller.
    bool flag = false;
    for (const char* f : {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE", "PURE", "IMPURE", "SHARED",
                          "NONSHARED"})
      flag = flag || in.acceptKeyword(f);
    if (flag) continue;
    if (in.acceptKeyword("LANGUAGE")) language = parseLanguage(in);
    else if (in.acceptKeyword("CHARACTERISTICS") || in.acceptKeyword("VERSION")) skipNumberStatement(in);
    else return language;
  }
}

void parseStringTable(ScriptContext& ctx) {
  TokenStream& in = ctx.in;
  uint16_t language = parseResourceOptions(ctx);
  in.expectBegin();
  while (!in.acceptEnd()) {
    // Each string keeps its own position, as duplicates are reported per string and not per table.
    SourcePos pos = in.peek().pos;
    uint16_t id = in.word("a string id");
    in.optionalComma();
    std::u16string text = in.text("the text of string " + std::to_string(id));
    ctx.out.addString(language, id, std::move(text), pos);
  }
}

void parseRawData(ScriptContext& ctx, const ResourceKey& type, const ResourceKey& name, SourcePos pos) {
  TokenStream& in = ctx.in;
  uint16_t language = parseResourceOptions(ctx);
  std::vector<uint8_t> data;
  // A string right after the options names a file; strings meant as data have to stand inside
  // BEGIN and END.
  if (in.isString()) {
    data = ctx.readNamedFile(in.next());
  } else {
    in.expectBegin();
    while (!in.acceptEnd()) {
      if (in.isString()) {
        const Token& t = in.next();
        if (t.wide) {
          // Low byte first: L"A" adds 41 00. No terminating zero is added to either kind of
          // string, so a script that needs one writes \0.
          for (char16_t c : textValue(t)) data.push_back(uint8_t(c)), data.push_back(uint8_t(c >> 8));
        } else {
          std::string bytes = narrowValue(t);
          data.insert(data.end(), bytes.begin(), bytes.end());
        }
      } else {
        Value v = in.expression("a number or a string");
        // Low byte first, and the L suffix decides the size, not the value: 1 adds 01 00, 1L adds
        // 01 00 00 00, and 0x12345 without L keeps only 45 23.
        for (int i = 0; i < (v.isLong ? 4 : 2); ++i) data.push_back(uint8_t(uint64_t(v.v) >> (8 * i)));
      }
      in.optionalComma();
    }
  }
  ctx.out.add(type, name, language, std::move(data), pos);
}

std::vector<Resource> parseScript(std::vector<Token> tokens, const SourceFiles& files,
                                  const std::vector<std::string>& includeDirs, uint16_t language,
                                  std::vector<std::string>& dependencies) {
  TokenStream in(std::move(tokens));
  ResourceSet out;
  // The context holds references to the stream and the set, so both are declared before it and
  // must outlive it.
  ScriptContext ctx{in, out, files, includeDirs, language, dependencies};
  while (!in.atEnd()) {
    if (in.acceptKeyword("LANGUAGE")) ctx.language = parseLanguage(in);
    else if (in.acceptKeyword("STRINGTABLE")) parseStringTable(ctx);
    else if (in.acceptKeyword("CHARACTERISTICS") || in.acceptKeyword("VERSION")) skipNumberStatement(in);
    else parseResource(ctx);
  }
  return out.finish();
}

}  // namespace vlm::rc
