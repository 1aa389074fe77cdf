// In-place editing of a list view item's label: an edit control over the
// label, told to the parent as LVN_BEGINLABELEDIT (which may refuse it)
// and, when it ends, LVN_ENDLABELEDIT. Return, or the focus going
// elsewhere, ends it with the text, which the item takes when the parent
// answers TRUE; Escape ends it without. The edit wants every key, so a
// dialog's Return and Escape reach it and not the dialog's buttons.
#include <vector>

#include "ControlSupport.h"
#include "ListViewState.h"

namespace vlm::comctl::lv {

namespace {

// The system edit class's own procedure, looked up on first use and kept. editProc hands it
// whatever it does not handle itself.
WNDPROC editBase() {
  static WNDPROC base = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    GetClassInfoExA(nullptr, "Edit", &wc);
    return wc.lpfnWndProc;
  }();
  return base;
}

// Ends the list's editing from its edit control.
void endFromEdit(HWND edit, bool cancel) {
  HWND list = reinterpret_cast<HWND>(GetWindowLongPtrA(edit, GWLP_USERDATA));
  vlm::user::HeldState<ListView> held(list);
  // The comparison matters because endEdit clears lv.edit before it destroys the window. The loss
  // of focus that the destruction causes comes here again and must not end a later edit.
  if (ListView* lv = held.get(); lv && lv->edit == edit) endEdit(*lv, cancel);
}

LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | CallWindowProcA(editBase(), hwnd, msg, wParam, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        endFromEdit(hwnd, wParam == VK_ESCAPE);
        // The edit control may be destroyed by now, so the key is not passed on to its base
        // procedure.
        return 0;
      }
      break;
    case WM_CHAR:
      // The same keys also arrive as characters; they are dropped so that the base procedure does
      // not act on them.
      if (wParam == '\r' || wParam == '\n' || wParam == 27) return 0;
      break;
    case WM_KILLFOCUS: {
      // The base procedure runs first, while the window still exists; endFromEdit may destroy it.
      LRESULT r = CallWindowProcA(editBase(), hwnd, msg, wParam, lParam);
      endFromEdit(hwnd, false);
      return r;
    }
    default: break;
  }
  return CallWindowProcA(editBase(), hwnd, msg, wParam, lParam);
}

std::string windowText(HWND h) {
  std::vector<char> buf(static_cast<size_t>(GetWindowTextLengthA(h)) + 1, '\0');
  GetWindowTextA(h, buf.data(), static_cast<int>(buf.size()));
  return buf.data();
}

}  // namespace

// Opens the edit over the label of item i and returns it, or null when the item went, the window
// could not be made or the parent refused. An edit still open is ended first and its text offered
// to the parent.
HWND beginEdit(ListView& lv, int i) {
  if (lv.edit) endEdit(lv, false);
  if (lv.gone || !valid(lv, i)) return nullptr;
  // Scrolling must come before itemRect, or the edit would be placed where the label was.
  ensureVisible(lv, i, false);
  if (GetFocus() != lv.hwnd) SetFocus(lv.hwnd);
  std::string text = textOf(lv, i, 0);
  if (lv.gone || !valid(lv, i)) return nullptr;
  RECT r = itemRect(lv, i, LVIR_LABEL);
  RECT c = clientOf(lv);
  // The extra 16 leaves room to type beyond the present text.
  int wanted = textWidth(lv.hwnd, lv.font, text) + 2 * kLabelMargin + 16;
  if (modeOf(lv) == Mode::Icon) {
    RECT cell = cellRect(lv, i);
    r.left = cell.left;
    r.right = cell.right;
    r.bottom = r.top + lv.tm.tmHeight + 4;
  } else {
    // The edit covers at least the label and grows to the wanted width, up to the client edge.
    // With left 20, right 60 and 100 wanted it ends at 120, or at 90 if the client area ends
    // there.
    r.right = std::min(static_cast<int>(c.right), std::max(static_cast<int>(r.right), static_cast<int>(r.left) + wanted));
  }
  // Created without WS_VISIBLE, so nothing flashes up if the parent refuses.
  HWND edit = CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_LEFT, r.left, r.top,
                              std::max(8, static_cast<int>(r.right - r.left)), r.bottom - r.top, lv.hwnd, nullptr,
                              nullptr, nullptr);
  if (!edit) return nullptr;
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(vlm::user::controlFont(lv.font)), FALSE);
  // endFromEdit finds the list through this handle, so it is stored before editProc takes over.
  SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(lv.hwnd));
  SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc));
  // Set before the parent is asked, so that LVM_GETEDITCONTROL already answers with the edit
  // during LVN_BEGINLABELEDIT.
  lv.edit = edit;
  lv.editItem = i;

  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  NMLVDISPINFOA di{};
  di.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  di.item.iItem = i;
  di.item.pszText = buf.data();
  di.item.cchTextMax = static_cast<int>(buf.size());
  di.item.lParam = lv.items[static_cast<size_t>(i)].param;
  di.item.state = lv.items[static_cast<size_t>(i)].state;
  di.item.stateMask = ~0u;
  LRESULT refused = notifyParent(lv.hwnd, LVN_BEGINLABELEDITA, &di.hdr);
  if (lv.gone) return nullptr;
  // While it was told, the parent may have ended this edit or begun another. lv.edit is cleared
  // only if it is still this one, and the window destroyed only if it still exists.
  if (refused || lv.edit != edit) {
    if (lv.edit == edit) {
      lv.edit = nullptr;
      lv.editItem = -1;
    }
    if (IsWindow(edit)) DestroyWindow(edit);
    return nullptr;
  }
  ShowWindow(edit, SW_SHOW);
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  return edit;
}

void endEdit(ListView& lv, bool cancel) {
  // The parent may open a message box while it is told, which takes the focus from the edit and
  // leads back here; the ending flag stops that second round.
  if (!lv.edit || lv.ending) return;
  lv.ending = true;
  HWND edit = lv.edit;
  int i = lv.editItem;
  std::string text = windowText(edit);
  bool hadFocus = GetFocus() == edit;
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  NMLVDISPINFOA di{};
  di.item.mask = LVIF_TEXT | LVIF_PARAM;
  di.item.iItem = i;
  // A null text tells the parent that the edit was cancelled.
  di.item.pszText = cancel ? nullptr : buf.data();
  di.item.cchTextMax = cancel ? 0 : static_cast<int>(buf.size());
  di.item.lParam = valid(lv, i) ? lv.items[static_cast<size_t>(i)].param : 0;
  LRESULT take = notifyParent(lv.hwnd, LVN_ENDLABELEDITA, &di.hdr);
  if (lv.gone) return;
  // Cleared before the item is changed and the window destroyed, so that calls made from there
  // find no edit open.
  lv.edit = nullptr;
  lv.editItem = -1;
  lv.ending = false;
  // A callback label is not overwritten: its text belongs to the parent, which has just been given
  // the new one.
  if (!cancel && take && valid(lv, i) && !lv.items[static_cast<size_t>(i)].label.callback) {
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = const_cast<char*>(text.c_str());
    // Sent as a message and not called directly, so it passes through the window procedure and any
    // subclass; setItem then tells the change as for any other label.
    SendMessageA(lv.hwnd, LVM_SETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    if (lv.gone) return;
  }
  if (!IsWindow(edit)) return;
  // The focus returns to the list only if the edit still had it. When the edit ended because the
  // focus went elsewhere, it stays there.
  if (hadFocus) SetFocus(lv.hwnd);
  DestroyWindow(edit);
}

}  // namespace vlm::comctl::lv
