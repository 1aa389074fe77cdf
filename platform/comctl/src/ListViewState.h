// What a list view keeps (its items, columns, image lists, focus, scrolling
// and what the mouse is doing) and the pieces its procedure is made of:
// the layout of each mode (ListViewLayout.cpp), painting
// (ListViewPaint.cpp), in-place label editing (ListViewEdit.cpp) and the
// items themselves with their notifications (ListViewItems.cpp).
#pragma once

#include <string>
#include <vector>

#include "comctl/commctrl.h"

namespace vlm::comctl::lv {

struct Text {
  std::string text;
  bool callback = false;  // asked of the parent (LPSTR_TEXTCALLBACKA)
};

struct Item {
  Text label;
  int image = 0;
  UINT state = 0;
  LPARAM param = 0;
  int indent = 0;
  std::vector<Text> subs;  // sub-item k's text at k - 1
};

struct Column {
  int fmt = LVCFMT_LEFT;
  int width = 0;
  std::string text;
  int subItem = 0;
  int image = -1;
};

enum class Mode { Icon = LVS_ICON, Report = LVS_REPORT, SmallIcon = LVS_SMALLICON, List = LVS_LIST };

// What a scroll bar was last given.
struct Bar {
  int max = -1, page = -1, pos = -1;
  bool operator==(const Bar&) const = default;
};

struct ListView {
  HWND hwnd = nullptr;
  HWND header = nullptr;
  RECT headerPlace{};  // where it was last put
  std::vector<Item> items;
  std::vector<Column> columns;
  HIMAGELIST normal = nullptr, small = nullptr, stateImages = nullptr;
  HFONT font = nullptr;

  // Measures of the font and the images (measure()).
  TEXTMETRICA tm{};
  int rowHeight = 16;    // report, list and small-icon rows
  int headerHeight = 0;  // report mode with a header
  int cellWidth = 0;     // list and small-icon cells
  int listColumnWidth = 0;  // LVM_SETCOLUMNWIDTH in list mode; 0 for the default

  int focus = -1;  // the item with the focus state
  int mark = -1;   // where a range selection starts
  int top = 0;     // report: the first row shown
  int scrollX = 0;  // report: pixels; list: pixels, whole columns
  int scrollY = 0;  // icon modes: pixels
  bool focused = false;  // as WM_SETFOCUS and WM_KILLFOCUS told it
  bool updatingScroll = false;
  Bar vbar, hbar;
  bool syncingHeader = false;  // the header is told a change of the list's own

  // The mouse.
  bool pressed = false;  // a left press went down on the control
  int pressItem = -1;
  POINT pressAt{};
  WPARAM pressKeys = 0;
  int editCandidate = -1;  // a click on the label of the item already focused
  bool rightPressed = false;
  int rightItem = -1;

  // In-place editing.
  HWND edit = nullptr;
  int editItem = -1;
  bool ending = false;

  int calls = 0;  // see ControlState.h
  bool gone = false;
};

constexpr UINT_PTR kEditTimer = 42;
constexpr int kLabelMargin = 2;  // between a label's highlight and its text
constexpr int kColumnMargin = 6;  // between a column's edge and its text

// ---- ListView.cpp ----
DWORD styleOf(const ListView& lv);
Mode modeOf(const ListView& lv);
bool valid(const ListView& lv, int i);
RECT clientOf(const ListView& lv);
// The item's text (or a sub-item's), asked of the parent when it is a
// callback; the item's image likewise.
std::string textOf(ListView& lv, int i, int subItem);
int imageOf(ListView& lv, int i);
// Every row's texts, encoded as the answer to another process's request
// (comctl/listviewrows.h; ListViewRows.cpp).
std::string rowsOf(ListView& lv);

// ---- ListViewLayout.cpp ----
// Works out the measures after the font, the image lists or the mode
// changed, then the layout.
void measure(ListView& lv);
// After the items, the size or the measures changed: the scroll bars, the
// header's place, and a repaint.
void layoutChanged(ListView& lv);
// The rectangles of an item (LVIR_*), in client coordinates.
RECT itemRect(ListView& lv, int i, int code);
// The whole cell of an item (report: its row over every column).
RECT cellRect(const ListView& lv, int i);
// The spacing of the items of the small-icon (or list) and icon modes.
SIZE itemSpacing(const ListView& lv, bool small);
// The item under a client point, with LVHT_* flags.
int hitTest(ListView& lv, POINT p, UINT* flags);
// The rows the client area shows whole (report), or items (list); every
// item in the icon modes.
int countPerPage(ListView& lv);
int rowsPerColumn(const ListView& lv);
int itemsPerRow(const ListView& lv);
int columnsWidth(const ListView& lv);
// The report's columns' left edges, with the horizontal scroll.
int columnLeft(const ListView& lv, int column);
// The next item in a direction (LVNI_ABOVE, ...); -1 at the edge.
int neighbour(const ListView& lv, int i, UINT direction);
// Scrolls so the item can be seen (whole unless `partial` will do).
bool ensureVisible(ListView& lv, int i, bool partial);
// Scrolls by pixels (rows in report mode: dy pixels as rows).
void scrollBy(ListView& lv, int dx, int dy);
void onScroll(ListView& lv, bool vertical, int code);
// The first and last item whose rectangle may meet a client rectangle.
void itemsIn(ListView& lv, const RECT& area, int* first, int* last);
// The widest text of a column's items and heading, for LVSCW_AUTOSIZE.
int autosizeWidth(ListView& lv, int column, bool withHeading);

// ---- ListViewPaint.cpp ----
void paint(ListView& lv);
// Repaints one item now if it can be seen.
void redrawItem(ListView& lv, int i);

// ---- ListViewItems.cpp ----
// Sets an item's state bits under `mask`, keeping one focus and, with
// LVS_SINGLESEL, one selection: the other items lose theirs first. Each
// item that changes is told to the parent (LVN_ITEMCHANGING, which may
// refuse it, then LVN_ITEMCHANGED). False when refused or gone.
bool setState(ListView& lv, int i, UINT state, UINT mask);
// A user's pick of an item: it alone selected and focused, or (Ctrl)
// toggled, or (Shift) the range from the mark.
void userSelect(ListView& lv, int i, bool shift, bool ctrl);
// Every item but `keep` loses its selection.
void clearSelection(ListView& lv, int keep);
LRESULT itemMessage(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
// Sends LVN_DELETEALLITEMS and LVN_DELETEITEM of each, then drops them.
void deleteAll(ListView& lv);
int compareNoCase(const std::string& a, const std::string& b);

// ---- ListViewEdit.cpp ----
// Begins editing the item's label (LVN_BEGINLABELEDIT may refuse); the
// edit control, or null.
HWND beginEdit(ListView& lv, int i);
// Ends editing: LVN_ENDLABELEDIT with the text (or without when
// cancelled); the parent's TRUE takes the text.
void endEdit(ListView& lv, bool cancel);

}  // namespace vlm::comctl::lv
