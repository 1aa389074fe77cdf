// Dialog templates as stored in resource modules: the plain form and the
// extended form. One encoder and one decoder serve the resource compiler and
// every reader of templates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vlm::res {

// Class atoms of the predefined control classes.
enum : uint16_t {
  kButtonAtom = 0x0080,
  kEditAtom = 0x0081,
  kStaticAtom = 0x0082,
  kListBoxAtom = 0x0083,
  kScrollBarAtom = 0x0084,
  kComboBoxAtom = 0x0085,
};

// A menu, class or title field: absent (WORD 0), a number (0xFFFF and the
// number) or a zero-terminated UTF-16 name.
struct NameOrOrdinal {
  enum Kind { None, Ordinal, Name };
  Kind kind = None;
  uint16_t ordinal = 0;
  std::u16string name;

  static NameOrOrdinal ofOrdinal(uint16_t n) { return {Ordinal, n, {}}; }
  static NameOrOrdinal ofName(std::u16string s) { return {Name, 0, std::move(s)}; }
  bool operator==(const NameOrOrdinal&) const = default;
};

struct DialogControl {
  uint32_t helpId = 0;  // extended form only
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t id = 0;  // a WORD in the plain form
  NameOrOrdinal windowClass;
  NameOrOrdinal title;  // Name (possibly empty) or Ordinal
  std::vector<uint8_t> creationData;
  bool operator==(const DialogControl&) const = default;
};

struct DialogTemplate {
  bool extended = false;
  uint32_t helpId = 0;  // extended form only
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal windowClass;
  std::u16string title;
  // The font, present when style has DS_SETFONT.
  uint16_t pointSize = 0;
  uint16_t weight = 0;  // extended form only
  uint8_t italic = 0;   // extended form only
  uint8_t charset = 0;  // extended form only
  std::u16string faceName;
  std::vector<DialogControl> controls;
  bool operator==(const DialogTemplate&) const = default;
};

std::vector<uint8_t> encodeDialog(const DialogTemplate& dialog);

// Reads a template of either form; nothing when the data is cut short or
// malformed. Every field is read within `size` bytes.
std::optional<DialogTemplate> decodeDialog(const void* data, size_t size);

}  // namespace vlm::res
