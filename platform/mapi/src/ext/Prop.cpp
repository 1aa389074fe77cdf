/*
 * Converts property values between MAPI's SPropValue structures and Prop, which owns its data, and
 * compares, measures and matches them. The type half of the tag decides which Prop member holds
 * the value: n for integers, flags, times and error codes, d for floating point, s for text and
 * bytes, mvN and mvS for multiple values. Values come in through fromSPropValue, which copies what
 * the caller's pointers refer to. They go out through propArray, which calls toSPropValue for each
 * element and ties the extra memory to the array's block.
 */
#include "Prop.h"

#include <cstring>
#include <ctime>

#include "../MapiBlock.h"

namespace vlm::mapix {
namespace {

// Seconds between 1601 and 1970, and FILETIME ticks per second.
constexpr LONGLONG kEpochSeconds = 11644473600LL;
constexpr LONGLONG kTicks = 10000000LL;

// Folds A to Z only and ignores the locale, so the result is the same on every desktop.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Compares bytes as unsigned, so those from 0x80 up sort after ASCII. When one text begins the
// other, the shorter comes first: "ab" against "abc" gives -1.
int compareText(const std::string& a, const std::string& b, bool ignoreCase) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(ignoreCase ? lowerAscii(a[i]) : a[i]);
    unsigned char y = static_cast<unsigned char>(ignoreCase ? lowerAscii(b[i]) : b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Compares rather than subtracts, since a difference of two 64-bit values could overflow or be cut
// when returned as an int.
template <typename T>
int order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Memory obtained here belongs to the given block and is not freed by itself; propArray relies on
// this when it gives up halfway.
void* more(size_t size, void* block) { return allocateMore(size, block); }

bool copyBytes(const std::string& bytes, void* block, LPBYTE& out) {
  out = static_cast<LPBYTE>(more(bytes.size(), block));
  if (!out) return false;
  std::memcpy(out, bytes.data(), bytes.size());
  return true;
}

// The extra byte carries the terminating zero, which c_str() supplies to the copy.
bool copyText(const std::string& text, void* block, LPSTR& out) {
  out = static_cast<LPSTR>(more(text.size() + 1, block));
  if (!out) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

Prop Prop::text(ULONG tag, std::string value) {
  Prop p;
  p.tag = tag;
  p.s = std::move(value);
  return p;
}

// Bytes share the member s with text, and a std::string keeps embedded zeros, so only the tag
// tells the two apart.
Prop Prop::binary(ULONG tag, std::string bytes) { return text(tag, std::move(bytes)); }

Prop Prop::number(ULONG tag, LONGLONG value) {
  Prop p;
  p.tag = tag;
  p.n = value;
  return p;
}

Prop Prop::boolean(ULONG tag, bool value) { return number(tag, value ? 1 : 0); }

// Keeps the property id but changes the type, so the caller still sees which property failed:
// 0x0037001E becomes 0x0037000A.
Prop Prop::error(ULONG tag, SCODE code) { return number(CHANGE_PROP_TYPE(tag, PT_ERROR), code); }

// Answers false for a type not listed here; out then holds the tag but no value. Null pointers
// inside the value are read as empty text, bytes or lists.
bool fromSPropValue(const SPropValue& v, Prop& out) {
  out = Prop{};
  out.tag = v.ulPropTag;
  switch (PROP_TYPE(v.ulPropTag)) {
    case PT_NULL: return true;
    case PT_I2: out.n = v.Value.i; return true;
    case PT_LONG: out.n = v.Value.l; return true;
    case PT_BOOLEAN: out.n = v.Value.b ? 1 : 0; return true;
    case PT_ERROR: out.n = v.Value.err; return true;
    case PT_R4: out.d = v.Value.flt; return true;
    case PT_DOUBLE:
    case PT_APPTIME: out.d = v.Value.dbl; return true;
    case PT_CURRENCY: out.n = v.Value.cur; return true;
    case PT_I8: out.n = v.Value.li.QuadPart; return true;
    case PT_SYSTIME:
      // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
      // High 1 and low 2 give 4294967298.
      out.n = LONGLONG((ULONGLONG(v.Value.ft.dwHighDateTime) << 32) | v.Value.ft.dwLowDateTime);
      return true;
    case PT_STRING8: out.s = v.Value.lpszA ? v.Value.lpszA : ""; return true;
    case PT_UNICODE:
      // UTF-16 text is kept as its raw bytes, two per unit and without the terminator: "AB" takes
      // four bytes in s. No conversion to UTF-8 takes place.
      for (const WCHAR* w = v.Value.lpszW; w && *w; ++w) out.s.append(reinterpret_cast<const char*>(w), 2);
      return true;
    case PT_BINARY:
      if (v.Value.bin.cb && v.Value.bin.lpb) out.s.assign(reinterpret_cast<const char*>(v.Value.bin.lpb), v.Value.bin.cb);
      return true;
    case PT_CLSID:
      if (v.Value.lpguid) out.s.assign(reinterpret_cast<const char*>(v.Value.lpguid), sizeof(GUID));
      return true;
    case PT_MV_LONG:
      for (ULONG i = 0; v.Value.MVl.lpl && i < v.Value.MVl.cValues; ++i) out.mvN.push_back(v.Value.MVl.lpl[i]);
      return true;
    case PT_MV_STRING8:
      for (ULONG i = 0; v.Value.MVszA.lppszA && i < v.Value.MVszA.cValues; ++i)
        out.mvS.push_back(v.Value.MVszA.lppszA[i] ? v.Value.MVszA.lppszA[i] : "");
      return true;
    case PT_MV_BINARY:
      for (ULONG i = 0; v.Value.MVbin.lpbin && i < v.Value.MVbin.cValues; ++i) {
        const SBinary& b = v.Value.MVbin.lpbin[i];
        // An empty element is still added, so the count and the positions of the others stay as
        // they were.
        out.mvS.push_back(b.cb && b.lpb ? std::string(reinterpret_cast<const char*>(b.lpb), b.cb) : "");
      }
      return true;
  }
  return false;
}

// The result points into memory tied to block and lives no longer than it does. False means an
// allocation failed; whatever was allocated before that stays with the block.
bool toSPropValue(const Prop& p, SPropValue& out, void* block) {
  std::memset(&out, 0, sizeof out);
  out.ulPropTag = p.tag;
  switch (p.type()) {
    // Narrowing keeps the low bits only, so n is expected to fit the type the tag names.
    case PT_I2: out.Value.i = short(p.n); return true;
    case PT_LONG: out.Value.l = LONG(p.n); return true;
    case PT_BOOLEAN: out.Value.b = p.n ? 1 : 0; return true;
    case PT_ERROR: out.Value.err = SCODE(p.n); return true;
    case PT_R4: out.Value.flt = float(p.d); return true;
    case PT_DOUBLE:
    case PT_APPTIME: out.Value.dbl = p.d; return true;
    case PT_CURRENCY: out.Value.cur = p.n; return true;
    case PT_I8: out.Value.li.QuadPart = p.n; return true;
    case PT_SYSTIME:
      // Splits the 64-bit time into the two halves that fromSPropValue joins.
      out.Value.ft.dwLowDateTime = DWORD(ULONGLONG(p.n) & 0xFFFFFFFFu);
      out.Value.ft.dwHighDateTime = DWORD(ULONGLONG(p.n) >> 32);
      return true;
    case PT_STRING8: return copyText(p.s, block, out.Value.lpszA);
    case PT_UNICODE: {
      out.Value.lpszW = static_cast<LPWSTR>(more(p.s.size() + 2, block));
      if (!out.Value.lpszW) return false;
      std::memcpy(out.Value.lpszW, p.s.data(), p.s.size());
      return true;
    }
    case PT_BINARY:
      out.Value.bin.cb = ULONG(p.s.size());
      return copyBytes(p.s, block, out.Value.bin.lpb);
    case PT_CLSID: {
      out.Value.lpguid = static_cast<LPGUID>(more(sizeof(GUID), block));
      if (!out.Value.lpguid) return false;
      std::memcpy(out.Value.lpguid, p.s.data(), std::min(p.s.size(), sizeof(GUID)));
      return true;
    }
    case PT_MV_LONG: {
      out.Value.MVl.cValues = ULONG(p.mvN.size());
      out.Value.MVl.lpl = static_cast<LONG*>(more(p.mvN.size() * sizeof(LONG), block));
      if (!out.Value.MVl.lpl) return false;
      for (size_t i = 0; i < p.mvN.size(); ++i) out.Value.MVl.lpl[i] = LONG(p.mvN[i]);
      return true;
    }
    case PT_MV_STRING8: {
      out.Value.MVszA.cValues = ULONG(p.mvS.size());
      out.Value.MVszA.lppszA = static_cast<LPSTR*>(more(p.mvS.size() * sizeof(LPSTR), block));
      if (!out.Value.MVszA.lppszA) return false;
      // Each string gets its own allocation on the same block as the pointer array, so the caller
      // has only that one block to free.
      for (size_t i = 0; i < p.mvS.size(); ++i)
        if (!copyText(p.mvS[i], block, out.Value.MVszA.lppszA[i])) return false;
      return true;
    }
    case PT_MV_BINARY: {
      out.Value.MVbin.cValues = ULONG(p.mvS.size());
      out.Value.MVbin.lpbin = static_cast<SBinary*>(more(p.mvS.size() * sizeof(SBinary), block));
      if (!out.Value.MVbin.lpbin) return false;
      for (size_t i = 0; i < p.mvS.size(); ++i) {
        out.Value.MVbin.lpbin[i].cb = ULONG(p.mvS[i].size());
        if (!copyBytes(p.mvS[i], block, out.Value.MVbin.lpbin[i].lpb)) return false;
      }
      return true;
    }
  }
  return true;  // PT_NULL and the like carry nothing
}

HRESULT propArray(const std::vector<Prop>& props, ULONG* count, LPSPropValue* out) {
  *out = nullptr;
  if (count) *count = 0;
  // Room for at least one element is requested, so an empty list still gives the caller a real
  // array to free, with a count of 0.
  auto* array = static_cast<LPSPropValue>(allocateBlock(sizeof(SPropValue) * (props.empty() ? 1 : props.size())));
  if (!array) return MAPI_E_NOT_ENOUGH_MEMORY;
  for (size_t i = 0; i < props.size(); ++i) {
    if (!toSPropValue(props[i], array[i], array)) {
      // Only the array is freed, since the elements' data hangs on it. The caller's pointer and
      // count are still null and 0 at this point.
      freeBlock(array);
      return MAPI_E_NOT_ENOUGH_MEMORY;
    }
  }
  *out = array;
  if (count) *count = ULONG(props.size());
  return S_OK;
}

HRESULT tagArray(const std::vector<ULONG>& tags, LPSPropTagArray* out) {
  *out = static_cast<LPSPropTagArray>(allocateBlock(CbNewSPropTagArray(tags.size())));
  if (!*out) return MAPI_E_NOT_ENOUGH_MEMORY;
  (*out)->cValues = ULONG(tags.size());
  for (size_t i = 0; i < tags.size(); ++i) (*out)->aulPropTag[i] = tags[i];
  return S_OK;
}

// A null tag array gives an empty list, so a caller that treats null as "all properties" has to
// test for it beforehand.
std::vector<ULONG> tagsOf(const SPropTagArray* tags) {
  std::vector<ULONG> list;
  for (ULONG i = 0; tags && i < tags->cValues; ++i) list.push_back(tags->aulPropTag[i]);
  return list;
}

// Answers -1, 0 or 1, or 2 when the types differ and there is no order. A caller must rule out 2
// before it reads a positive result as "greater".
int compare(const Prop& a, const Prop& b, bool ignoreCase) {
  if (a.type() != b.type()) return 2;
  switch (a.type()) {
    case PT_R4:
    case PT_DOUBLE:
    case PT_APPTIME: return order(a.d, b.d);
    // File times are compared as unsigned, matching the two unsigned halves they are made from.
    case PT_SYSTIME: return order(ULONGLONG(a.n), ULONGLONG(b.n));
    case PT_STRING8:
    case PT_UNICODE: return compareText(a.s, b.s, ignoreCase);
    case PT_BINARY:
    // Length decides before content, so the single byte 5A sorts before the two bytes 41 41. Case
    // is never ignored for bytes.
    case PT_CLSID: return a.s.size() != b.s.size() ? order(a.s.size(), b.s.size()) : compareText(a.s, b.s, false);
    case PT_MV_STRING8:
    // Lists compare element by element, and a list that begins another sorts first. ignoreCase has
    // no effect here.
    case PT_MV_BINARY: return a.mvS == b.mvS ? 0 : (a.mvS < b.mvS ? -1 : 1);
    case PT_MV_LONG: return a.mvN == b.mvN ? 0 : (a.mvN < b.mvN ? -1 : 1);
  }
  // The remaining types keep their value in n; two PT_NULL values read by fromSPropValue both hold
  // 0 and are equal.
  return order(a.n, b.n);
}

// Single texts count their terminator, so "abc" is 4 bytes as PT_STRING8. Lists of strings add up
// the contents alone, without terminators or pointers.
ULONG sizeOf(const Prop& p) {
  switch (p.type()) {
    case PT_STRING8: return ULONG(p.s.size() + 1);
    case PT_UNICODE: return ULONG(p.s.size() + 2);
    case PT_BINARY:
    case PT_CLSID: return ULONG(p.s.size());
    case PT_I2: return 2;
    case PT_LONG:
    case PT_R4:
    case PT_ERROR:
    case PT_BOOLEAN: return 4;
    case PT_MV_LONG: return ULONG(p.mvN.size() * 4);
    case PT_MV_STRING8:
    case PT_MV_BINARY: {
      ULONG n = 0;
      for (const auto& s : p.mvS) n += ULONG(s.size());
      return n;
    }
  }
  // The 64-bit types end up here: doubles, currency, PT_I8 and times. So does a type not listed
  // above, PT_NULL included.
  return 8;
}

// Shifts to the 1601 epoch before scaling to ticks of 100 ns: t = 0 gives 116444736000000000.
LONGLONG fileTimeOf(time_t t) { return (LONGLONG(t) + kEpochSeconds) * kTicks; }

// The division drops fractions of a second, so a file time that passes through time_t and back may
// lose up to 9999999 ticks.
time_t timeOf(LONGLONG fileTime) { return time_t(fileTime / kTicks - kEpochSeconds); }

// PT_UNSPECIFIED is a wildcard on the asked side only: 0x00370000 matches a held 0x0037001E, while
// 0x0037001F does not, although both are text types.
bool tagMatches(ULONG asked, ULONG held) {
  return PROP_ID(asked) == PROP_ID(held) && (PROP_TYPE(asked) == PT_UNSPECIFIED || PROP_TYPE(asked) == PROP_TYPE(held));
}

}  // namespace vlm::mapix
