// DIALOG and DIALOGEX statements and their controls.
#include <strings.h>

#include "kernel/utf.h"
#include "resources/dialogtemplate.h"
#include "resources/styles.h"
#include "ResourceTypes.h"
#include "ScriptContext.h"
#include "StringLiteral.h"

namespace vlm::rc {

namespace {

using res::DialogControl;
using res::DialogTemplate;
using res::NameOrOrdinal;

constexpr uint32_t kDefaultDialogStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;
// Included in the style of each keyword control and passed to in.style for CONTROL, so a script
// need not name these two.
constexpr uint32_t kControlBase = WS_CHILD | WS_VISIBLE;

// Which operands a statement takes: Text has a text before the id, NoText starts with the id, and
// Icon has a text but may leave out its size.
enum class Args { Text, NoText, Icon };

// The control statements with their class and the style they imply.
struct ControlKind {
  const char* keyword;
  uint16_t atom;
  uint32_t style;
  Args args;
};
// parseControl is driven by this table, so a statement with one of these operand forms needs just
// a row here. The style column holds what is added to kControlBase.
constexpr ControlKind kControls[] = {
    {"LTEXT", res::kStaticAtom, SS_LEFT | WS_GROUP, Args::Text},
    {"RTEXT", res::kStaticAtom, SS_RIGHT | WS_GROUP, Args::Text},
    {"CTEXT", res::kStaticAtom, SS_CENTER | WS_GROUP, Args::Text},
    {"ICON", res::kStaticAtom, SS_ICON, Args::Icon},
    {"PUSHBUTTON", res::kButtonAtom, BS_PUSHBUTTON | WS_TABSTOP, Args::Text},
    {"DEFPUSHBUTTON", res::kButtonAtom, BS_DEFPUSHBUTTON | WS_TABSTOP, Args::Text},
    {"PUSHBOX", res::kButtonAtom, BS_PUSHBOX | WS_TABSTOP, Args::Text},
    {"CHECKBOX", res::kButtonAtom, BS_CHECKBOX | WS_TABSTOP, Args::Text},
    {"AUTOCHECKBOX", res::kButtonAtom, BS_AUTOCHECKBOX | WS_TABSTOP, Args::Text},
    {"STATE3", res::kButtonAtom, BS_3STATE | WS_TABSTOP, Args::Text},
    {"AUTO3STATE", res::kButtonAtom, BS_AUTO3STATE | WS_TABSTOP, Args::Text},
    {"RADIOBUTTON", res::kButtonAtom, BS_RADIOBUTTON | WS_TABSTOP, Args::Text},
    {"AUTORADIOBUTTON", res::kButtonAtom, BS_AUTORADIOBUTTON | WS_TABSTOP, Args::Text},
    {"GROUPBOX", res::kButtonAtom, BS_GROUPBOX, Args::Text},
    {"EDITTEXT", res::kEditAtom, ES_LEFT | WS_BORDER | WS_TABSTOP, Args::NoText},
    {"LISTBOX", res::kListBoxAtom, LBS_NOTIFY | WS_BORDER, Args::NoText},
    {"COMBOBOX", res::kComboBoxAtom, CBS_SIMPLE | WS_TABSTOP, Args::NoText},
    {"SCROLLBAR", res::kScrollBarAtom, SBS_HORZ, Args::NoText},
};

struct NamedClass {
  const char* name;
  uint16_t atom;
};
constexpr NamedClass kClasses[] = {{"BUTTON", res::kButtonAtom},       {"EDIT", res::kEditAtom},
                                   {"STATIC", res::kStaticAtom},       {"LISTBOX", res::kListBoxAtom},
                                   {"SCROLLBAR", res::kScrollBarAtom}, {"COMBOBOX", res::kComboBoxAtom}};

// A control's text: a string, a name (an icon's), or a resource number.
NameOrOrdinal controlText(TokenStream& in) {
  // The order of the tests decides the meaning: a quoted text is kept as written, a bare
  // identifier is upper-cased as a resource name, and what remains must be a number.
  if (in.isString()) return NameOrOrdinal::ofName(in.text("the control text"));
  if (in.peek().kind == Token::Identifier) return NameOrOrdinal::ofName(vlm::utf8ToUtf16(upperName(in.next().text)));
  return NameOrOrdinal::ofOrdinal(in.word("the control text"));
}

// The class of a CONTROL: the predefined classes by their atoms, other
// classes by name.
NameOrOrdinal controlClass(TokenStream& in) {
  // Neither a string nor an identifier, so the class is given directly by its atom.
  if (!in.isString() && in.peek().kind != Token::Identifier) return NameOrOrdinal::ofOrdinal(in.word("a control class"));
  const Token& t = in.next();
  std::string name = t.kind == Token::String ? narrowValue(t) : t.text;
  // Case is ignored, so "button" and BUTTON both give the button atom. A class not in the table
  // keeps its spelling, unlike the names in controlText, which are upper-cased.
  for (const NamedClass& c : kClasses)
    if (strcasecmp(c.name, name.c_str()) == 0) return NameOrOrdinal::ofOrdinal(c.atom);
  return NameOrOrdinal::ofName(vlm::utf8ToUtf16(name));
}

// A menu or class of the dialog: a number, or a name.
NameOrOrdinal nameOrNumber(TokenStream& in, const char* what) {
  // Follows the same rules as controlText; what only supplies the wording for errors.
  if (in.isString()) return NameOrOrdinal::ofName(in.text(what));
  if (in.peek().kind == Token::Identifier) return NameOrOrdinal::ofName(vlm::utf8ToUtf16(upperName(in.next().text)));
  return NameOrOrdinal::ofOrdinal(in.word(what));
}

void rectangle(TokenStream& in, int16_t& x, int16_t& y, int16_t& cx, int16_t& cy) {
  // The commas are mandatory, so all four values must be given.
  x = in.coordinate("x");
  in.expectPunct(",");
  y = in.coordinate("y");
  in.expectPunct(",");
  cx = in.coordinate("width");
  in.expectPunct(",");
  cy = in.coordinate("height");
}

uint32_t controlId(TokenStream& in, bool extended) {
  // The extended template stores a control id in 32 bits, the plain one in 16, hence the two ways
  // of reading it.
  return extended ? in.number("a control id") : in.word("a control id");
}

// The optional trailing ", style, exstyle[, help id]" of a control.
void trailingStyles(TokenStream& in, DialogControl& c, bool extended, bool withStyle) {
  // These operands are positional: an extended style can't be given without the style before it.
  // CONTROL passes withStyle as false because its style came earlier, so its first trailing
  // operand is the extended style. For a keyword control the implied style is passed to in.style
  // along with the script's own.
  if (withStyle && in.acceptPunct(",")) c.style = in.style(c.style);
  if (in.acceptPunct(",")) c.exStyle = in.style(0);
  if (extended && in.acceptPunct(",")) c.helpId = in.number("a help id");
}

DialogControl parseControl(TokenStream& in, bool extended) {
  DialogControl c;
  // The generic form names its class and style explicitly, and both come before the rectangle.
  if (in.acceptKeyword("CONTROL")) {
    c.title = controlText(in);
    in.expectPunct(",");
    c.id = controlId(in, extended);
    in.expectPunct(",");
    c.windowClass = controlClass(in);
    in.expectPunct(",");
    c.style = in.style(kControlBase);
    in.expectPunct(",");
    rectangle(in, c.x, c.y, c.cx, c.cy);
    trailingStyles(in, c, extended, false);
    return c;
  }
  const ControlKind* kind = nullptr;
  for (const ControlKind& k : kControls)
    if (in.isKeyword(k.keyword)) kind = &k;
  // in.expected has to leave by throwing, since kind is dereferenced from here on.
  if (!kind) in.expected("a control statement");
  in.next();
  c.windowClass = NameOrOrdinal::ofOrdinal(kind->atom);
  c.style = kControlBase | kind->style;
  if (kind->args != Args::NoText) {
    c.title = controlText(in);
    in.expectPunct(",");
  }
  c.id = controlId(in, extended);
  in.expectPunct(",");
  // An icon may end after its position; cx and cy then keep their initial values. A comma after y
  // commits the script to both width and height, and styles can follow only after those.
  if (kind->args == Args::Icon) {
    c.x = in.coordinate("x");
    in.expectPunct(",");
    c.y = in.coordinate("y");
    if (!in.acceptPunct(",")) return c;
    c.cx = in.coordinate("width");
    in.expectPunct(",");
    c.cy = in.coordinate("height");
  } else {
    rectangle(in, c.x, c.y, c.cx, c.cy);
  }
  trailingStyles(in, c, extended, true);
  return c;
}

}  // namespace

void parseDialog(ScriptContext& ctx, const ResourceKey& name, SourcePos pos, bool extended) {
  TokenStream& in = ctx.in;
  DialogTemplate d;
  d.extended = extended;
  // Resource options stand between the keyword and the rectangle, so they must be read first.
  uint16_t language = parseResourceOptions(ctx);
  rectangle(in, d.x, d.y, d.cx, d.cy);
  // Accepted only for the extended form; in a plain dialog a comma here ends up as an error at
  // expectBegin.
  if (extended && in.acceptPunct(",")) d.helpId = in.number("a help id");
  bool hasStyle = false, hasCaption = false, hasFont = false;
  uint32_t style = 0;
  // The statements may come in any order. When one is repeated, the later value replaces the
  // earlier one, and the first token that fits none of them ends the list.
  for (;;) {
    if (in.acceptKeyword("STYLE")) {
      // Kept apart from d.style, so that a STYLE after CAPTION or FONT cannot wipe out the flags
      // those add.
      style = in.style(0), hasStyle = true;
    } else if (in.acceptKeyword("EXSTYLE")) {
      d.exStyle = in.style(0);
    } else if (in.acceptKeyword("CAPTION")) {
      d.title = in.text("the caption"), hasCaption = true;
    } else if (in.acceptKeyword("FONT")) {
      d.pointSize = in.word("a point size");
      in.expectPunct(",");
      d.faceName = in.text("a font name");
      // Weight, italic and character set belong to the extended form; each can be given only if
      // the ones before it are.
      if (extended && in.acceptPunct(",")) {
        d.weight = in.word("a font weight");
        if (in.acceptPunct(",")) d.italic = uint8_t(in.number("the italic flag"));
        if (in.acceptPunct(",")) d.charset = uint8_t(in.number("a character set"));
      }
      hasFont = true;
    } else if (in.acceptKeyword("CLASS")) {
      d.windowClass = nameOrNumber(in, "a window class");
    } else if (in.acceptKeyword("MENU")) {
      d.menu = nameOrNumber(in, "a menu");
    } else if (in.acceptKeyword("LANGUAGE")) {
      // Overrides a language obtained from the resource options.
      language = parseLanguage(in);
    } else if (in.acceptKeyword("CHARACTERISTICS") || in.acceptKeyword("VERSION")) {
      // The number is read so that parsing can go on, and then dropped.
      in.number("a number");
    } else {
      break;
    }
  }
  // Without STYLE a dialog is a bordered pop-up with a system menu; a
  // caption brings the caption bar and a font the font flag.
  d.style = hasStyle ? style : kDefaultDialogStyle;
  // Added even to an explicit style: STYLE WS_POPUP with a caption and a font gives WS_POPUP |
  // WS_CAPTION | DS_SETFONT.
  if (hasCaption) d.style |= WS_CAPTION;
  if (hasFont) d.style |= DS_SETFONT;
  in.expectBegin();
  while (!in.acceptEnd()) {
    d.controls.push_back(parseControl(in, extended));
    // The template counts its controls in 16 bits, so 65535 are accepted and the next one is an
    // error.
    if (d.controls.size() > 0xFFFF) in.fail("too many controls");
  }
  ctx.out.add(ResourceKey::of(kDialogType), name, language, res::encodeDialog(d), pos);
}

}  // namespace vlm::rc
