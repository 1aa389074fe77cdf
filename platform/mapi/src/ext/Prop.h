// One property value held by an object of this library: its tag and the
// value in the one field its type uses. Texts are 8-bit, binary values and
// GUIDs their bytes.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "../MapiBlock.h"
#include "mapi/mapidefs.h"

namespace vlm::mapix {

using mapi::allocateBlock;
using mapi::allocateMore;
using mapi::freeBlock;

struct Prop {
  ULONG tag = PR_NULL;
  LONGLONG n = 0;        // integers, booleans, times (FILETIME), errors
  double d = 0;          // floating types
  std::string s;         // texts, binary values, GUIDs
  std::vector<std::string> mvS;  // multi-valued texts and binary values
  std::vector<LONGLONG> mvN;     // multi-valued integers

  ULONG type() const { return PROP_TYPE(tag); }
  ULONG id() const { return PROP_ID(tag); }
  bool isError() const { return type() == PT_ERROR; }

  static Prop text(ULONG tag, std::string value);
  static Prop binary(ULONG tag, std::string bytes);
  static Prop number(ULONG tag, LONGLONG value);
  static Prop boolean(ULONG tag, bool value);
  // The error value of a property that is not there (or failed).
  static Prop error(ULONG tag, SCODE code);
};

// A value of a caller's array; false for a type this library keeps no
// value of (PT_OBJECT, unknown types).
bool fromSPropValue(const SPropValue& value, Prop& out);
// Writes the value into `out`; its texts and bytes go into memory tied to
// `block` (MAPIAllocateMore). False when memory ran out.
bool toSPropValue(const Prop& prop, SPropValue& out, void* block);
// The values as one block (an array and everything it points to).
HRESULT propArray(const std::vector<Prop>& props, ULONG* count, LPSPropValue* out);
// A tag array as one block.
HRESULT tagArray(const std::vector<ULONG>& tags, LPSPropTagArray* out);
std::vector<ULONG> tagsOf(const SPropTagArray* tags);

// Orders two values of one type: <0, 0 or >0; texts ignoring case when
// asked. Values of different types compare unequal (2).
int compare(const Prop& a, const Prop& b, bool ignoreCase);
// The value's size in bytes, as a size restriction measures it.
ULONG sizeOf(const Prop& prop);

// FILETIME ticks of a time_t and back.
LONGLONG fileTimeOf(time_t t);
time_t timeOf(LONGLONG fileTime);

// Whether a tag array or a tag asks for this value: same id, and the same
// type or PT_UNSPECIFIED.
bool tagMatches(ULONG asked, ULONG held);

}  // namespace vlm::mapix
