/*
 * Translates between key names, characters and virtual-key codes for a US keyboard. Two constant
 * tables hold the named keys and the printable ones, while letters, function keys and control
 * characters are worked out in code. The functions keep no state: vkOfName and vkOfChar lead to a
 * key, and charOfKey goes back from a key to its character, reading the same printable table as
 * vkOfChar.
 */
#include "keys/VirtualKeys.h"

#include <cstring>

#include "kernel/asciicase.h"

namespace vlm::user {

namespace {

struct Named {
  const char* name;
  UINT vk;
};

constexpr Named kNames[] = {
    {"BACK", VK_BACK},       {"BACKSPACE", VK_BACK},  {"TAB", VK_TAB},       {"RETURN", VK_RETURN},
    {"ENTER", VK_RETURN},    {"SHIFT", VK_SHIFT},     {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL},
    {"MENU", VK_MENU},       {"ALT", VK_MENU},        {"PAUSE", VK_PAUSE},   {"CAPITAL", VK_CAPITAL},
    {"ESCAPE", VK_ESCAPE},   {"ESC", VK_ESCAPE},      {"SPACE", VK_SPACE},   {"PRIOR", VK_PRIOR},
    {"PAGEUP", VK_PRIOR},    {"NEXT", VK_NEXT},       {"PAGEDOWN", VK_NEXT}, {"END", VK_END},
    {"HOME", VK_HOME},       {"LEFT", VK_LEFT},       {"UP", VK_UP},         {"RIGHT", VK_RIGHT},
    {"DOWN", VK_DOWN},       {"INSERT", VK_INSERT},   {"DELETE", VK_DELETE}, {"DEL", VK_DELETE},
    {"APPS", VK_APPS},       {"CAPSLOCK", VK_CAPITAL}, {"NUMLOCK", VK_NUMLOCK}, {"SCROLL", VK_SCROLL},
    {"SCROLLLOCK", VK_SCROLL},
};

// The printable keys: unshifted and shifted characters.
struct Printable {
  UINT vk;
  char plain, shifted;
};

// Digit keys have their ASCII digit as their code, so '1' serves both as key and as plain
// character.
constexpr Printable kPrintable[] = {
    {VK_SPACE, ' ', ' '},       {'0', '0', ')'},           {'1', '1', '!'},         {'2', '2', '@'},
    {'3', '3', '#'},            {'4', '4', '$'},           {'5', '5', '%'},         {'6', '6', '^'},
    {'7', '7', '&'},            {'8', '8', '*'},           {'9', '9', '('},         {VK_OEM_1, ';', ':'},
    {VK_OEM_PLUS, '=', '+'},    {VK_OEM_COMMA, ',', '<'},  {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'},
    {VK_OEM_2, '/', '?'},       {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},    {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},       {VK_OEM_7, '\'', '"'},
};

}  // namespace

UINT vkOfName(std::string_view name) {
  for (const Named& n : kNames)
    if (equalsNoCase(name, n.name)) return n.vk;
  if (name.size() == 1) {
    char c = name[0];
    // Letter keys have the code of the capital, so "a" and "A" both give 0x41.
    if (c >= 'a' && c <= 'z') return static_cast<UINT>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<UINT>(c);
  }
  // A lone "F" was already taken as the letter above. "F12" gives n = 12 and so VK_F1 + 11; "F0",
  // "F25" and "F1x" give 0.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 24) return static_cast<UINT>(VK_F1 + n - 1);
  }
  return 0;
}

UINT vkOfChar(unsigned char c, bool* shift) {
  *shift = false;
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  // A capital is its own key code but needs Shift: 'A' gives 0x41 with shift true, 'a' gives 0x41
  // with shift false.
  if (c >= 'A' && c <= 'Z') {
    *shift = true;
    return c;
  }
  if (c == '\r' || c == '\n') return VK_RETURN;
  if (c == '\t') return VK_TAB;
  if (c == '\b') return VK_BACK;
  if (c == 0x1B) return VK_ESCAPE;
  for (const Printable& p : kPrintable) {
    // The plain column is tried first, so a space, which stands in both, comes out without Shift.
    if (c == static_cast<unsigned char>(p.plain)) return p.vk;
    if (c == static_cast<unsigned char>(p.shifted)) {
      *shift = true;
      return p.vk;
    }
  }
  return VK_PACKET;
}

uint8_t charOfKey(UINT vk, bool shift, bool ctrl) {
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives its control character, whatever Shift is: Ctrl+A is 1, Ctrl+Z is
    // 26.
    if (ctrl) return static_cast<uint8_t>(vk - 'A' + 1);
    return static_cast<uint8_t>(shift ? vk : vk - 'A' + 'a');
  }
  switch (vk) {
    case VK_RETURN: return '\r';
    case VK_TAB: return ctrl ? 0 : '\t';
    case VK_BACK: return '\b';
    case VK_ESCAPE: return 0x1B;
    default: break;
  }
  // Return, Backspace and Escape have kept their characters above; other keys type nothing with
  // Ctrl held.
  if (ctrl) return 0;
  for (const Printable& p : kPrintable)
    if (p.vk == vk) return static_cast<uint8_t>(shift ? p.shifted : p.plain);
  return 0;
}

}  // namespace vlm::user
