// A report list view of three columns (Name 100 pixels, Size 60 and right
// aligned, Kind 80) and its rows "row i" with data 1000 + i and sub-item 1
// "size i", and short ways to ask it things.
#pragma once

#include <string>

#include "NotifyParent.h"

// Wraps list view messages in typed calls, so a test can build a control and read it back without
// filling in structures. The class holds no state: helpers take the window handle, and they reach
// the control through send. SendMessageA returns only once the message is handled, so local
// buffers and strings passed by pointer live long enough.
class ListViewTest : public NotifyParent {
 protected:
  HWND report(DWORD style, int rows, int id = 1) {
    HWND lv = control(WC_LISTVIEW, style, 10, 10, 300, 200, id);
    const char* names[] = {"Name", "Size", "Kind"};
    const int widths[] = {100, 60, 80};
    for (int k = 0; k < 3; ++k) {
      LVCOLUMNA c{};
      c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      c.pszText = const_cast<char*>(names[k]);
      c.cx = widths[k];
      c.fmt = k == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
      send(lv, LVM_INSERTCOLUMN, static_cast<WPARAM>(k), &c);
    }
    fill(lv, rows);
    return lv;
  }
  void fill(HWND lv, int rows) {
    for (int i = 0; i < rows; ++i) {
      std::string t = "row " + std::to_string(i);
      LVITEMA it{};
      it.mask = LVIF_TEXT | LVIF_PARAM;
      it.iItem = i;
      it.pszText = const_cast<char*>(t.c_str());
      it.lParam = 1000 + i;
      // A sort style may put the row elsewhere than i ("row 10" sorts before "row 2"), so the
      // sub-item goes to the returned index.
      int at = static_cast<int>(send(lv, LVM_INSERTITEM, 0, &it));
      setText(lv, at, 1, "size " + std::to_string(i));
    }
  }
  static int insert(HWND lv, int at, const std::string& t) {
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = at;
    it.pszText = const_cast<char*>(t.c_str());
    return static_cast<int>(send(lv, LVM_INSERTITEM, 0, &it));
  }
  template <class L = LPARAM>
  static LRESULT send(HWND h, UINT msg, WPARAM w = 0, L l = 0) {
    // A plain if would not compile, as static_cast cannot turn a pointer into an LPARAM.
    if constexpr (std::is_pointer_v<L>) return SendMessageA(h, msg, w, reinterpret_cast<LPARAM>(l));
    else return SendMessageA(h, msg, w, static_cast<LPARAM>(l));
  }
  static int count(HWND lv) { return static_cast<int>(send(lv, LVM_GETITEMCOUNT)); }
  static std::string text(HWND lv, int i, int sub = 0) {
    char buf[260] = "";
    LVITEMA it{};
    it.iSubItem = sub;
    it.pszText = buf;
    // The size counts the terminator, so longer texts come back cut to 259 characters.
    it.cchTextMax = sizeof buf;
    send(lv, LVM_GETITEMTEXT, static_cast<WPARAM>(i), &it);
    return buf;
  }
  static void setText(HWND lv, int i, int sub, const std::string& t) {
    LVITEMA it{};
    it.iSubItem = sub;
    it.pszText = const_cast<char*>(t.c_str());
    send(lv, LVM_SETITEMTEXT, static_cast<WPARAM>(i), &it);
  }
  // Bits in mask but not in state are cleared: with the default mask, passing LVIS_SELECTED alone
  // also takes the focus from the item.
  static void setState(HWND lv, int i, UINT state, UINT mask = LVIS_SELECTED | LVIS_FOCUSED) {
    LVITEMA it{};
    it.state = state;
    it.stateMask = mask;
    send(lv, LVM_SETITEMSTATE, static_cast<WPARAM>(i), &it);
  }
  static RECT rect(HWND lv, int i, int code) {
    // The message reads the wanted part of the item from left, then overwrites it with the result.
    RECT r{code, 0, 0, 0};
    send(lv, LVM_GETITEMRECT, static_cast<WPARAM>(i), &r);
    return r;
  }
  static LPARAM param(HWND lv, int i) {
    LVITEMA it{};
    it.mask = LVIF_PARAM;
    it.iItem = i;
    send(lv, LVM_GETITEM, 0, &it);
    return it.lParam;
  }
  static int clientHeight(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    return r.bottom;
  }
};
