// The object bus: calls on objects of another process travel as
// WM_VLM_DATA messages to the owning process's bus window (wParam the
// request's op, the request and its answer laid out below), and releases
// as posted WM_VLM_RELEASE messages (wParam the object id, lParam the
// count; the releasing process is the one the delivery names, never a
// number the message carries).
// Every request is defined here once with its answer, for both sides; the
// bus window's dispatch and the fuzzer are made from the lists at the end.
// Besides automation calls, the bus carries data objects' data and the
// steps of drags over the receiving process's windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "user/vlmdata.h"
#include "user/wirecodec.h"

#define WM_VLM_RELEASE (WM_VLM_FIRST + 1)

namespace vlm::ole::bus {

// A reference to an object of some process: its bus window and its id
// there. When it travels in a call, its receiver owns one reference.
struct ObjRef {
  uint32_t bus = 0;  // 0: a null object
  uint64_t id = 0;
  uint32_t pid = 0;
  uint8_t dispatch = 0;  // the object answers IDispatch
  template <class V> void fields(V& v) { v(bus, id, pid, dispatch); }
};

struct WireGuid {
  std::string bytes;  // the 16 bytes of the GUID
  template <class V> void fields(V& v) { v(bytes); }
};

// A VARIANT: numbers as their 64 bits, BSTRs as their UTF-16 bytes, objects
// as references, arrays as bounds (count and lower bound per dimension,
// first dimension first) and items of the element type.
struct WireVariant {
  uint16_t vt = 0;
  uint64_t bits = 0;
  uint8_t nullString = 0;  // a null BSTR, as opposed to an empty one
  std::string text;
  ObjRef obj;
  std::vector<int64_t> bounds;
  std::vector<WireVariant> items;
  template <class V> void fields(V& v) { v(vt, bits, nullString, text, obj, bounds, items); }
};

struct InvokeReply;
struct InvokeRequest {
  static constexpr uint32_t op = 1;
  using Answer = InvokeReply;
  uint64_t id = 0;
  int32_t dispid = 0;
  uint16_t flags = 0;
  uint32_t lcid = 0;
  std::vector<WireVariant> args;  // as in DISPPARAMS: the last argument first
  std::vector<int32_t> named;
  uint8_t wantResult = 0;
  template <class V> void fields(V& v) { v(id, dispid, flags, lcid, args, named, wantResult); }
};

struct WireExcepInfo {
  uint16_t code = 0;
  std::string source, description, helpFile;  // UTF-16 bytes
  uint32_t helpContext = 0;
  int32_t scode = 0;
  template <class V> void fields(V& v) { v(code, source, description, helpFile, helpContext, scode); }
};

struct InvokeReply {
  int32_t hr = 0;
  WireVariant result;
  std::vector<WireVariant> byref;  // the final values of by-reference arguments
  WireExcepInfo excep;
  uint32_t argErr = 0;
  template <class V> void fields(V& v) { v(hr, result, byref, excep, argErr); }
};

struct NamesReply;
struct NamesRequest {
  static constexpr uint32_t op = 2;
  using Answer = NamesReply;
  uint64_t id = 0;
  std::vector<std::string> names;  // UTF-16 bytes
  uint32_t lcid = 0;
  template <class V> void fields(V& v) { v(id, names, lcid); }
};

struct NamesReply {
  int32_t hr = 0;
  std::vector<int32_t> ids;
  template <class V> void fields(V& v) { v(hr, ids); }
};

struct HrReply {
  int32_t hr = 0;
  template <class V> void fields(V& v) { v(hr); }
};

// Adds references held by process `holder` (the caller, or the process a
// reference is handed to). References are counted per holding process, so
// that the references of a process that ends without giving them back are
// dropped.
struct RefRequest {
  static constexpr uint32_t op = 3;
  using Answer = HrReply;
  uint64_t id = 0;
  uint32_t count = 1;
  uint32_t holder = 0;
  template <class V> void fields(V& v) { v(id, count, holder); }
};

struct ObjReply;
struct CreateRequest {
  static constexpr uint32_t op = 4;
  using Answer = ObjReply;
  uint64_t factory = 0;
  WireGuid iid;
  template <class V> void fields(V& v) { v(factory, iid); }
};

struct QueryRequest {
  static constexpr uint32_t op = 5;
  using Answer = HrReply;
  uint64_t id = 0;
  WireGuid iid;
  template <class V> void fields(V& v) { v(id, iid); }
};

struct ObjReply {
  int32_t hr = 0;
  ObjRef obj;
  template <class V> void fields(V& v) { v(hr, obj); }
};

// Data objects (IDataObject) of the owner: their data travels as the bytes
// of a global memory block, at most kMaxDataBytes of one format.
constexpr uint32_t kMaxDataBytes = 60u << 20;
// A data object lists at most this many formats to another process.
constexpr uint32_t kMaxFormats = 1024;

struct WireFormat {
  uint16_t format = 0;
  uint32_t aspect = 0;
  int32_t index = -1;
  uint32_t media = 0;  // TYMED_*
  template <class V> void fields(V& v) { v(format, aspect, index, media); }
};

struct DataReply {
  int32_t hr = 0;
  std::string bytes;
  template <class V> void fields(V& v) { v(hr, bytes); }
};
struct DataGetRequest {
  static constexpr uint32_t op = 6;
  using Answer = DataReply;
  uint64_t id = 0;
  WireFormat format;
  template <class V> void fields(V& v) { v(id, format); }
};
struct DataQueryRequest {
  static constexpr uint32_t op = 7;
  using Answer = HrReply;
  uint64_t id = 0;
  WireFormat format;
  template <class V> void fields(V& v) { v(id, format); }
};
struct FormatsReply {
  int32_t hr = 0;
  std::vector<WireFormat> formats;
  template <class V> void fields(V& v) { v(hr, formats); }
};
struct DataFormatsRequest {
  static constexpr uint32_t op = 8;
  using Answer = FormatsReply;
  uint64_t id = 0;
  template <class V> void fields(V& v) { v(id); }
};

// A step of a drag over a window of the receiving process: `top` is its
// top-level window under the point (on the screen), `keys` the MK_* state,
// `effect` the effects the source allows. Enter carries the source's data
// object (one reference for the receiver); the receiver finds the
// registered window under the point itself and tells it. Answered with the
// effect the drop would have.
enum : uint8_t { kDragEnter = 1, kDragOver = 2, kDragLeave = 3, kDragDrop = 4 };
struct DragReply {
  int32_t hr = 0;
  uint32_t effect = 0;
  template <class V> void fields(V& v) { v(hr, effect); }
};
struct DragRequest {
  static constexpr uint32_t op = 9;
  using Answer = DragReply;
  uint8_t step = 0;
  uint32_t top = 0;
  int32_t x = 0, y = 0;
  uint32_t keys = 0, effect = 0;
  ObjRef data;
  template <class V> void fields(V& v) { v(step, top, x, y, keys, effect, data); }
};

// An enumerator of VARIANTs (IEnumVARIANT) of the owner, such as a
// collection's _NewEnum: Next answers at most kMaxEnumItems items a call
// (the proxy asks again for the rest), in order; Clone answers the new
// enumerator as a reference for the caller.
constexpr uint32_t kMaxEnumItems = 64;
struct EnumNextReply {
  int32_t hr = 0;
  std::vector<WireVariant> items;
  template <class V> void fields(V& v) { v(hr, items); }
};
struct EnumNextRequest {
  static constexpr uint32_t op = 10;
  using Answer = EnumNextReply;
  uint64_t id = 0;
  uint32_t count = 0;
  template <class V> void fields(V& v) { v(id, count); }
};
struct EnumSkipRequest {
  static constexpr uint32_t op = 11;
  using Answer = HrReply;
  uint64_t id = 0;
  uint32_t count = 0;
  template <class V> void fields(V& v) { v(id, count); }
};
struct EnumResetRequest {
  static constexpr uint32_t op = 12;
  using Answer = HrReply;
  uint64_t id = 0;
  template <class V> void fields(V& v) { v(id); }
};
struct EnumCloneRequest {
  static constexpr uint32_t op = 13;
  using Answer = ObjReply;
  uint64_t id = 0;
  template <class V> void fields(V& v) { v(id); }
};

// A class object or running object in the desktop's name table.
struct Registration {
  ObjRef obj;
  uint32_t flags = 0;
  template <class V> void fields(V& v) { v(obj, flags); }
};

// What a bus window serves.
using Requests = wire::List<InvokeRequest, NamesRequest, RefRequest, CreateRequest, QueryRequest,
                            DataGetRequest, DataQueryRequest, DataFormatsRequest, DragRequest,
                            EnumNextRequest, EnumSkipRequest, EnumResetRequest, EnumCloneRequest>;
static_assert(wire::uniqueOps(Requests{}));
// Everything that travels between processes, for the fuzzer.
using AllMessages = wire::List<InvokeRequest, InvokeReply, NamesRequest, NamesReply, RefRequest,
                               HrReply, CreateRequest, ObjReply, QueryRequest, Registration,
                               WireVariant, WireFormat, DataReply, DataGetRequest, DataQueryRequest,
                               FormatsReply, DataFormatsRequest, DragReply, DragRequest,
                               EnumNextReply, EnumNextRequest, EnumSkipRequest, EnumResetRequest,
                               EnumCloneRequest>;
static_assert(wire::listsAll(AllMessages{}, Requests{}));

}  // namespace vlm::ole::bus
