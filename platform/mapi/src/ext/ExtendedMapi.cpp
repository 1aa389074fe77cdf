// Extended MAPI's exports of mapi32.so.
#include <atomic>
#include <cstring>
#include <vector>

#include "../MapiBlock.h"
#include "EntryIds.h"
#include "Prop.h"
#include "Session.h"
#include "Streams.h"
#include "kernel/winbase.h"
#include "mapi/mapiutil.h"

extern "C" {
const IID IID_IMAPISession = {0x00020300, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IMAPITable = {0x00020301, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IMAPIAdviseSink = {0x00020302, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IMAPIProp = {0x00020303, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IProfSect = {0x00020304, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IMsgStore = {0x00020306, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IMessage = {0x00020307, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IAttachment = {0x00020308, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IAddrBook = {0x00020309, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IMailUser = {0x0002030A, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IMAPIContainer = {0x0002030B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IMAPIFolder = {0x0002030C, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IABContainer = {0x0002030D, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00020D0A-0000-0000-C000-000000000046} as it lies in memory.
const MAPIUID pbGlobalProfileSectionGuid = {{0x0A, 0x0D, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}

using namespace vlm;
using namespace vlm::mapix;

namespace {

// Calls of MAPIInitialize not yet undone; MAPILogonEx refuses to work while it is zero.
std::atomic<int> initialized{0};

}  // namespace

extern "C" HRESULT MAPIInitialize(LPVOID) {
  ++initialized;
  return S_OK;
}

extern "C" void MAPIUninitialize(void) {
  int now = initialized.load();
  // Lowers the count by one but never below zero, so a surplus call does nothing. A plain
  // decrement after the test could let two threads both take the last count; a failed exchange
  // reloads `now`, and the test runs again.
  while (now > 0 && !initialized.compare_exchange_weak(now, now - 1)) {
  }
}

extern "C" HRESULT MAPILogonEx(ULONG_PTR, LPSTR lpszProfileName, LPSTR, ULONG ulFlags, LPMAPISESSION* lppSession) {
  if (!lppSession) return MAPI_E_INVALID_PARAMETER;
  *lppSession = nullptr;
  // The result is already null here, so a caller that ignores the error finds no stale session
  // pointer.
  if (initialized.load() <= 0) return MAPI_E_NOT_INITIALIZED;
  if (ulFlags & MAPI_UNICODE) return MAPI_E_BAD_CHARWIDTH;
  Profile profile;
  // A missing profile name is looked up as the empty name.
  HRESULT hr = findProfile(lpszProfileName ? lpszProfileName : "", profile);
  if (FAILED(hr)) return hr;
  return newSession(profile, lppSession);
}

extern "C" SCODE MAPIAllocateBuffer(ULONG cbSize, LPVOID* lppBuffer) {
  if (!lppBuffer) return MAPI_E_INVALID_PARAMETER;
  *lppBuffer = mapi::allocateBlock(cbSize);
  return *lppBuffer ? S_OK : MAPI_E_NOT_ENOUGH_MEMORY;
}

extern "C" SCODE MAPIAllocateMore(ULONG cbSize, LPVOID lpObject, LPVOID* lppBuffer) {
  if (!lppBuffer) return MAPI_E_INVALID_PARAMETER;
  *lppBuffer = mapi::allocateMore(cbSize, lpObject);
  if (*lppBuffer) return S_OK;
  // allocateMore() gives null both when memory runs out and when lpObject is no block; asking
  // whether the block is live tells the two apart.
  return mapi::liveBlock(lpObject) ? MAPI_E_NOT_ENOUGH_MEMORY : MAPI_E_INVALID_PARAMETER;
}

extern "C" void FreeProws(LPSRowSet lpRows) {
  if (!lpRows) return;
  // The values of each row are a block of their own, so they go before the row set that holds the
  // pointers to them.
  for (ULONG i = 0; i < lpRows->cRows; ++i) MAPIFreeBuffer(lpRows->aRow[i].lpProps);
  MAPIFreeBuffer(lpRows);
}

extern "C" void FreePadrlist(LPADRLIST lpAdrlist) {
  if (!lpAdrlist) return;
  // As in FreeProws, the property arrays are freed first, then the list that points at them.
  for (ULONG i = 0; i < lpAdrlist->cEntries; ++i) MAPIFreeBuffer(lpAdrlist->aEntries[i].rgPropVals);
  MAPIFreeBuffer(lpAdrlist);
}

// Sets the table up, counts its rows and reads them in one call. The columns, restriction and sort
// order given here stay on the table afterwards.
extern "C" HRESULT HrQueryAllRows(LPMAPITABLE lpTable, LPSPropTagArray lpPropTags, LPSRestriction lpRestriction,
                                  LPSSortOrderSet lpSortOrderSet, LONG crowsMax, LPSRowSet* lppRows) {
  if (!lpTable || !lppRows) return MAPI_E_INVALID_PARAMETER;
  *lppRows = nullptr;
  HRESULT hr = S_OK;
  if (lpPropTags && FAILED(hr = lpTable->SetColumns(lpPropTags, TBL_BATCH))) return hr;
  if (lpRestriction && FAILED(hr = lpTable->Restrict(lpRestriction, TBL_BATCH))) return hr;
  if (lpSortOrderSet && FAILED(hr = lpTable->SortTable(lpSortOrderSet, TBL_BATCH))) return hr;
  // Counted after the restriction, so crowsMax limits the rows that are left. With crowsMax 10, a
  // table of 11 rows gives MAPI_E_TABLE_TOO_BIG and no rows; zero or less sets no limit.
  ULONG count = 0;
  if (FAILED(hr = lpTable->GetRowCount(0, &count))) return hr;
  if (crowsMax > 0 && count > ULONG(crowsMax)) return MAPI_E_TABLE_TOO_BIG;
  // The caller may have moved the table's position, and reading from there would miss the rows
  // before it.
  if (FAILED(hr = lpTable->SeekRow(BOOKMARK_BEGINNING, 0, nullptr))) return hr;
  return lpTable->QueryRows(LONG(count), 0, lppRows);
}

extern "C" HRESULT OpenStreamOnFile(LPALLOCATEBUFFER, LPFREEBUFFER, ULONG ulFlags, LPCSTR lpszFileName,
                                    LPCSTR lpszPrefix, LPSTREAM* lppStream) {
  if (!lppStream) return MAPI_E_INVALID_PARAMETER;
  *lppStream = nullptr;
  std::string path = lpszFileName ? lpszFileName : "";
  DWORD creation = (ulFlags & STGM_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING;
  // With this flag the given name is the directory for a new file, or the temporary directory when
  // it is empty.
  if (ulFlags & SOF_UNIQUEFILENAME) {
    char dir[MAX_PATH] = "", name[MAX_PATH] = "";
    if (path.empty()) GetTempPathA(sizeof dir, dir);
    else std::snprintf(dir, sizeof dir, "%s", path.c_str());
    if (!GetTempFileNameA(dir, lpszPrefix ? lpszPrefix : "SOF", 0, name)) return MAPI_E_CALL_FAILED;
    path = name;
    // GetTempFileNameA, called with 0 as its number, has already created the file, so it is opened
    // as an existing one.
    creation = OPEN_EXISTING;
  }
  if (path.empty()) return MAPI_E_INVALID_PARAMETER;
  bool write = (ulFlags & (STGM_WRITE | STGM_READWRITE)) != 0 || (ulFlags & SOF_UNIQUEFILENAME);
  // The sharing mode is a value within these bits, not a set of separate flags, so it is masked
  // and compared whole. Any value other than the three named lets others both read and write.
  DWORD share = (ulFlags & 0x70) == STGM_SHARE_EXCLUSIVE ? 0
                : (ulFlags & 0x70) == STGM_SHARE_DENY_WRITE ? FILE_SHARE_READ
                : (ulFlags & 0x70) == STGM_SHARE_DENY_READ  ? FILE_SHARE_WRITE
                                                            : FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0), share, nullptr, creation, 0,
                            nullptr);
  // Errors without a case of their own become MAPI_E_CALL_FAILED; the stream pointer stays null
  // for each of them.
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return MAPI_E_NOT_FOUND;
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) return MAPI_E_NO_ACCESS;
    return MAPI_E_CALL_FAILED;
  }
  *lppStream = newFileStream(file, write, path, (ulFlags & STGM_DELETEONRELEASE) != 0);
  return S_OK;
}

// The answer points into the caller's array, so it lasts no longer than that array. A null array
// gives null, whatever the count says.
extern "C" LPSPropValue PpropFindProp(LPSPropValue lpPropArray, ULONG cValues, ULONG ulPropTag) {
  for (ULONG i = 0; lpPropArray && i < cValues; ++i)
    if (tagMatches(ulPropTag, lpPropArray[i].ulPropTag)) return &lpPropArray[i];
  return nullptr;
}
