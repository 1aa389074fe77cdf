// BSTRs, task memory and the conversions between UTF-8 and OLE strings.
#include <cstdlib>
#include <cstring>

#include "kernel/utf.h"
#include "ole/oleauto.h"

namespace {

// A BSTR is preceded by its length in bytes and followed by a zero character.
struct BstrHeader {
  uint32_t bytes;
};

// The returned pointer lies just past the header: two characters take 4 + 4 + 2 = 10 bytes and the
// BSTR points at offset 4. The stored length leaves out the terminator. Null data gives
// zero-filled text.
BSTR allocBytes(const void* data, UINT bytes) {
  auto* block = static_cast<char*>(std::malloc(sizeof(BstrHeader) + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  reinterpret_cast<BstrHeader*>(block)->bytes = bytes;
  char* text = block + sizeof(BstrHeader);
  if (data)
    std::memcpy(text, data, bytes);
  else
    std::memset(text, 0, bytes);
  std::memset(text + bytes, 0, sizeof(OLECHAR));
  return reinterpret_cast<BSTR>(text);
}

size_t oleLength(const OLECHAR* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  return allocBytes(psz, static_cast<UINT>(oleLength(psz) * sizeof(OLECHAR)));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  return allocBytes(strIn, ui * static_cast<UINT>(sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) { return allocBytes(psz, len); }

// The new string is made before the old one is freed, so psz may point into the old one, and a
// failed allocation leaves *pbstr as it was. A null psz stores null and succeeds.
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (!pbstr) return FALSE;
  BSTR fresh = SysAllocString(psz);
  if (psz && !fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

// Steps back to the start of the malloc block, so b must be a pointer that allocBytes returned,
// not one into the middle of a string.
void SysFreeString(BSTR b) {
  if (b) std::free(reinterpret_cast<char*>(b) - sizeof(BstrHeader));
}

UINT SysStringByteLen(BSTR b) {
  return b ? reinterpret_cast<BstrHeader*>(reinterpret_cast<char*>(b) - sizeof(BstrHeader))->bytes
           : 0;
}

// The division drops an odd last byte: 5 bytes count as 2 characters.
UINT SysStringLen(BSTR b) { return SysStringByteLen(b) / sizeof(OLECHAR); }

LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }
// A size of 0 becomes 1 because realloc with 0 may free the block and return null, which would
// look like a failure.
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) { return std::realloc(pv, cb ? cb : 1); }
void CoTaskMemFree(LPVOID pv) { std::free(pv); }

namespace vlm::ole {

std::u16string oleFromUtf8(const std::string& text) { return vlm::utf8ToUtf16(text); }

static std::string utf8FromUnits(const OLECHAR* s, size_t n) {
  return vlm::utf16ToUtf8(std::u16string_view(s, n));
}

// Empty text gives an allocated BSTR of length 0, not null.
BSTR bstrFromUtf8(const std::string& text) {
  std::u16string w = oleFromUtf8(text);
  return SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
}

std::string utf8FromBstr(BSTR b) { return b ? utf8FromUnits(b, SysStringLen(b)) : std::string(); }

std::string utf8FromOle(const OLECHAR* s) { return s ? utf8FromUnits(s, oleLength(s)) : std::string(); }

}  // namespace vlm::ole
