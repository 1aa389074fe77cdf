/*
 * Turns handles of predefined roots into table entries and names, and key paths into text and
 * back. Everything rests on the one table kRoots, which is searched by handle or by name. A text
 * path is split at its first backslash into root and sub-key; the sub-key is neither checked nor
 * folded here.
 */
#include "registry/regpath.h"

#include "KeyName.h"
#include "Roots.h"

namespace vlm::reg {

const Root kRoots[4] = {
    {HKEY_CLASSES_ROOT, 1, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_CURRENT_USER, 2, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, 3, "HKEY_LOCAL_MACHINE", "HKLM"},
    {HKEY_USERS, 4, "HKEY_USERS", "HKU"},
};

const Root* findRoot(HKEY handle) {
  uint64_t v = reinterpret_cast<uintptr_t>(handle);
  // A sign-extended handle has all upper 32 bits set: 0xFFFFFFFF80000002 becomes 0x80000002. Other
  // upper bits are left in place, so such a value matches no root.
  if ((v >> 32) == 0xFFFFFFFFu) v &= 0xFFFFFFFFu;
  for (const Root& r : kRoots)
    if (reinterpret_cast<uintptr_t>(r.handle) == v) return &r;
  return nullptr;
}

bool parseKeyPath(std::string_view text, KeyPath& out) {
  size_t cut = text.find('\\');
  std::string rootText = fold(text.substr(0, cut));
  for (const Root& r : kRoots) {
    if (rootText == r.name || rootText == r.shortName) {
      out.root = r.handle;
      // "HKLM\A\B" is cut at position 4 and leaves "A\B"; "HKLM" and "HKLM\" both leave an empty
      // sub-key. `out` is written only when a root matches.
      out.subKey = cut == std::string_view::npos ? std::string() : std::string(text.substr(cut + 1));
      return true;
    }
  }
  return false;
}

const char* rootName(HKEY root) {
  const Root* r = findRoot(root);
  return r ? r->name : "";
}

std::string keyPathText(HKEY root, std::string_view subKey) {
  std::string s = rootName(root);
  // A root alone gets no trailing backslash.
  if (!subKey.empty()) {
    s += '\\';
    s += subKey;
  }
  return s;
}

}  // namespace vlm::reg
