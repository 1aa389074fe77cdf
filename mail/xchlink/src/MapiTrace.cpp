/*
 * Turns MAPI data into readable debug log lines. Errors, property tags and types are named through
 * fixed tables searched by lookUp, and what a table lacks is logged as a number. propValueText
 * renders one value by its property type, traceValues joins tag, type and value into one line, and
 * traceAdrList and traceObject feed it from an address list or an object. logMapiFailureRecord
 * builds one log entry from an error code and its MAPIERROR. Nothing is kept between calls, and
 * kLinkxch silences the logging functions.
 */
#include "MapiTrace.h"

#include <cstdio>

#include "kernel/winbase.h"

namespace xch {
namespace {

constexpr DWORD kTrace = 32;
// Limits a single text inside a value; the strings of a PT_MV_STRING8 are cut one by one.
constexpr size_t kLongestText = 254;
// Limits the whole line before the mark is added: a line of 300 characters is logged as its first
// 240 and the 5 of " }etc".
constexpr size_t kLongestLine = 240;

struct Named {
  ULONG value;
  const char* name;
};

// #x takes the argument's spelling before macro expansion while ULONG(x) takes its value, so
// NAME(PT_LONG) pairs the number with the text "PT_LONG".
#define NAME(x) {ULONG(x), #x}
const Named kErrors[] = {
    NAME(S_OK),
    NAME(MAPI_W_ERRORS_RETURNED),
    NAME(MAPI_W_PARTIAL_COMPLETION),
    NAME(MAPI_E_CALL_FAILED),
    NAME(MAPI_E_NOT_ENOUGH_MEMORY),
    NAME(MAPI_E_INVALID_PARAMETER),
    NAME(MAPI_E_INTERFACE_NOT_SUPPORTED),
    NAME(MAPI_E_NO_ACCESS),
    NAME(MAPI_E_NO_SUPPORT),
    NAME(MAPI_E_BAD_CHARWIDTH),
    NAME(MAPI_E_UNKNOWN_FLAGS),
    NAME(MAPI_E_INVALID_ENTRYID),
    NAME(MAPI_E_OBJECT_DELETED),
    NAME(MAPI_E_NOT_ENOUGH_DISK),
    NAME(MAPI_E_NOT_FOUND),
    NAME(MAPI_E_LOGON_FAILED),
    NAME(MAPI_E_USER_CANCEL),
    NAME(MAPI_E_TOO_COMPLEX),
    NAME(MAPI_E_CORRUPT_DATA),
    NAME(MAPI_E_UNKNOWN_ENTRYID),
    NAME(MAPI_E_TOO_BIG),
    NAME(MAPI_E_DECLINE_COPY),
    NAME(MAPI_E_TABLE_TOO_BIG),
    NAME(MAPI_E_NOT_INITIALIZED),
    NAME(MAPI_E_NO_RECIPIENTS),
    NAME(MAPI_E_SUBMITTED),
    NAME(MAPI_E_COLLISION),
    NAME(MAPI_E_AMBIGUOUS_RECIP),
};

// Keyed by the whole 32-bit tag, property id and type together. A property that comes back as
// PT_ERROR carries that type in its tag, so it is not found here and its tag is logged as a
// number.
const Named kTags[] = {
    NAME(PR_DISPLAY_NAME),        NAME(PR_ADDRTYPE),           NAME(PR_EMAIL_ADDRESS),
    NAME(PR_ENTRYID),             NAME(PR_OBJECT_TYPE),        NAME(PR_DISPLAY_TYPE),
    NAME(PR_RECIPIENT_TYPE),      NAME(PR_DEFAULT_STORE),      NAME(PR_IPM_OUTBOX_ENTRYID),
    NAME(PR_IPM_SENTMAIL_ENTRYID), NAME(PR_SENTMAIL_ENTRYID),  NAME(PR_SUBJECT),
    NAME(PR_CONVERSATION_TOPIC),  NAME(PR_MESSAGE_CLASS),      NAME(PR_BODY),
    NAME(PR_READ_RECEIPT_REQUESTED), NAME(PR_ORIGINATOR_DELIVERY_REPORT_REQUESTED), NAME(PR_PRIORITY),
    NAME(PR_DELETE_AFTER_SUBMIT), NAME(PR_RENDERING_POSITION), NAME(PR_ATTACH_METHOD),
    NAME(PR_ATTACH_FILENAME),     NAME(PR_ATTACH_DATA_BIN),    NAME(PR_PARENT_ENTRYID),
    NAME(PR_ACCESS_LEVEL),        NAME(PR_MSG_STATUS),         NAME(PR_MESSAGE_FLAGS),
    NAME(PR_PROFILE_NAME),        NAME(PR_SEARCH_KEY),         NAME(PR_RECORD_KEY),
    NAME(PR_NULL),
    {0x0142000B, "SaveMail"},     {0x0141000B, "ReadReceipt"}, {0x014C000B, "DeliveryReceipt"},
};

const Named kTypes[] = {
    NAME(PT_UNSPECIFIED), NAME(PT_NULL),    NAME(PT_I2),      NAME(PT_LONG),       NAME(PT_R4),
    NAME(PT_DOUBLE),      NAME(PT_ERROR),   NAME(PT_BOOLEAN), NAME(PT_OBJECT),     NAME(PT_I8),
    NAME(PT_STRING8),     NAME(PT_UNICODE), NAME(PT_SYSTIME), NAME(PT_CLSID),      NAME(PT_BINARY),
    NAME(PT_MV_LONG),     NAME(PT_MV_STRING8), NAME(PT_MV_BINARY),
};
#undef NAME

// A linear search in which the first match wins. The result points to a string literal, so it must
// not be freed; null means the value is not in the table.
template <size_t N>
const char* lookUp(const Named (&table)[N], ULONG value) {
  for (const Named& n : table)
    if (n.value == value) return n.name;
  return nullptr;
}

// The format must hold exactly one conversion, for value. snprintf ends the text at 63 characters,
// so a longer result is cut.
std::string format(const char* f, unsigned long value) {
  char text[64];
  std::snprintf(text, sizeof text, f, value);
  return text;
}

std::string cut(const std::string& text, size_t longest) { return text.size() > longest ? text.substr(0, longest) : text; }

std::string timeText(const FILETIME& ft) {
  // Starts as zeros, so a conversion that fails without filling it still prints defined numbers.
  // No shift to local time is made.
  SYSTEMTIME st{};
  FileTimeToSystemTime(&ft, &st);
  char text[64];
  std::snprintf(text, sizeof text, "%4d/%02d/%02d  %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                st.wSecond);
  return text;
}

std::string bytesText(const SBinary& bin) {
  std::string text = format("cb: %3lu\t*pb: ", bin.cb);
  // A null lpb ends the loop before the first byte, so such a value shows its count alone.
  for (ULONG i = 0; i < bin.cb && bin.lpb; ++i) text += format("%02X ", bin.lpb[i]);
  return text;
}

void traceValues(const SPropValue* values, ULONG count) {
  for (ULONG i = 0; values && i < count; ++i) {
    const char* tag = propTagName(values[i].ulPropTag);
    const char* type = lookUp(kTypes, PROP_TYPE(values[i].ulPropTag));
    // A recipient type of 1 gives "PR_RECIPIENT_TYPE", "PT_LONG" and "1", parted by tabs.
    std::string line = (tag ? std::string(tag) : format("%#04X", values[i].ulPropTag)) + "\t" +
                       (type ? type : format("%#04X", PROP_TYPE(values[i].ulPropTag))) + "\t" +
                       propValueText(values[i]);
    if (line.size() > kLongestLine) line = line.substr(0, kLongestLine) + " }etc";
    XLOG(kTrace, "%s\r\n", line.c_str());
  }
}

}  // namespace

const char* mapiErrorName(HRESULT hr) { return lookUp(kErrors, ULONG(hr)); }

const char* propTagName(ULONG tag) { return lookUp(kTags, tag); }

// The type in the tag decides which member of the Value union is read, so the tag must be the one
// the value was stored under.
std::string propValueText(const SPropValue& v) {
  switch (PROP_TYPE(v.ulPropTag)) {
    case PT_UNSPECIFIED: return "(unspecified)";
    case PT_NULL: return "<NULL>";
    case PT_I2: return std::to_string(v.Value.i);
    case PT_LONG: return std::to_string(v.Value.l);
    case PT_BOOLEAN: return std::to_string(v.Value.b);
    case PT_I8: return std::to_string(v.Value.li.QuadPart);
    case PT_R4: return std::to_string(v.Value.flt);
    case PT_DOUBLE: return std::to_string(v.Value.dbl);
    case PT_ERROR: {
      const char* name = mapiErrorName(v.Value.err);
      return name ? name : format("0x%08lx", ULONG(v.Value.err));
    }
    case PT_SYSTIME: return timeText(v.Value.ft);
    case PT_STRING8: return v.Value.lpszA ? cut(v.Value.lpszA, kLongestText) : "<NULL>";
    case PT_BINARY: return bytesText(v.Value.bin);
    // The multi-valued types share one layout, the count and then the items: the numbers 5 and 7
    // give "2 : 5 ;; 7 ;;".
    case PT_MV_LONG: {
      std::string text = format("%lu :", v.Value.MVl.cValues);
      for (ULONG i = 0; i < v.Value.MVl.cValues; ++i) text += " " + std::to_string(v.Value.MVl.lpl[i]) + " ;;";
      return text;
    }
    case PT_MV_STRING8: {
      std::string text = format("%lu :", v.Value.MVszA.cValues);
      for (ULONG i = 0; i < v.Value.MVszA.cValues; ++i)
        text += " " + cut(v.Value.MVszA.lppszA[i] ? v.Value.MVszA.lppszA[i] : "", kLongestText) + " ;;";
      return text;
    }
    case PT_MV_BINARY: {
      std::string text = format("%lu :", v.Value.MVbin.cValues);
      for (ULONG i = 0; i < v.Value.MVbin.cValues; ++i) text += " " + bytesText(v.Value.MVbin.lpbin[i]) + " ;;";
      return text;
    }
  }
  // Reached also by types that kTypes can name but the switch does not render, such as PT_UNICODE,
  // which gives "31 == UNKNOWN PROP TYPE".
  return format("%lu == UNKNOWN PROP TYPE", PROP_TYPE(v.ulPropTag));
}

void logMapiFailureRecord(const char* context, HRESULT hr, const MAPIERROR* record) {
  // The cancel test is repeated from the logMapiFailure template because the overload without an
  // object comes straight here.
  if (kLinkxch || hr == MAPI_E_USER_CANCEL) return;
  const char* name = mapiErrorName(hr);
  std::string text = std::string(context) + ": " + (name ? name : "??" + format(" 0x%04x", ULONG(hr)));
  // The record is optional and so are its parts: null texts and zero codes are left out. It stays
  // the caller's to free.
  if (record) {
    if (record->lpszError) text += std::string("\r\n\r\n") + record->lpszError;
    if (record->ulLowLevelError)
      text += "\r\nGetLastError( lpMAPIError->ulLowLevelError ): " + format("0x%04x", record->ulLowLevelError);
    if (record->lpszComponent) text += std::string("\r\nlpMAPIError->Component: ") + record->lpszComponent;
    if (record->ulContext)
      text += "\r\nGetLastError( lpMAPIError->ulContext ): " + format("0x%04x", record->ulContext);
  }
  XLOG(DBG_ERROR, "%s\r\n", text.c_str());
}

void traceAdrList(const ADRLIST* list) {
  if (kLinkxch || !list) return;
  XLOG(kTrace, "XCHLINK:TraceLPADRLIST %d \r\n", int(list->cEntries));
  for (ULONG i = 0; i < list->cEntries; ++i) traceValues(list->aEntries[i].rgPropVals, list->aEntries[i].cValues);
}

void traceObject(LPMAPIPROP object, LPSPropTagArray tags) {
  if (kLinkxch) return;
  ULONG count = 0;
  LPSPropValue values = nullptr;
  // A GetProps that reads only some properties returns a warning, which FAILED does not catch, so
  // the rest is still traced and the unread ones show as PT_ERROR. Null tags ask for all
  // properties of the object.
  if (!object || FAILED(object->GetProps(tags, 0, &count, &values))) {
    XLOG(kTrace, "TraceMAPIObject:  cannot trace the object\r\n");
    return;
  }
  traceValues(values, count);
  MAPIFreeBuffer(values);
}

}  // namespace xch
