// The partner's name-completion control "ABEntryField10": an edit inside a
// frame window. A character typed at the end of a name completes it from
// the post office's address book (the completed part selected, so the next
// character replaces it); Return tells the control's parent that a name is
// to be taken (QPNCN_TAKENAME). The parent asks for the reply of the typed
// names (QPNCC_GETREPLY) and frees it (QPNCC_FREEREPLY); QPNCC_GETBITMAP
// answers the picture of the address-book button (two faces side by side).
#include <string>
#include <vector>

#include "QpReplies.h"
#include "gdi/wingdi.h"
#include "quillpost/qpaddressbook.h"
#include "user/winuser.h"
#include "user/windlg.h"

namespace vlm::qp {
namespace {

constexpr int kEditId = 1001;
// Window bytes: the edit, the button picture.
constexpr int kEditOffset = 0, kBitmapOffset = sizeof(LONG_PTR);
WNDPROC g_editProc = nullptr;

HWND editOf(HWND control) { return reinterpret_cast<HWND>(GetWindowLongPtrA(control, kEditOffset)); }

std::string textOf(HWND window) {
  int length = GetWindowTextLengthA(window);
  std::string text(size_t(length) + 1, '\0');
  text.resize(size_t(GetWindowTextA(window, text.data(), length + 1)));
  return text;
}

// A closed book on the button's face: the left face drawn plain, the right
// one greyed.
HBITMAP makeBitmap() {
  constexpr int w = 16, h = 14;
  std::vector<DWORD> bits(size_t(2 * w * h), 0xC0C0C0);
  for (int face = 0; face < 2; ++face) {
    DWORD cover = face ? 0x808080 : 0x1F3F8F, pages = face ? 0xC0C0C0 : 0xFFFFFF;
    for (int y = 2; y < h - 1; ++y)
      for (int x = 3; x < w - 3; ++x) {
        bool page = y >= h - 4 && x > 4;
        bits[size_t(y * 2 * w + face * w + x)] = page ? pages : cover;
      }
  }
  return CreateBitmap(2 * w, h, 1, 32, bits.data());
}

// Completes the last name of the text when the caret is at its end.
void complete(HWND edit) {
  std::string text = textOf(edit);
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  if (start != end || end != text.size()) return;
  size_t from = text.find_last_of(";,");
  from = from == std::string::npos ? 0 : from + 1;
  while (from < text.size() && text[from] == ' ') ++from;
  std::string typed = text.substr(from);
  std::string name = completeName(typed);
  if (name.size() <= typed.size()) return;
  // The book's spelling of the whole name, the part not typed selected.
  std::string completed = text.substr(0, from) + name;
  SetWindowTextA(edit, completed.c_str());
  SendMessageA(edit, EM_SETSEL, text.size(), completed.size());
}

void takeName(HWND edit) {
  HWND control = GetParent(edit);
  if (HWND parent = GetParent(control))
    PostMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), QPNCN_TAKENAME), LPARAM(control));
}

LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        takeName(hwnd);
        return 0;
      }
      break;
    case WM_CHAR: {
      if (wParam == '\r' || wParam == '\n' || wParam == '\t' || wParam == 0x1B) return 0;
      LRESULT typed = CallWindowProcA(g_editProc, hwnd, msg, wParam, lParam);
      if (wParam >= 0x20) complete(hwnd);
      return typed;
    }
  }
  return CallWindowProcA(g_editProc, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK controlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      RECT client;
      GetClientRect(hwnd, &client);
      HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0,
                                  client.right, client.bottom, hwnd, HMENU(INT_PTR(kEditId)), nullptr, nullptr);
      if (!edit) return -1;
      WNDPROC previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, LONG_PTR(editProc)));
      if (!g_editProc) g_editProc = previous;
      SetWindowLongPtrA(hwnd, kEditOffset, LONG_PTR(edit));
      return 0;
    }
    case WM_DESTROY:
      if (HGDIOBJ bitmap = reinterpret_cast<HGDIOBJ>(GetWindowLongPtrA(hwnd, kBitmapOffset))) DeleteObject(bitmap);
      SetWindowLongPtrA(hwnd, kBitmapOffset, 0);
      return 0;
    case WM_SIZE:
      if (HWND edit = editOf(hwnd)) MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (HWND edit = editOf(hwnd)) SetFocus(edit);
      return 0;
    case WM_ENABLE:
      if (HWND edit = editOf(hwnd)) EnableWindow(edit, BOOL(wParam));
      return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETFONT:
    case WM_GETFONT:
    case EM_SETSEL:
    case EM_GETSEL:
      if (HWND edit = editOf(hwnd)) return SendMessageA(edit, msg, wParam, lParam);
      return 0;
    case WM_COMMAND:
      // The edit's text is the control's own title too, so that other
      // programs read it; its change notices go on to the control's parent
      // as the control's.
      if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE) {
        DefWindowProcA(hwnd, WM_SETTEXT, 0, LPARAM(textOf(editOf(hwnd)).c_str()));
        if (HWND parent = GetParent(hwnd))
          SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), EN_CHANGE), LPARAM(hwnd));
      }
      return 0;
    case QPNCC_GETREPLY: {
      auto* reply = reinterpret_cast<DWORD*>(lParam);
      if (!reply) return 0;
      *reply = makeReply(textOf(hwnd));
      return *reply != 0;
    }
    case QPNCC_FREEREPLY:
      freeReply(DWORD(lParam));
      return 0;
    case QPNCC_GETBITMAP: {
      LONG_PTR bitmap = GetWindowLongPtrA(hwnd, kBitmapOffset);
      if (!bitmap) {
        bitmap = LONG_PTR(makeBitmap());
        SetWindowLongPtrA(hwnd, kBitmapOffset, bitmap);
      }
      return LRESULT(bitmap);
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace
}  // namespace vlm::qp

extern "C" BOOL QPRegisterNameCompletion(void) {
  static const BOOL registered = [] {
    WNDCLASSA cls = {};
    cls.style = CS_GLOBALCLASS;
    cls.lpfnWndProc = vlm::qp::controlProc;
    cls.cbWndExtra = 2 * sizeof(LONG_PTR);
    cls.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    cls.lpszClassName = QP_NAME_COMPLETION_CLASS;
    return BOOL(RegisterClassA(&cls) != 0);
  }();
  return registered;
}
