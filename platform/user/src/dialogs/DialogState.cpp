/*
 * Keeps a process-wide table of dialog states by window handle, and handles focus and the look of
 * the default button. One mutex guards the table and is held just for the lookup or change, not
 * while messages are sent. Moving the focus ends in a pass over the push buttons, which asks the
 * dialog for its default id and restyles those whose look is wrong.
 */
#include "dialogs/DialogState.h"

#include <mutex>
#include <unordered_map>

namespace vlm::user {

namespace {

std::mutex& tableLock() {
  static std::mutex m;
  return m;
}
std::unordered_map<HWND, DialogStatePtr>& table() {
  static std::unordered_map<HWND, DialogStatePtr> t;
  return t;
}

UINT dlgCode(HWND h) { return static_cast<UINT>(SendMessageA(h, WM_GETDLGCODE, 0, 0)); }

bool isPushButton(UINT code) { return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

void setLook(HWND button, UINT code, bool asDefault) {
  // Skipping a button that already looks right avoids a needless redraw.
  if (((code & DLGC_DEFPUSHBUTTON) != 0) == asDefault) return;
  SendMessageA(button, BM_SETSTYLE, asDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

}  // namespace

DialogStatePtr dialogState(HWND dlg) {
  std::lock_guard<std::mutex> g(tableLock());
  auto it = table().find(dlg);
  return it == table().end() ? nullptr : it->second;
}

DialogStatePtr addDialogState(HWND dlg) {
  auto s = std::make_shared<DialogState>();
  std::lock_guard<std::mutex> g(tableLock());
  table()[dlg] = s;
  return s;
}

void dropDialogState(HWND dlg) {
  std::lock_guard<std::mutex> g(tableLock());
  table().erase(dlg);
}

SIZE baseUnitsOf(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE all{};
  GetTextExtentPoint32A(dc, letters, 52, &all);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Dividing by 26 gives twice the average width, so adding 1 and halving rounds it: 390 gives 15,
  // then 8.
  return SIZE{(all.cx / 26 + 1) / 2, tm.tmHeight};
}

HWND dialogOf(HWND hwnd) {
  // The climb stops at a window without WS_CHILD, for which GetParent would answer an owner.
  for (HWND h = hwnd; h; h = (GetWindowLongA(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
    if (dialogState(h)) return h;
  return nullptr;
}

void updateDefaultButton(HWND dlg, HWND focus) {
  if (!dlg) return;
  bool focusIsPush = focus && IsChild(dlg, focus) && isPushButton(dlgCode(focus));
  LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
  int defId = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : 0;
  for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    UINT code = dlgCode(h);
    if (!isPushButton(code)) continue;
    setLook(h, code, focusIsPush ? h == focus : GetDlgCtrlID(h) == defId);
  }
}

void focusDialogControl(HWND dlg, HWND ctl) {
  if (!ctl) return;
  SetFocus(ctl);
  if (dlgCode(ctl) & DLGC_HASSETSEL) SendMessageA(ctl, EM_SETSEL, 0, -1);
  // Asks for the focus again, since handling SetFocus may have moved it elsewhere.
  updateDefaultButton(dlg, GetFocus());
}

}  // namespace vlm::user
