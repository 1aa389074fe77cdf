/*
 * Mirrors one notification-area icon in a shell record, whose icon handle doubles as the "shown"
 * state and selects between adding, changing and removing. The owner window is set before the
 * first icon, since mouse callbacks are requested only once window and message are known.
 */
#include "CTrayIcon.h"

#include <cstring>

#include "support/xecommon.h"

CTrayIcon::CTrayIcon() {
  std::memset(&m_data, 0, sizeof m_data);
  m_data.cbSize = sizeof m_data;
}

CTrayIcon::~CTrayIcon() { SetIcon(nullptr, nullptr); }

void CTrayIcon::SetOwnerWindow(HWND owner, UINT message) {
  m_data.hWnd = owner;
  m_data.uCallbackMessage = message;
}

BOOL CTrayIcon::SetIcon(HICON icon, const char* tip) {
  DWORD request = NIM_ADD;
  if (icon) {
    if (m_data.hIcon) request = NIM_MODIFY;
    m_data.hIcon = icon;
  } else {
    if (!m_data.hIcon) return TRUE;
    request = NIM_DELETE;
  }
  m_data.uFlags = icon ? NIF_ICON : 0;
  if (tip && *tip) {
    std::strncpy(m_data.szTip, tip, sizeof m_data.szTip - 1);
    m_data.szTip[sizeof m_data.szTip - 1] = '\0';
  }
  if (m_data.szTip[0]) m_data.uFlags |= NIF_TIP;
  if (m_data.hWnd && m_data.uCallbackMessage) m_data.uFlags |= NIF_MESSAGE;
  BOOL done = Shell_NotifyIconA(request, &m_data);
  // A failed add or change also clears the handle, so the next icon is added anew.
  if (request == NIM_DELETE || !done) {
    if (!done) writeDebugLog(DBG_FAILURE, "trayicon:SetIcon, FAILED?\r\n");
    m_data.hIcon = nullptr;
  }
  return done;
}
