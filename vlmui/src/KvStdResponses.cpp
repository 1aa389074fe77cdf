// The standard responses in the registry and the response lists' helpers.
#include "vlmui/KvStdResponses.h"

#include <cstdio>
#include <cstring>

#include "registry/regtransaction.h"
#include "registry/winreg.h"
#include "xeglobal/Errreg.h"
#include "xeglobal/KvRegData.h"

// Stores the standard responses under one registry key and holds the helpers that the response
// lists share. The key's path comes from two string resources, and each response is the default
// value of a subkey named after its index: 0, 1, 2 and so on. Loading and saving apply the same
// length test and the same maximum count, and a save rewrites the key only when the list differs
// from the stored one.
CString kvStdResponsesKey() {
  CString root, name;
  root.LoadString(IDS_KV_STD_RESPONSES_ROOT);
  name.LoadString(IDS_KV_STD_RESPONSES_NAME);
  return root + "\\" + name;
}

namespace {

// What the list keeps: a text that is not empty and not longer than the
// bound.
bool fits(const char* text) { return text[0] != '\0' && std::strlen(text) <= kKvMaxStdResponseLength; }

}  // namespace

// A missing key is no error: the caller gets an empty list.
void kvLoadStdResponses(CStringArray& responses) {
  responses.RemoveAll();
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kvStdResponsesKey(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  DWORD count = 0;
  if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr) == ERROR_SUCCESS) {
    // Compared as DWORD before the cast, so a huge count is cut to the maximum and can't turn
    // negative.
    int n = count > static_cast<DWORD>(kKvMaxStdResponses) ? kKvMaxStdResponses : static_cast<int>(count);
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%d", i);
      char text[kKvMaxStdResponseLength + 1] = "";
      LONG size = sizeof text;
      // An entry that is missing or too long for the buffer is skipped, and the later ones move
      // up.
      if (RegQueryValueA(key, name, text, &size) != ERROR_SUCCESS) continue;
      // Registry data need not end in a zero, so the buffer's last byte is set to one before fits
      // measures the text.
      text[kKvMaxStdResponseLength] = '\0';
      if (fits(text)) responses.Add(text);
    }
  }
  RegCloseKey(key);
}

namespace {

// Order and case count: the same responses in another order are a different list and get written.
bool sameList(const CStringArray& a, const CStringArray& b) {
  if (a.GetSize() != b.GetSize()) return false;
  for (INT_PTR i = 0; i < a.GetSize(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

BOOL kvSaveStdResponses(const CStringArray& responses) {
  KvRegData registry;
  return kvSaveStdResponses(responses, registry);
}

BOOL kvSaveStdResponses(const CStringArray& list, KvRegData& registry) {
  const CString key = kvStdResponsesKey();
  // Only what the reader takes is written, so the list read back is the
  // list written.
  CStringArray responses;
  for (INT_PTR i = 0; i < list.GetSize() && responses.GetSize() < kKvMaxStdResponses; ++i)
    if (fits(list[i])) responses.Add(list[i]);
  BOOL written = FALSE;
  // A busy database may run the body again: it only reads and writes the
  // registry.
  LONG result = vlm::reg::inOneTransaction([&]() -> LONG {
    // Reset on each run, as an earlier run of the body may have set it before the transaction was
    // repeated.
    written = FALSE;
    CStringArray stored;
    kvLoadStdResponses(stored);
    // The key's existence is tested too, because a missing key also loads as an empty list; saving
    // an empty list then still creates the key.
    if (registry.existRegItem(key) && sameList(stored, responses)) return ERROR_SUCCESS;
    // Removes the whole key, or a shorter list would leave old entries behind: after five
    // responses, saving three would keep 3 and 4.
    registry.deleteKey(key);
    registry.createRegItem(key, "");
    for (INT_PTR i = 0; i < responses.GetSize(); ++i) {
      CString item;
      item.Format("%s\\%d", static_cast<const char*>(key), static_cast<int>(i));
      registry.setRegItem(item, responses[i]);
    }
    written = TRUE;
    return ERROR_SUCCESS;
  });
  throwRegistryError(result, __LINE__, __FILE__);
  return written;
}

// FindStringExact ignores case and wraps round at the end, so each hit is compared again and the
// search stops on returning to the first. In a list of "yes" and "Yes", looking for "Yes" hits row
// 0, rejects it and returns row 1. Without a match the result is -1.
int kvFindExactString(const CListBox& list, LPCTSTR text) {
  int first = list.FindStringExact(-1, text);
  for (int at = first; at != LB_ERR;) {
    CString item;
    list.GetText(at, item);
    if (item == text) return at;
    at = list.FindStringExact(at, text);
    if (at == first) break;
  }
  return -1;
}

// Detects the Return key by the line break it leaves in the edit. "Yes" followed by Return reads
// "Yes\r\n": the text from before is put back and TRUE tells the caller to act on it. A line break
// alone just empties the field. Other text is remembered in before for the next call.
BOOL kvReturnTyped(CEdit& edit, CString& before) {
  CString text;
  edit.GetWindowText(text);
  if (text == "\r\n") {
    edit.SetWindowText("");
    before.Empty();
    return FALSE;
  }
  if (text.Find('\r') >= 0) {
    edit.SetWindowText(before);
    return TRUE;
  }
  before = text;
  return FALSE;
}

int kvShowResponseMessage(UINT nIDText, const CString& response, UINT nType) {
  CString format, text;
  format.LoadString(nIDText);
  // The string resource serves as the format, with the response as its single argument.
  text.Format(format, static_cast<const char*>(response));
  return AfxMessageBox(text, nType);
}
