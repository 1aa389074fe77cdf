// MENU statements: MENUITEM, MENUITEM SEPARATOR and POPUP, nested.
#include "resources/menutemplate.h"
#include "resources/styles.h"
#include "ResourceTypes.h"
#include "ScriptContext.h"

namespace vlm::rc {

namespace {

using res::MenuItem;

// Depth counts from 0 for the outermost block, so 17 nested blocks are accepted and the next is
// refused. This also bounds the recursion of parseItems().
constexpr int kMaxMenuDepth = 16;

struct ItemOption {
  const char* keyword;
  uint16_t flag;
};
constexpr ItemOption kOptions[] = {{"CHECKED", MF_CHECKED},           {"GRAYED", MF_GRAYED},
                                   {"INACTIVE", MF_DISABLED},         {"HELP", MF_HELP},
                                   {"MENUBARBREAK", MF_MENUBARBREAK}, {"MENUBREAK", MF_MENUBREAK}};

// Options after an item, each after a comma or a blank.
uint16_t itemOptions(TokenStream& in) {
  uint16_t flags = 0;
  for (;;) {
    // The comma is only looked past until an option is known to follow. ", GRAYED CHECKED" gives
    // both flags, while a comma before anything else is an error.
    size_t ahead = in.peek().isPunct(",") ? 1 : 0;
    const ItemOption* found = nullptr;
    for (const ItemOption& o : kOptions)
      if (in.isKeyword(o.keyword, ahead)) found = &o;
    if (!found) {
      if (ahead) in.next(), in.expected("a menu item option");
      return flags;
    }
    if (ahead) in.next();
    in.next();
    flags |= found->flag;
  }
}

std::vector<MenuItem> parseItems(TokenStream& in, int depth) {
  if (depth > kMaxMenuDepth) in.fail("menus nested too deeply");
  std::vector<MenuItem> items;
  in.expectBegin();
  SourcePos begin = in.peek().pos;
  while (!in.acceptEnd()) {
    MenuItem item;
    if (in.acceptKeyword("MENUITEM")) {
      // A separator takes neither text nor id and is stored as an item left at its defaults.
      if (!in.acceptKeyword("SEPARATOR")) {
        item.text = in.text("the item text");
        in.expectPunct(",");
        item.id = in.word("a command id");
        item.flags = itemOptions(in);
      }
    } else if (in.acceptKeyword("POPUP")) {
      item.popup = true;
      item.text = in.text("the pop-up text");
      item.flags = itemOptions(in);
      item.children = parseItems(in, depth + 1);
    } else {
      // This call has to throw: no token has been consumed, so the loop would otherwise add items
      // without end.
      in.expected("MENUITEM or POPUP");
    }
    items.push_back(std::move(item));
  }
  if (items.empty()) throw CompileError(begin, "a menu needs at least one item");
  return items;
}

}  // namespace

// Options come before the block, so they are read first. The item tree is complete before add() is
// called, so a menu with an error adds nothing.
void parseMenu(ScriptContext& ctx, const ResourceKey& name, SourcePos pos) {
  uint16_t language = parseResourceOptions(ctx);
  std::vector<MenuItem> items = parseItems(ctx.in, 0);
  ctx.out.add(ResourceKey::of(kMenuType), name, language, res::encodeMenu(items), pos);
}

}  // namespace vlm::rc
