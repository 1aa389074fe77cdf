// ACCELERATORS statements: "event", id [, VIRTKEY | ASCII] [, NOINVERT]
// [, ALT] [, SHIFT] [, CONTROL], where the event is a character ("a", "^C"
// for Ctrl+C) or a number (a virtual-key code with VIRTKEY).
#include <cctype>

#include "resources/acceltable.h"
#include "ResourceTypes.h"
#include "ScriptContext.h"
#include "StringLiteral.h"

namespace vlm::rc {

namespace {

struct Option {
  const char* keyword;
  uint8_t flag;
};
constexpr Option kOptions[] = {{"VIRTKEY", 0x01}, {"ASCII", 0},     {"NOINVERT", 0x02},
                               {"SHIFT", 0x04},   {"CONTROL", 0x08}, {"ALT", 0x10}};

res::AccelEntry parseEntry(TokenStream& in) {
  res::AccelEntry e;
  bool text = in.isString();
  std::string key;
  SourcePos at = in.peek().pos;
  if (text) {
    key = narrowValue(in.next());
    bool control = key.size() == 2 && key[0] == '^';
    if (key.size() != 1 && !control) throw CompileError(at, "an accelerator's key is one character or ^ and a letter");
    e.key = control ? uint16_t(std::toupper(static_cast<unsigned char>(key[1])) - '@') : uint8_t(key[0]);
  } else {
    e.key = in.word("a key");
  }
  in.expectPunct(",");
  e.cmd = in.word("a command id");
  while (in.acceptPunct(",")) {
    const Option* found = nullptr;
    for (const Option& o : kOptions)
      if (in.isKeyword(o.keyword)) found = &o;
    if (!found) in.expected("VIRTKEY, ASCII, NOINVERT, SHIFT, CONTROL or ALT");
    in.next();
    e.flags |= found->flag;
  }
  // A virtual key named by a letter is the letter's upper case code.
  if (text && (e.flags & 0x01) && key.size() == 1) e.key = uint16_t(std::toupper(static_cast<unsigned char>(key[0])));
  if (!(e.flags & 0x01) && (e.flags & (0x04 | 0x10)))
    throw CompileError(at, "SHIFT and ALT need VIRTKEY");
  return e;
}

}  // namespace

void parseAccelerators(ScriptContext& ctx, const ResourceKey& name, SourcePos pos) {
  uint16_t language = parseResourceOptions(ctx);
  TokenStream& in = ctx.in;
  in.expectBegin();
  std::vector<res::AccelEntry> entries;
  while (!in.acceptEnd()) entries.push_back(parseEntry(in));
  if (entries.empty()) throw CompileError(pos, "an accelerator table needs at least one entry");
  ctx.out.add(ResourceKey::of(kAcceleratorType), name, language, res::encodeAccelerators(entries), pos);
}

}  // namespace vlm::rc
