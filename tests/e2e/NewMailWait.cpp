/*
 * Logs on to Extended MAPI, registers a sink for new mail on the first store listed, and pumps the
 * thread's messages until the sink has something to report. The sink's line is the link between
 * the two halves: the callback fills it, and the loop ends once it is no longer empty. A failed
 * logon, store or registration prints a reason and answers 2; a reported message answers 0.
 */
#include "NewMailWait.h"

#include <cstdio>
#include <string>

#include "kernel/winbase.h"
#include "mapi/mapiutil.h"
#include "mapi/mapix.h"
#include "user/winuser.h"

namespace {

class NewMailSink : public IMAPIAdviseSink {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IMAPIAdviseSink)) return E_NOINTERFACE;
    AddRef();
    *out = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // lives on the caller's stack
  ULONG STDMETHODCALLTYPE OnNotify(ULONG count, LPNOTIFICATION n) override {
    // A filled line stops the scan, so only the first new message is kept, whether later ones come
    // in this call or in another.
    for (ULONG i = 0; i < count && line.empty(); ++i) {
      if (n[i].ulEventType != fnevNewMail) continue;
      const NEWMAIL_NOTIFICATION& m = n[i].info.newmail;
      std::string id;
      for (ULONG b = 0; b < m.cbEntryID; ++b) {
        unsigned char c = reinterpret_cast<const unsigned char*>(m.lpEntryID)[b];
        // Each byte becomes two characters, high half first, by adding 0x30 to each half. Byte
        // 0x4A gives "4:", since 10 becomes ':' and not 'A'; the halves 10 to 15 run from ':' to
        // '?'.
        id += {char((c >> 4) + 0x30), char((c & 15) + 0x30)};
      }
      line = "new " + id + " " + (m.lpszMessageClass ? m.lpszMessageClass : "");
    }
    return 0;
  }
  std::string line;

 private:
  ULONG references_ = 1;
};

// The desktop's default store, or null.
LPMDB openDefaultStore(LPMAPISESSION session) {
  LPMAPITABLE table = nullptr;
  LPSRowSet rows = nullptr;
  LPMDB store = nullptr;
  // Only the entry id is asked for, which is why it is the first property of the row below.
  SizedSPropTagArray(1, columns) = {1, {PR_ENTRYID}};
  if (session->GetMsgStoresTable(0, &table) == S_OK &&
      HrQueryAllRows(table, reinterpret_cast<LPSPropTagArray>(&columns), nullptr, nullptr, 0, &rows) == S_OK &&
      rows->cRows > 0) {
    const SBinary& id = rows->aRow[0].lpProps[0].Value.bin;
    session->OpenMsgStore(0, id.cb, reinterpret_cast<LPENTRYID>(id.lpb), nullptr, MDB_WRITE, &store);
  }
  // The entry id points into these rows, so they are freed only after the store has been opened.
  if (rows) FreeProws(rows);
  if (table) table->Release();
  return store;
}

}  // namespace

int waitForNewMail() {
  LPMAPISESSION session = nullptr;
  if (MAPIInitialize(nullptr) != S_OK || MAPILogonEx(0, nullptr, nullptr, MAPI_EXTENDED, &session) != S_OK) {
    std::printf("no session\n");
    return 2;
  }
  LPMDB store = openDefaultStore(session);
  NewMailSink sink;
  ULONG connection = 0;
  if (!store || store->Advise(0, nullptr, fnevNewMail, &sink, &connection) != S_OK) {
    std::printf("no store\n");
    return 2;
  }
  std::printf("waiting\n");
  // Output to a pipe or file is buffered, so without the flush a process reading it would not
  // learn that the wait has begun.
  std::fflush(stdout);
  // The notification comes through this thread's message loop; the test
  // ends the process when nothing comes.
  MSG msg;
  while (sink.line.empty()) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // The short sleep keeps the polling loop from using a whole processor, and is skipped once the
    // line is there.
    if (sink.line.empty()) Sleep(20);
  }
  std::printf("%s\n", sink.line.c_str());
  std::fflush(stdout);
  // The registration holds a pointer to the sink on this stack frame, so it is withdrawn before
  // the function returns and while the store is still open.
  store->Unadvise(connection);
  store->Release();
  session->Logoff(0, 0, 0);
  session->Release();
  MAPIUninitialize();
  return 0;
}
