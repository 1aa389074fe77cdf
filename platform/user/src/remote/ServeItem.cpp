// Finding the entry of a list or combo box that the test driver's select
// picks, served by the thread of the list (ServeRequests.h).
#include <algorithm>

#include "controls/Controls.h"
#include "kernel/asciicase.h"
#include "link/ProcessInfo.h"
#include "remote/ServeRequests.h"
#include "windows/Window.h"

namespace vlm::user {

namespace {

using namespace remote;

bool isClass(HWND hwnd, const char* name) {
  char cls[32] = "";
  GetClassNameA(hwnd, cls, sizeof cls);
  return equalsNoCase(cls, name);
}

std::string textOf(HWND list, int i) {
  LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n < 0) return {};
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(n));
  return text;
}

// The entry with the text, the exact one first; -1 when none has it or the
// list keeps no strings.
int findText(HWND list, const std::string& text) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(list, GWL_STYLE));
  if ((style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) && !(style & LBS_HASSTRINGS)) return -1;
  int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (textOf(list, i) == text) return i;
  return static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text.c_str())));
}

// Scrolls the entry into view, as a drag of the scroll bar's thumb would.
void scrollIntoView(HWND list, int i) {
  RECT c;
  GetClientRect(list, &c);
  int height = std::max(1, static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)));
  int page = std::max(1, static_cast<int>(c.bottom) / height);
  int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  if (i >= top && i < top + page) return;
  int to = i < top ? i : i - page + 1;
  SendMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, to), 0);
}

}  // namespace

std::optional<ItemReply> serve(Item& m, Deferral&) {
  WindowPtr w = WindowTree::get(m.hwnd);
  if (!w || w->threadId != currentThreadId() || w->destroyed) return ItemReply{kNoWindow, 0, -1, {}};
  HWND hwnd = hwndOf(m.hwnd);
  HWND list = isClass(hwnd, "ComboBox") ? comboListOf(hwnd) : isClass(hwnd, "ListBox") ? hwnd : nullptr;
  if (!list) return ItemReply{kRefused, 0, -1, {}};
  int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  int i = m.text.empty() ? m.index : findText(list, m.text);
  if (i < 0 || i >= count) return ItemReply{kNoItem, handleOf(list), -1, {}};
  scrollIntoView(list, i);
  RECT r{}, c{};
  SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
  GetClientRect(list, &c);
  // The part of the entry the list shows.
  r.left = std::max(r.left, c.left);
  r.right = std::min(r.right, c.right);
  return ItemReply{kOk, handleOf(list), i, Rect{r.left, r.top, r.right, r.bottom}};
}

}  // namespace vlm::user
