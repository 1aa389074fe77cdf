// FindResource and friends over the module's resource directory.
#include <cstdlib>
#include <cstring>

#include "ModuleDirectory.h"
#include "resources/winresrc.h"

namespace {

// A resource type or name as callers give it: a number (MAKEINTRESOURCE or
// "#123") or a name.
struct Key {
  // Says which of the other two fields counts: number when true, name when false. The name is
  // borrowed from the caller.
  bool numeric;
  uint16_t number;
  const char* name;
};

Key keyOf(LPCSTR s) {
  // This test must come first: a numeric key is a small integer in a pointer's clothing, and
  // reading s[0] from it would touch an invalid address.
  if (IS_INTRESOURCE(s)) return {true, uint16_t(reinterpret_cast<uintptr_t>(s)), nullptr};
  if (s[0] == '#') return {true, uint16_t(std::strtoul(s + 1, nullptr, 10)), nullptr};
  return {false, 0, s};
}

bool sameName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    // Only ASCII letters are folded to upper case; other bytes must match exactly.
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
    if (!x) return true;
  }
}

bool matches(const Key& key, const char* entryName, uint16_t entryNumber) {
  // An entry with a name never matches a number, even if its number field happens to be equal.
  if (key.numeric) return !entryName && entryNumber == key.number;
  return entryName && sameName(entryName, key.name);
}

}  // namespace

extern "C" {

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
  if (!type || !name) return nullptr;
  const VlmResourceDirectoryData* dir = vlm::res::moduleDirectory(module);
  if (!dir) return nullptr;
  Key t = keyOf(type), n = keyOf(name);
  // An exact language match wins wherever it stands in the directory. Failing that, the first
  // language-neutral entry is returned. A requested language of 0 takes the first entry of any
  // language.
  const VlmResourceEntry* neutral = nullptr;
  for (uint32_t i = 0; i < dir->count; ++i) {
    const VlmResourceEntry& e = dir->entries[i];
    if (!matches(t, e.typeName, e.typeId) || !matches(n, e.name, e.nameId)) continue;
    if (language == 0 || e.language == language)
      return reinterpret_cast<HRSRC>(const_cast<VlmResourceEntry*>(&e));
    if (e.language == 0 && !neutral) neutral = &e;
  }
  return reinterpret_cast<HRSRC>(const_cast<VlmResourceEntry*>(neutral));
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) { return FindResourceExA(module, type, name, 0); }

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) return nullptr;
  auto e = reinterpret_cast<const VlmResourceEntry*>(resource);
  // The handle is the address of the data inside the directory itself. Nothing is copied or
  // allocated, so LockResource can return it unchanged and FreeResource has nothing to release.
  return const_cast<unsigned char*>(e->data);
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? reinterpret_cast<const VlmResourceEntry*>(resource)->size : 0;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

}  // extern "C"
