// Telling the in-box program that an item was saved or removed: every window
// titled as the in-box gets the key (WM_COPYDATA) and then the message that
// says what to do with it.
#include <cstring>

#include "support/xecommon.h"
#include "user/winuser.h"
#include "xebase/store/KvFileRepository.h"
#include "xebase/foundation/KvXebaseStr.h"

namespace {

constexpr UINT WM_USERPUBLIC_REFRESH_ITEM = 2027;
constexpr UINT WM_USERPUBLIC_REMOVE_ITEM = 2028;
// The in-box program's window titles.
constexpr UINT IDS_FLOWHUB_TITLE = 10038;
constexpr UINT IDS_FLOWHUB_TITLE2 = 10058;
// The in-box program copies at most this many bytes of a key, its zero
// included.
constexpr size_t kKeyBuffer = 256;

// The key being sent, valid while the in-box windows read it.
char g_key[kKeyBuffer];
CString g_title;
CString g_title2;

}  // namespace

void KvFileRepository::refreshViewItem(CString key) { notifyFlowHub(WM_USERPUBLIC_REFRESH_ITEM, key); }

void KvFileRepository::removeViewItem(CString key) { notifyFlowHub(WM_USERPUBLIC_REMOVE_ITEM, key); }

void KvFileRepository::notifyFlowHub(UINT message, CString key) {
  // A key the in-box cannot hold whole would name another item there: it
  // is not sent (the in-box shows it when it next reads the store).
  if (static_cast<size_t>(key.GetLength()) >= kKeyBuffer) {
    writeDebugLog(DBG_ERROR, "[FILERPOS] Key too long for the in-box notification: %s\r\n",
                  static_cast<const char*>(key));
    return;
  }
  std::memcpy(g_key, static_cast<const char*>(key), key.GetLength() + 1);
  m_copyData.dwData = 0;
  m_copyData.cbData = static_cast<DWORD>(key.GetLength() + 1);
  m_copyData.lpData = g_key;
  m_notification = message;
  EnumWindows(notifyWindow, reinterpret_cast<LPARAM>(this));
}

BOOL CALLBACK KvFileRepository::notifyWindow(HWND window, LPARAM self) {
  auto* repository = reinterpret_cast<KvFileRepository*>(self);
  if (g_title.IsEmpty() || g_title2.IsEmpty()) {
    KvXebaseStr::getString(g_title, IDS_FLOWHUB_TITLE);
    KvXebaseStr::getString(g_title2, IDS_FLOWHUB_TITLE2);
  }
  char title[256] = "";
  GetWindowTextA(window, title, sizeof title - 1);
  // A program without its texts knows no in-box title: an empty one names
  // no window.
  bool matches = (!g_title.IsEmpty() && g_title == title) || (!g_title2.IsEmpty() && g_title2 == title);
  if (!matches) return TRUE;
  SendMessageA(window, WM_COPYDATA, reinterpret_cast<WPARAM>(GetActiveWindow()),
               reinterpret_cast<LPARAM>(&repository->m_copyData));
  SendMessageA(window, repository->m_notification, 0, 0);
  return TRUE;
}
