// The default host of the store, as a desktop program needs it: the current
// user comes from the mail layer, and the in-box hears of a changed item by
// window messages. Every window titled as the in-box gets the key
// (WM_COPYDATA) and then the message that says what to do with it.
#include "xebase/store/KvStoreHost.h"

#include <cstring>

#include "support/xecommon.h"
#include "user/winuser.h"
#include "xebase/foundation/KvXebaseStr.h"
#include "xebase/model/KvModelMail.h"

namespace {

constexpr UINT WM_USERPUBLIC_REFRESH_ITEM = 2027;
constexpr UINT WM_USERPUBLIC_REMOVE_ITEM = 2028;
// The in-box program's window titles.
constexpr UINT IDS_FLOWHUB_TITLE = 10038;
constexpr UINT IDS_FLOWHUB_TITLE2 = 10058;
// The in-box program copies at most this many bytes of a key, its zero
// included.
constexpr size_t kKeyBuffer = 256;

class DesktopStoreHost : public KvStoreHost {
 public:
  bool currentUser(KvEMailUserInfo& user) override { return kvMailCurrentUser(user, nullptr, TRUE); }

  void itemChanged(ItemChange change, const CString& key) override {
    // A key the in-box cannot hold whole would name another item there: it
    // is not sent (the in-box shows it when it next reads the store).
    if (static_cast<size_t>(key.GetLength()) >= kKeyBuffer) {
      writeDebugLog(DBG_ERROR, "[FILERPOS] Key too long for the in-box notification: %s\r\n",
                    static_cast<const char*>(key));
      return;
    }
    std::memcpy(m_key, static_cast<const char*>(key), key.GetLength() + 1);
    m_copyData.dwData = 0;
    m_copyData.cbData = static_cast<DWORD>(key.GetLength() + 1);
    m_copyData.lpData = m_key;
    m_notification = change == ITEM_REMOVED ? WM_USERPUBLIC_REMOVE_ITEM : WM_USERPUBLIC_REFRESH_ITEM;
    EnumWindows(notifyWindow, reinterpret_cast<LPARAM>(this));
  }

 private:
  static BOOL CALLBACK notifyWindow(HWND window, LPARAM self) {
    auto* host = reinterpret_cast<DesktopStoreHost*>(self);
    if (host->m_title.IsEmpty() || host->m_title2.IsEmpty()) {
      KvXebaseStr::getString(host->m_title, IDS_FLOWHUB_TITLE);
      KvXebaseStr::getString(host->m_title2, IDS_FLOWHUB_TITLE2);
    }
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title - 1);
    // A program without its texts knows no in-box title: an empty one names
    // no window.
    bool matches = (!host->m_title.IsEmpty() && host->m_title == title) ||
                   (!host->m_title2.IsEmpty() && host->m_title2 == title);
    if (!matches) return TRUE;
    SendMessageA(window, WM_COPYDATA, reinterpret_cast<WPARAM>(GetActiveWindow()),
                 reinterpret_cast<LPARAM>(&host->m_copyData));
    SendMessageA(window, host->m_notification, 0, 0);
    return TRUE;
  }

  // The key being sent, valid while the in-box windows read it.
  char m_key[kKeyBuffer] = "";
  COPYDATASTRUCT m_copyData{};
  UINT m_notification = 0;
  CString m_title;
  CString m_title2;
};

KvStoreHost*& current() {
  static KvStoreHost* host = nullptr;
  return host;
}

}  // namespace

KvStoreHost::~KvStoreHost() = default;

KvStoreHost& KvStoreHost::get() {
  static DesktopStoreHost desktop;
  return current() ? *current() : desktop;
}

KvStoreHost* KvStoreHost::set(KvStoreHost* host) {
  KvStoreHost* before = current();
  current() = host;
  return before;
}
