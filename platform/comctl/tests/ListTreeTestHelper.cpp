// A program for the tests that drive the common controls from another
// process: one window with
//   a report list view (id 20): a small image list, the columns Subject,
//   Priority (right aligned) and Originator, twelve rows, row 1 selected
//   and focused, the list with the focus;
//   a tree view (id 21) with lines and buttons: "alice" with "Work items",
//   "Tracked workflows" and "Reports" under it, expanded, their texts
//   given on demand;
// and a log (a hidden window, id 3) whose text is what the window was told:
// "lv.NAME:ITEM" and "tv.NAME" for the notifications of each (see
// NotificationNames.h), "tv.selchanged:DATA" with the new item's data,
// "contextmenu".
//
//   comctl_list_helper   prints "HWND <window> <log> <list> <tree>",
//                        "LIST <row 0's top> <row height>" (list client
//                        coordinates) and "TREE x,y x,y x,y x,y" (the
//                        centres of the four items' labels)
//
// WM_USER+11 clears the log.
#include <cstdio>
#include <cstring>
#include <string>

#include "NotificationNames.h"

namespace {

HWND logWindow = nullptr;
HWND list = nullptr, tree = nullptr;

void note(const std::string& event) {
  if (!logWindow) return;
  char old[4096] = "";
  GetWindowTextA(logWindow, old, sizeof old);
  std::string text = old;
  if (!text.empty()) text += ' ';
  SetWindowTextA(logWindow, (text + event).c_str());
}

const char* const kTreeTexts[] = {"alice", "Work items", "Tracked workflows", "Reports"};

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NOTIFY: {
      auto* h = reinterpret_cast<NMHDR*>(lParam);
      if (h->code == TVN_GETDISPINFO) {
        auto* di = reinterpret_cast<NMTVDISPINFOA*>(h);
        if (di->item.mask & TVIF_TEXT) di->item.pszText = const_cast<char*>(kTreeTexts[di->item.lParam & 3]);
        return 0;
      }
      std::string who = h->hwndFrom == tree ? "tv." : "lv.";
      std::string item = notificationItem(h);
      if (h->code == TVN_SELCHANGED) item = ":" + std::to_string(reinterpret_cast<NMTREEVIEWA*>(h)->itemNew.lParam);
      note(who + notificationName(h->code) + item);
      return 0;
    }
    case WM_CONTEXTMENU: note("contextmenu"); return 0;
    case WM_USER + 11:
      SetWindowTextA(logWindow, "");
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

HWND child(HWND parent, const char* cls, DWORD style, int x, int y, int w, int h, int id) {
  return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
}

void fillList() {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 2);
  for (LPCSTR icon : {IDI_APPLICATION, IDI_QUESTION, IDI_EXCLAMATION, IDI_HAND})
    ImageList_AddIcon(il, static_cast<HICON>(LoadImageA(nullptr, icon, IMAGE_ICON, 16, 16, LR_SHARED)));
  SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(il));
  const char* headings[] = {"Subject", "Priority", "Originator"};
  const int widths[] = {120, 60, 80};
  for (int k = 0; k < 3; ++k) {
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    c.pszText = const_cast<char*>(headings[k]);
    c.cx = widths[k];
    c.fmt = k == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    SendMessageA(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&c));
  }
  const char* subjects[] = {"Expense report", "Holiday request", "Purchase order", "New starter"};
  const char* priorities[] = {"Normal", "High", "Low"};
  const char* people[] = {"alice", "bob", "carol"};
  for (int i = 0; i < 12; ++i) {
    std::string subject = std::string(subjects[i % 4]) + " " + std::to_string(i + 1);
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    it.iItem = i;
    it.pszText = const_cast<char*>(subject.c_str());
    it.iImage = i % 4;
    it.lParam = 100 + i;
    SendMessageA(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
    LVITEMA sub{};
    sub.iSubItem = 1;
    sub.pszText = const_cast<char*>(priorities[i % 3]);
    SendMessageA(list, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
    sub.iSubItem = 2;
    sub.pszText = const_cast<char*>(people[i % 3]);
    SendMessageA(list, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
  }
  LVITEMA state{};
  state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
}

HTREEITEM treeItem(HTREEITEM parent, LPARAM data) {
  TVINSERTSTRUCTA in{};
  in.hParent = parent;
  in.hInsertAfter = TVI_LAST;
  in.item.mask = TVIF_TEXT | TVIF_PARAM;
  in.item.pszText = LPSTR_TEXTCALLBACK;
  in.item.lParam = data;
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
}

// The centre of an item's label, in the tree's client coordinates.
std::string centreOf(HTREEITEM h) {
  RECT r{};
  std::memcpy(&r, &h, sizeof h);  // the item goes in the rectangle
  SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  return std::to_string((r.left + r.right) / 2) + "," + std::to_string((r.top + r.bottom) / 2);
}

}  // namespace

int main() {
  InitCommonControls();
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "ComctlTestWindow";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassA(&wc);
  RECT frame{0, 0, 460, 220};
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  AdjustWindowRect(&frame, style, FALSE);
  HWND top = CreateWindowA("ComctlTestWindow", "Common controls", style, 40, 40, frame.right - frame.left,
                           frame.bottom - frame.top, nullptr, nullptr, nullptr, nullptr);
  logWindow = CreateWindowA("Static", "", WS_CHILD, 0, 0, 1, 1, top, reinterpret_cast<HMENU>(3), nullptr, nullptr);
  list = child(top, WC_LISTVIEW, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 10, 290, 200, 20);
  tree = child(top, WC_TREEVIEW, WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 310, 10, 140,
               200, 21);
  fillList();
  HTREEITEM root = treeItem(TVI_ROOT, 0);
  HTREEITEM items[] = {root, treeItem(root, 1), treeItem(root, 2), treeItem(root, 3)};
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
  ShowWindow(top, SW_SHOW);
  SetFocus(list);
  UpdateWindow(top);
  SetWindowTextA(logWindow, "");

  RECT row{LVIR_BOUNDS, 0, 0, 0}, next{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&next));
  std::printf("HWND %u %u %u %u\n", VLM_HWND_TO_ULONG(top), VLM_HWND_TO_ULONG(logWindow), VLM_HWND_TO_ULONG(list),
              VLM_HWND_TO_ULONG(tree));
  std::printf("LIST %ld %ld\n", static_cast<long>(row.top), static_cast<long>(next.top - row.top));
  std::printf("TREE %s %s %s %s\n", centreOf(items[0]).c_str(), centreOf(items[1]).c_str(), centreOf(items[2]).c_str(),
              centreOf(items[3]).c_str());
  std::fflush(stdout);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}
