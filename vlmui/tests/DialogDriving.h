// Driving the kit's dialogs and pages as a user does, in this process:
// list items, selections, button presses, keys typed, modal runs and the
// message boxes shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "afx/afxctl.h"
#include "vlmui/KvBaseTabbedDialog.h"
#include "testsupport/tempdesktop.h"
#include "user/msgboxlog.h"

namespace kitdrive {

using Texts = std::vector<std::string>;

inline Texts items(HWND list) {
  Texts all;
  int n = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = "";
    ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    all.push_back(text);
  }
  return all;
}

// Selects the items with these texts (exact), as the user does with Ctrl.
inline void select(CWnd& dialog, int listId, const Texts& chosen) {
  HWND list = ::GetDlgItem(dialog.m_hWnd, listId);
  ::SendMessageA(list, LB_SETSEL, FALSE, -1);
  Texts all = items(list);
  for (const std::string& text : chosen)
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == text) ::SendMessageA(list, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// A sheet as large as the user step's (template 320).
class StepSheet : public KvBaseTabbedDialog {
 public:
  static constexpr UINT IDD = 320;
  StepSheet() : KvBaseTabbedDialog(IDD) {}
};

// A click on a button of the dialog (a radio button or check box changes
// its state as under the mouse).
inline void click(CWnd& dialog, int id) { ::SendMessageA(::GetDlgItem(dialog.m_hWnd, id), BM_CLICK, 0, 0); }

inline void press(CWnd& dialog, int id) {
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, id)));
}

// Types the text into the edit key by key ("\r" is the Return key).
inline void type(CWnd& dialog, int editId, const std::string& keys) {
  HWND edit = ::GetDlgItem(dialog.m_hWnd, editId);
  for (char c : keys) ::SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
}

inline bool enabled(CWnd& dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)); }

// Runs the dialog modally; the script gets it once it is up, and a dialog
// the script leaves open is cancelled.
inline int runModal(CDialog& dlg, std::function<void(CDialog&)> script) {
  static std::function<void(CDialog&)> s_script;
  static CDialog* s_pRunning = nullptr;
  s_script = std::move(script);
  s_pRunning = &dlg;
  ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    s_script(*s_pRunning);
    if (s_pRunning->m_hWnd != nullptr && ::IsWindow(s_pRunning->m_hWnd))
      ::PostMessageA(s_pRunning->m_hWnd, WM_COMMAND, IDCANCEL, 0);
  });
  int result = static_cast<int>(dlg.DoModal());
  s_pRunning = nullptr;
  return result;
}

// The message boxes of the desktop: their texts since the last look, and
// the answers they get.
class BoxLog {
 public:
  Texts shown() {
    Texts texts;
    auto log = vlm::user::readMsgBoxLog();
    for (size_t i = m_seen; i < log.size(); ++i) texts.push_back(log[i].text);
    m_seen = log.size();
    return texts;
  }
  // Rules of the desktop's answer policy ("YES text*" lines).
  static void answer(const std::string& rules) { vlm::test::writeFile(vlm::user::msgBoxPolicyPath(), rules); }

 private:
  size_t m_seen = 0;
};

}  // namespace kitdrive
