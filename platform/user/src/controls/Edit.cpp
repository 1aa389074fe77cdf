// The edit control: single-line (scrolled sideways to keep the caret in
// view) or multi-line (lines at "\r\n", and wrapped at the control's width
// unless it scrolls sideways; scrolled by lines), selection with
// the keyboard and the mouse, a caret while it has the focus, read-only,
// a text limit, password characters, the copy, cut, paste and undo keys.
// Every change tells the parent EN_UPDATE before the control is drawn
// again and EN_CHANGE after. Its state is kept by handle for the window's
// life, so a parent that destroys the control from a notification leaves
// nothing dangling.
#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "controls/ClipboardText.h"
#include "controls/Controls.h"
#include "controls/EditText.h"

namespace vlm::user {

namespace {

constexpr size_t kDefaultLimit = 32767;
// Also the limit for text given at creation or by WM_SETTEXT, which the control's own limit does
// not cut.
constexpr size_t kMaxLimit = 0x7FFFFFFE;
constexpr int kMargin = 2;

// One edit control's state, shared by the map and by each message being handled, so it outlives
// the window while a handler is still running.
struct EditState {
  explicit EditState(bool multi) : text(multi) {}
  EditText text;
  size_t limit = kDefaultLimit;
  bool modified = false;
  char password = 0;
  HGDIOBJ font = nullptr;
  int scrollX = 0;       // pixels, a single-line edit
  size_t firstLine = 0;  // a multi-line edit
  // Made by the first fitWrap that wraps and deleted at WM_NCDESTROY; fitWrap must run again after
  // a font change to select the new font here.
  HDC measureDc = nullptr;  // the font's widths for word wrap
};
using StatePtr = std::shared_ptr<EditState>;

// Guards the map only, not the EditState objects in it.
std::mutex& statesLock() {
  static std::mutex m;
  return m;
}
std::unordered_map<HWND, StatePtr>& states() {
  static std::unordered_map<HWND, StatePtr> s;
  return s;
}
// Returns a counted reference, not a pointer into the map, so erasing the entry cannot free a
// state in use. Null before WM_NCCREATE has stored one and after WM_NCDESTROY.
StatePtr stateOf(HWND h) {
  std::lock_guard<std::mutex> g(statesLock());
  auto it = states().find(h);
  return it == states().end() ? nullptr : it->second;
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
bool multiLine(HWND h) { return (styleOf(h) & ES_MULTILINE) != 0; }
bool readOnly(HWND h) { return (styleOf(h) & ES_READONLY) != 0; }

// What is drawn of a run of the text (password characters hide it).
std::string shown(const EditState& s, size_t from, size_t to) {
  // The mask has one character for each one hidden, so text positions and drawn positions stay the
  // same. `from` must not exceed `to`.
  return s.password ? std::string(to - from, s.password) : s.text.text().substr(from, to - from);
}

// Measures with the control's font.
class Measure {
 public:
  // Holds a window DC with the font selected for the object's life; the destructor puts the old
  // font back before it releases the DC.
  Measure(HWND h, const EditState& s) : h_(h), dc_(GetDC(h)) {
    old_ = SelectObject(dc_, controlFont(s.font));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc_, &tm);
    lineHeight = tm.tmHeight;
  }
  ~Measure() {
    SelectObject(dc_, old_);
    ReleaseDC(h_, dc_);
  }
  int width(const std::string& s) const {
    SIZE size{};
    GetTextExtentPoint32A(dc_, s.data(), static_cast<int>(s.size()), &size);
    return size.cx;
  }
  int lineHeight = 0;

 private:
  HWND h_;
  HDC dc_;
  HGDIOBJ old_;
};

RECT formatRect(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  // The negative amount shrinks the sides: a client area 100 wide leaves 96, from x = 2 to 98.
  InflateRect(&r, -kMargin, 0);
  if (multiLine(h)) r.top += 1;
  return r;
}

// A multi-line edit that does not scroll sideways (no ES_AUTOHSCROLL, no
// horizontal scroll bar) wraps its words at its width.
void fitWrap(HWND h, EditState& s) {
  DWORD style = styleOf(h);
  if (!(style & ES_MULTILINE) || (style & (ES_AUTOHSCROLL | WS_HSCROLL))) {
    s.text.wrapAt(0, nullptr);
    return;
  }
  if (!s.measureDc) s.measureDc = CreateCompatibleDC(nullptr);
  HDC dc = s.measureDc;
  SelectObject(dc, controlFont(s.font));
  RECT r = formatRect(h);
  // A width of 0 turns wrapping off, as above, so even a control with no room wraps at 1.
  s.text.wrapAt(std::max(1, static_cast<int>(r.right - r.left)), [dc](const char* text, size_t length) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(length), &size);
    return static_cast<int>(size.cx);
  });
}

int visibleLines(HWND h, const Measure& m) {
  RECT r = formatRect(h);
  // Counts whole lines: a height of 50 with lines of 16 gives 3. At least 1, so paging and caret
  // scrolling work in a control lower than a line.
  return std::max(1, static_cast<int>(r.bottom - r.top) / std::max(1, m.lineHeight));
}

// A single-line edit's text starts here (its alignment, less the scroll).
int lineLeft(HWND h, const EditState& s, const Measure& m, size_t line) {
  // With room from 2 to 98 and text 40 wide, ES_RIGHT starts it at 58 and ES_CENTER at 30. Text
  // that fills the room or more ignores the alignment and follows scrollX, since it has to scroll.
  RECT r = formatRect(h);
  if (multiLine(h)) return r.left;
  int w = m.width(shown(s, 0, s.text.size()));
  DWORD align = styleOf(h) & (ES_CENTER | ES_RIGHT);
  int room = r.right - r.left;
  if (align == ES_RIGHT && w < room) return r.right - w;
  if (align == ES_CENTER && w < room) return r.left + (room - w) / 2;
  (void)line;
  return r.left - s.scrollX;
}

int lineTop(HWND h, const EditState& s, const Measure& m, size_t line) {
  RECT r = formatRect(h);
  if (!multiLine(h)) return r.top + std::max(0, static_cast<int>(r.bottom - r.top - m.lineHeight) / 2);
  return r.top + (static_cast<int>(line) - static_cast<int>(s.firstLine)) * m.lineHeight;
}

// The top-left corner of the character at `pos`, in client coordinates, with scrolling taken into
// account; positionAt goes the other way.
POINT pointOf(HWND h, const EditState& s, const Measure& m, size_t pos) {
  size_t line = s.text.lineOf(pos);
  size_t start = s.text.lineStart(line);
  return POINT{lineLeft(h, s, m, line) + m.width(shown(s, start, pos)), lineTop(h, s, m, line)};
}

size_t positionAt(HWND h, const EditState& s, const Measure& m, POINT p) {
  size_t line = 0;
  if (multiLine(h)) {
    int top = lineTop(h, s, m, 0);
    int l = (p.y - top) / std::max(1, m.lineHeight);
    if (p.y < top) l = 0;
    line = std::min(static_cast<size_t>(std::max(0, l)), s.text.lineCount() - 1);
  }
  size_t start = s.text.lineStart(line), end = s.text.lineEnd(line);
  int left = lineLeft(h, s, m, line);
  for (size_t i = start; i < end; ++i) {
    int a = left + m.width(shown(s, start, i)), b = left + m.width(shown(s, start, i + 1));
    // A point left of the character's middle falls before it, otherwise after it. For a character
    // from 10 to 17 the border is 14, so x = 13 answers i and x = 14 goes on to the next.
    if (p.x < (a + b + 1) / 2) return i;
  }
  return end;
}

// A multi-line edit's own vertical scroll bar shows its lines (greyed, not
// gone, while they all fit).
void showLines(HWND h, const EditState& s, const Measure& m) {
  if (!(styleOf(h) & WS_VSCROLL)) return;
  // The range ends at the last line's index and the page is the visible lines, so with 10 lines
  // and 4 visible the thumb stops at 6, the same end scrollBarMoved keeps to.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, static_cast<int>(s.text.lineCount()) - 1,
                static_cast<UINT>(visibleLines(h, m)), static_cast<int>(s.firstLine), 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

// Scrolls so the caret is in view; answers whether anything moved.
bool scrollToCaret(HWND h, EditState& s) {
  Measure m(h, s);
  RECT r = formatRect(h);
  if (multiLine(h)) {
    size_t line = s.text.lineOf(s.text.caret());
    size_t shownLines = static_cast<size_t>(visibleLines(h, m));
    size_t first = s.firstLine;
    // This also brings firstLine back inside the text when a deletion or a new wrap leaves fewer
    // lines, since the caret's line exists.
    if (line < first) first = line;
    if (line >= first + shownLines) first = line - shownLines + 1;
    // After the swap `first` holds the old value, which the return compares with the new one.
    std::swap(first, s.firstLine);
    showLines(h, s, m);
    return first != s.firstLine;
  }
  int x = m.width(shown(s, 0, s.text.caret()));
  int room = r.right - r.left, old = s.scrollX;
  // Scrolls a quarter of the room further than needed, so that typing at the edge does not scroll
  // at each character. With room 96 and the caret at 120, scrollX becomes 120 - 96 + 24 = 48 and
  // the caret shows at 72.
  if (x - s.scrollX > room - 1) s.scrollX = x - room + room / 4;
  if (x < s.scrollX) s.scrollX = std::max(0, x - room / 4);
  // Text that fits is not scrolled; lineLeft uses the same comparison to decide on alignment.
  if (m.width(shown(s, 0, s.text.size())) < room) s.scrollX = 0;
  return old != s.scrollX;
}

void placeCaret(HWND h, EditState& s) {
  // The caret is shared by the thread's windows, so a control without the focus must not move it.
  if (GetFocus() != h) return;
  Measure m(h, s);
  POINT p = pointOf(h, s, m, s.text.caret());
  SetCaretPos(p.x, p.y);
}

void redraw(HWND h, EditState& s) {
  // Scrolling comes first because the caret's point is worked out from the scroll position.
  scrollToCaret(h, s);
  InvalidateRect(h, nullptr, TRUE);
  placeCaret(h, s);
}

// A multi-line edit shows its lines from `first` on.
void scrollLines(HWND h, EditState& s, long first) {
  if (!multiLine(h)) return;
  // Lets the last line reach the top, further than the scroll bar goes. The text caret stays where
  // it is, even if that is out of view.
  s.firstLine = static_cast<size_t>(std::clamp(first, 0L, static_cast<long>(s.text.lineCount()) - 1));
  InvalidateRect(h, nullptr, TRUE);
  placeCaret(h, s);
  Measure m(h, s);
  showLines(h, s, m);
}

void scrollBarMoved(HWND h, EditState& s, WPARAM wParam) {
  Measure m(h, s);
  long first = static_cast<long>(s.firstLine), page = visibleLines(h, m);
  switch (LOWORD(wParam)) {
    case SB_LINEUP: first -= 1; break;
    case SB_LINEDOWN: first += 1; break;
    case SB_PAGEUP: first -= page; break;
    case SB_PAGEDOWN: first += page; break;
    case SB_TOP: first = 0; break;
    case SB_BOTTOM: first = static_cast<long>(s.text.lineCount()) - page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: first = static_cast<short>(HIWORD(wParam)); break;
    default: return;
  }
  // Stops where the last page fills the control: 10 lines, 4 visible, a page down from 5 asks for
  // 9 and gets 6. A negative value is raised to 0 by scrollLines.
  scrollLines(h, s, std::min(first, std::max(0L, static_cast<long>(s.text.lineCount()) - page)));
  notifyParent(h, EN_VSCROLL);
}

void publish(HWND h, const EditState& s) {
  // Goes straight to DefWindowProcA to update the window's own text; sending WM_SETTEXT would come
  // back to editMessage as another change.
  DefWindowProcA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.password ? "" : s.text.text().c_str()));
}

// A change of the text: EN_UPDATE, the control drawn again, EN_CHANGE.
void changed(HWND h, const StatePtr& s) {
  s->modified = true;
  publish(h, *s);
  scrollToCaret(h, *s);
  notifyParent(h, EN_UPDATE);
  if (!IsWindow(h)) return;
  InvalidateRect(h, nullptr, TRUE);
  // Paints at once, so the parent sees the new text on the screen when EN_CHANGE arrives.
  UpdateWindow(h);
  placeCaret(h, *s);
  notifyParent(h, EN_CHANGE);
}

// Typing, pasting, cutting and EM_REPLACESEL all come through here. Replacing text with the same
// text sends no change notifications; text cut short by the limit sends EN_MAXTEXT, after
// EN_CHANGE if part of it went in.
void insertText(HWND h, const StatePtr& s, const std::string& text) {
  size_t before = s->text.size();
  std::string old = s->text.text();
  bool all = s->text.replaceSelection(text, s->limit);
  if (s->text.text() != old || s->text.size() != before) changed(h, s);
  if (!all && IsWindow(h)) notifyParent(h, EN_MAXTEXT);
}

void copySelection(HWND h, const EditState& s) {
  if (s.password || !s.text.hasSelection()) return;
  setClipboardText(h, s.text.selected());
}

void cut(HWND h, const StatePtr& s) {
  // A password edit refuses the whole cut, because copySelection would copy nothing and the text
  // would be lost.
  if (readOnly(h) || s->password || !s->text.hasSelection()) return;
  // The copy comes first, since insertText replaces the selection it reads.
  copySelection(h, *s);
  insertText(h, s, "");
}

void paste(HWND h, const StatePtr& s) {
  if (readOnly(h)) return;
  insertText(h, s, clipboardText(h));
}

void undo(HWND h, const StatePtr& s) {
  if (!s->text.canUndo()) return;
  s->text.undo();
  // An undo counts as a change too: it sets the modified flag and notifies the parent.
  changed(h, s);
}

void typeChar(HWND h, const StatePtr& s, unsigned char ch) {
  switch (ch) {
    case 1: s->text.select(0, -1); redraw(h, *s); return;  // Ctrl+A
    case 3: copySelection(h, *s); return;                      // Ctrl+C
    case 22: paste(h, s); return;                           // Ctrl+V
    case 24: cut(h, s); return;                             // Ctrl+X
    case 26: undo(h, s); return;                            // Ctrl+Z
    default: break;
  }
  // Tested after the control keys so that select all and copy still work in a read-only edit;
  // paste and cut test it themselves.
  if (readOnly(h)) return;
  if (ch == 8) {
    // With nothing selected, Backspace selects back to the previous position, and the insertion
    // then replaces that selection.
    if (!s->text.hasSelection()) s->text.moveTo(s->text.previous(s->text.caret()), true);
    insertText(h, s, "");
    return;
  }
  if (ch == '\r' || ch == '\n') {
    if (multiLine(h)) insertText(h, s, "\r\n");
    return;
  }
  if (ch == '\t' && multiLine(h)) {
    insertText(h, s, "\t");
    return;
  }
  // `ch` is unsigned, so characters from 0x80 up pass this test and are valid arguments for the
  // ctype functions below.
  if (ch < 0x20) return;
  DWORD style = styleOf(h);
  // Applies to typed characters; pasted text goes to insertText without it.
  if ((style & ES_NUMBER) && !std::isdigit(ch)) return;
  if (style & ES_UPPERCASE) ch = static_cast<unsigned char>(std::toupper(ch));
  if (style & ES_LOWERCASE) ch = static_cast<unsigned char>(std::tolower(ch));
  insertText(h, s, std::string(1, static_cast<char>(ch)));
}

// Handles the keys that give no character; Backspace, Enter and the Ctrl+letter keys arrive as
// WM_CHAR and go to typeChar. With Shift down, a move extends the selection instead of dropping
// it.
void keyDown(HWND h, const StatePtr& s, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  EditText& t = s->text;
  size_t caret = t.caret();
  auto move = [&](size_t to) {
    t.moveTo(to, shift);
    redraw(h, *s);
  };
  auto lineMove = [&](int delta) {
    Measure m(h, *s);
    size_t line = t.lineOf(caret);
    // Up on the first line goes to the start of the text, Down on the last line to its end.
    if ((delta < 0 && line == 0) || (delta > 0 && line + 1 >= t.lineCount())) return move(delta < 0 ? 0 : t.size());
    POINT p = pointOf(h, *s, m, caret);
    // Shifts the caret's point by one line height and looks up the position there, so the caret
    // keeps its place in pixels, not its character count, in a proportional font.
    p.y += delta * m.lineHeight;
    move(positionAt(h, *s, m, p));
  };
  switch (vk) {
    case VK_LEFT:
      // A plain arrow with a selection only drops it, leaving the caret at the end the arrow
      // points to.
      if (!shift && t.hasSelection() && !ctrl) return move(t.selStart());
      return move(ctrl ? t.wordStart(caret) : t.previous(caret));
    case VK_RIGHT:
      if (!shift && t.hasSelection() && !ctrl) return move(t.selEnd());
      return move(ctrl ? t.wordEnd(caret) : t.next(caret));
    case VK_HOME: return move(ctrl ? 0 : t.lineStart(t.lineOf(caret)));
    case VK_END: return move(ctrl ? t.size() : t.lineEnd(t.lineOf(caret)));
    case VK_UP:
      if (multiLine(h)) lineMove(-1);
      return;
    case VK_DOWN:
      if (multiLine(h)) lineMove(1);
      return;
    case VK_DELETE:
      if (shift) return cut(h, s);
      if (readOnly(h)) return;
      if (!t.hasSelection()) t.moveTo(t.next(caret), true);
      insertText(h, s, "");
      return;
    case VK_INSERT:
      if (ctrl) copySelection(h, *s);
      if (shift) paste(h, s);
      return;
    default: return;
  }
}

void paint(HWND h, const EditState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  bool plain = readOnly(h) || !IsWindowEnabled(h);
  // The parent may set colours in this DC while it answers, so the background mode and the grey
  // text are set afterwards to take precedence.
  HBRUSH brush = controlBrush(h, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, dc);
  RECT client;
  GetClientRect(h, &client);
  FillRect(dc, &client, brush);
  Measure m(h, s);
  // `m` measures with a DC of its own, so the paint DC needs the font as well.
  HGDIOBJ old = SelectObject(dc, controlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  RECT clip = formatRect(h);
  // Text is clipped to the margins at the sides but may use the full height.
  clip.top = client.top, clip.bottom = client.bottom;
  bool selection = s.text.hasSelection() && (GetFocus() == h || (styleOf(h) & ES_NOHIDESEL));
  // One more than the whole lines that fit, for a line partly visible at the bottom.
  size_t last = multiLine(h) ? std::min(s.text.lineCount(), s.firstLine + static_cast<size_t>(visibleLines(h, m)) + 1) : 1;
  for (size_t line = multiLine(h) ? s.firstLine : 0; line < last; ++line) {
    size_t start = s.text.lineStart(line), end = s.text.lineEnd(line);
    int x = lineLeft(h, s, m, line), y = lineTop(h, s, m, line);
    std::string text = shown(s, start, end);
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &clip, text.data(), static_cast<UINT>(text.size()), nullptr);
    size_t a = std::max(start, s.text.selStart()), b = std::min(end, s.text.selEnd());
    if (!selection || a >= b) continue;
    // Both edges are measured from the start of the line, so the highlighted part lands on the
    // same text drawn just before.
    int xa = x + m.width(shown(s, start, a)), xb = x + m.width(shown(s, start, b));
    // ETO_OPAQUE fills this whole rectangle, so it is cut to the margins.
    RECT sel{std::max<LONG>(xa, clip.left), y, std::min<LONG>(xb, clip.right), y + m.lineHeight};
    COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    std::string part = shown(s, a, b);
    ExtTextOutA(dc, xa, y, ETO_CLIPPED | ETO_OPAQUE, &sel, part.data(), static_cast<UINT>(part.size()), nullptr);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
  }
  SelectObject(dc, old);
  EndPaint(h, &ps);
}

LRESULT dialogCode(HWND h, LPARAM lParam) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  // lParam is null when the dialog asks in general and not about a message. Claiming Enter here
  // keeps it from pressing the default button.
  if (multiLine(h) && m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && (styleOf(h) & ES_WANTRETURN))
    code |= DLGC_WANTALLKEYS;
  return code;
}

LRESULT getLine(const EditState& s, WPARAM line, LPARAM buffer) {
  if (!buffer || line >= s.text.lineCount()) return 0;
  auto* out = reinterpret_cast<char*>(buffer);
  // The caller puts the buffer's size in its first WORD, which must be read before the copy
  // overwrites it. No terminating null is written.
  WORD room = *reinterpret_cast<WORD*>(buffer);
  size_t start = s.text.lineStart(line), end = s.text.lineEnd(line);
  size_t n = std::min<size_t>(room, end - start);
  s.text.text().copy(out, n, start);
  return static_cast<LRESULT>(n);
}

LRESULT editMessage(HWND h, const StatePtr& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  EditText& t = s->text;
  switch (msg) {
    case WM_GETTEXT: {
      if (!wParam || !lParam) return 0;
      // wParam counts the terminator: a buffer of 10 gets up to 9 characters. Zero was turned away
      // above, as the subtraction would wrap round.
      size_t n = std::min<size_t>(t.size(), wParam - 1);
      t.text().copy(reinterpret_cast<char*>(lParam), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(t.size());
    case WM_SETTEXT: {
      std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      // The text passes through a scratch EditText of the same kind, so it gets the same treatment
      // as inserted text but leaves the selection and the user's limit out of it.
      EditText fitted(multiLine(h));
      fitted.replaceSelection(text, kMaxLimit);
      t.assign(fitted.text());
      s->scrollX = 0, s->firstLine = 0;
      changed(h, s);
      // `changed` set the flag, but text set by the program does not count as the user's edit.
      if (IsWindow(h)) s->modified = false;
      return TRUE;
    }
    case EM_GETSEL: {
      auto start = static_cast<DWORD>(t.selStart()), end = static_cast<DWORD>(t.selEnd());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      // The packed result has 16 bits for each end, so larger positions answer -1; the pointers
      // above still get the full values.
      return (start > 0xFFFF || end > 0xFFFF) ? -1 : MAKELONG(start, end);
    }
    case EM_SETSEL:
      t.select(static_cast<int>(wParam), static_cast<int>(lParam));
      redraw(h, *s);
      return 0;
    case EM_REPLACESEL: insertText(h, s, lParam ? reinterpret_cast<const char*>(lParam) : ""); return 0;
    case EM_SCROLLCARET:
      if (scrollToCaret(h, *s)) InvalidateRect(h, nullptr, TRUE);
      placeCaret(h, *s);
      return TRUE;
    // Zero asks for the largest limit. Text already longer than the new limit is not shortened.
    case EM_LIMITTEXT: s->limit = wParam ? std::min<size_t>(wParam, kMaxLimit) : kMaxLimit; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(s->limit);
    case EM_SETREADONLY: {
      // The style bit is the only record of read-only, and readOnly reads it at each use, so the
      // change holds at once.
      DWORD style = wParam ? styleOf(h) | ES_READONLY : styleOf(h) & ~static_cast<DWORD>(ES_READONLY);
      SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(style));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(t.lineCount());
    case EM_LINEINDEX: {
      // -1 stands for the line with the caret, here and in the two messages below.
      size_t line = static_cast<int>(wParam) == -1 ? t.lineOf(t.caret()) : wParam;
      return line < t.lineCount() ? static_cast<LRESULT>(t.lineStart(line)) : -1;
    }
    case EM_LINEFROMCHAR:
      return static_cast<LRESULT>(t.lineOf(static_cast<int>(wParam) == -1 ? t.caret() : std::min<size_t>(wParam, t.size())));
    case EM_LINELENGTH: {
      size_t line = t.lineOf(static_cast<int>(wParam) == -1 ? t.caret() : std::min<size_t>(wParam, t.size()));
      return static_cast<LRESULT>(t.lineEnd(line) - t.lineStart(line));
    }
    case EM_GETLINE: return getLine(*s, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE: return static_cast<LRESULT>(s->firstLine);
    case EM_LINESCROLL:
      scrollLines(h, *s, static_cast<long>(s->firstLine) + static_cast<long>(static_cast<int>(lParam)));
      return TRUE;
    case WM_VSCROLL: scrollBarMoved(h, *s, wParam); return 0;
    case EM_CANUNDO: return t.canUndo();
    case EM_UNDO:
    case WM_UNDO: undo(h, s); return TRUE;
    case EM_EMPTYUNDOBUFFER: t.forgetUndo(); return 0;
    case EM_SETPASSWORDCHAR:
      s->password = static_cast<char>(wParam);
      // Published again because what `publish` hands over depends on whether a password character
      // is set.
      publish(h, *s);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(s->password);
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = formatRect(h);
      return 0;
    case WM_COPY: copySelection(h, *s); return 0;
    case WM_CUT: cut(h, s); return 0;
    case WM_PASTE: paste(h, s); return 0;
    case WM_CLEAR:
      // Allowed in a password edit, unlike a cut, since nothing reaches the clipboard.
      if (!readOnly(h) && t.hasSelection()) insertText(h, s, "");
      return 0;
    case WM_CHAR: typeChar(h, s, static_cast<unsigned char>(wParam)); return 0;
    case WM_KEYDOWN: keyDown(h, s, wParam); return 0;
    case WM_GETDLGCODE: return dialogCode(h, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != h) SetFocus(h);
      // SetFocus runs other handlers, including the parent's for EN_SETFOCUS, which may destroy
      // this control or move the focus on.
      if (!IsWindow(h) || GetFocus() != h) return 0;
      Measure m(h, *s);
      // The coordinates are signed: during a captured drag the mouse can be left of or above the
      // control, and 0xFFFB must read as -5.
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      size_t at = positionAt(h, *s, m, p);
      if (msg == WM_LBUTTONDBLCLK) {
        // wordStart is the step Ctrl+Left takes, so it starts one past the clicked character to
        // take that character in; at the end of the text there is none to add.
        t.moveTo(t.wordStart(at < t.size() ? at + 1 : at), false);
        t.moveTo(t.wordEnd(at), true);
      } else {
        t.moveTo(at, (wParam & MK_SHIFT) != 0);
        SetCapture(h);
      }
      redraw(h, *s);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (GetCapture() == h) {
        Measure m(h, *s);
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        size_t at = positionAt(h, *s, m, p);
        // Mouse moves within the same position are dropped to save redrawing.
        if (at != t.caret()) {
          t.moveTo(at, true);
          redraw(h, *s);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == h) ReleaseCapture();
      return 0;
    case WM_SETFOCUS: {
      Measure m(h, *s);
      // The caret must exist before it is placed, and a new one is hidden until ShowCaret.
      CreateCaret(h, nullptr, 1, m.lineHeight);
      placeCaret(h, *s);
      ShowCaret(h);
      // The highlight depends on the focus, so gaining or losing it needs a repaint.
      InvalidateRect(h, nullptr, TRUE);
      notifyParent(h, EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS:
      DestroyCaret();
      InvalidateRect(h, nullptr, TRUE);
      notifyParent(h, EN_KILLFOCUS);
      return 0;
    case WM_PAINT: paint(h, *s); return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    // The client area is not yet laid out at WM_NCCREATE, so the first wrap waits until here.
    case WM_CREATE: fitWrap(h, *s); return 0;
    case WM_SIZE:
      fitWrap(h, *s);
      redraw(h, *s);
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HGDIOBJ>(wParam);
      fitWrap(h, *s);
      if (GetFocus() == h) {
        Measure m(h, *s);
        // The caret's height follows the font, so it is made anew, and shown again because a new
        // caret starts hidden.
        CreateCaret(h, nullptr, 1, m.lineHeight);
        ShowCaret(h);
      }
      scrollToCaret(h, *s);
      placeCaret(h, *s);
      if (LOWORD(lParam)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    default: return DefWindowProcA(h, msg, wParam, lParam);
  }
}

LRESULT CALLBACK editProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    auto s = std::make_shared<EditState>((cs->style & ES_MULTILINE) != 0);
    if (cs->style & ES_PASSWORD) s->password = '*';
    // Text given at creation goes in without EN_UPDATE or EN_CHANGE and leaves the modified flag
    // clear.
    if (cs->lpszName) s->text.replaceSelection(cs->lpszName, kMaxLimit);
    s->text.moveTo(0, false);
    {
      std::lock_guard<std::mutex> g(statesLock());
      states()[h] = s;
    }
    LRESULT r = DefWindowProcA(h, msg, wParam, lParam);
    // Comes after the default handling, which stores the name from the creation data as the
    // window's text.
    publish(h, *s);
    return r;
  }
  // Dropping the entry lets a later window with the same handle start afresh. Handlers still on
  // the stack may hold the state, but its measureDc is gone, hence their IsWindow tests.
  if (msg == WM_NCDESTROY) {
    std::lock_guard<std::mutex> g(statesLock());
    auto it = states().find(h);
    if (it != states().end() && it->second->measureDc) DeleteDC(it->second->measureDc);
    states().erase(h);
    return 0;
  }
  // This local reference keeps the state alive through the whole message, even if a notification
  // destroys the window.
  StatePtr s = stateOf(h);
  if (!s) return DefWindowProcA(h, msg, wParam, lParam);
  return editMessage(h, s, msg, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive, which selects a word. No extra bytes are
// asked for, as the state is in the map.
WNDCLASSEXA editClass() { return controlClass("Edit", editProc, CS_DBLCLKS, 0, IDC_IBEAM); }

}  // namespace vlm::user
