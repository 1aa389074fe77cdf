// The fixture of the common controls' tests in one process: the window
// manager's fixture with a top-level window that notes, as words, what its
// controls tell it (WM_NOTIFY, WM_COMMAND, WM_HSCROLL, WM_VSCROLL).
#pragma once

#include <string>
#include <vector>

#include "Pictures.h"
#include "WmFixture.h"
#include "comctl/commctrl.h"

namespace drive = vlm::user::drive;

// Records what common controls report to their top-level parent, so a test can compare the whole
// exchange as one string. SetUp registers the control classes and installs a handler that passes
// the top-level window's messages to heard, which adds one word per report to notes_ and answers
// the control. Tests read and empty that record with notes_.take(). A derived fixture that handles
// more messages must call this SetUp first, then wrap the handler it finds, as AnimateTest does.
class ComctlTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    InitCommonControls();
    handler() = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      // Windows with a parent are declined here, so only reports that reach the top-level window
      // are noted.
      if (GetParent(h)) return std::nullopt;
      return heard(m, w, l);
    };
  }

  // A shown top-level window with a frame, in the button face's colour.
  HWND topWindow(RECT r = {100, 100, 500, 360}) {
    HWND h = make("controls", WS_POPUP | WS_BORDER | WS_VISIBLE | WS_CLIPCHILDREN, r);
    SetClassLongPtrA(h, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetSysColorBrush(COLOR_BTNFACE)));
    // The window was created visible and may already have been painted with the old class brush;
    // TRUE asks for an erase with the new one.
    InvalidateRect(h, nullptr, TRUE);
    pump();
    return h;
  }

  // A user's click and keys, taken from this thread's queue at once.
  static bool clickAt(HWND h, POINT p, drive::Button button = drive::Button::Left, int clicks = 1) {
    bool ok = drive::click(h, p, button, 0, clicks);
    pump();
    return ok;
  }
  static bool press(HWND h, const std::vector<std::string>& names) {
    bool ok = drive::keys(h, names);
    pump();
    return ok;
  }

  std::optional<LRESULT> heard(UINT m, WPARAM w, LPARAM l) {
    std::string id = std::to_string(LOWORD(w));
    switch (m) {
      case WM_NOTIFY: {
        auto* n = reinterpret_cast<NMHDR*>(l);
        std::string from = std::to_string(n->idFrom);
        // Asked while the notification is being handled, so selchanging carries the old tab and
        // selchange the new one.
        auto sel = [&] { return ":sel" + std::to_string(SendMessageA(n->hwndFrom, TCM_GETCURSEL, 0, 0)); };
        switch (n->code) {
          case TCN_SELCHANGING:
            notes_.add("selchanging:" + from + sel());
            // TRUE keeps the current tab.
            return refuseSelChanging_ ? TRUE : FALSE;
          case TCN_SELCHANGE: notes_.add("selchange:" + from + sel()); return 0;
          case TCN_KEYDOWN:
            notes_.add("key:" + from + ":" + std::to_string(reinterpret_cast<NMTCKEYDOWN*>(l)->wVKey));
            return 0;
          case UDN_DELTAPOS: {
            auto* u = reinterpret_cast<NMUPDOWN*>(l);
            notes_.add("delta:" + from + ":" + std::to_string(u->iPos) + ":" + std::to_string(u->iDelta));
            // A nonzero answer stops the up-down from moving.
            return refuseDelta_ ? TRUE : FALSE;
          }
          case TBN_BEGINDRAG:
          case TBN_ENDDRAG:
            notes_.add(std::string(n->code == TBN_BEGINDRAG ? "begindrag:" : "enddrag:") + from + ":" +
                       std::to_string(reinterpret_cast<NMTOOLBAR*>(l)->iItem));
            return 0;
          case TBN_HOTITEMCHANGE: {
            if (!noteHot_) return 0;
            auto* h = reinterpret_cast<NMTBHOTITEM*>(l);
            notes_.add("hot:" + std::to_string(h->idOld) + ":" + std::to_string(h->idNew) +
                       ((h->dwFlags & HICF_ENTERING) ? ":entering" : "") + ((h->dwFlags & HICF_LEAVING) ? ":leaving" : ""));
            return 0;
          }
          case NM_CLICK: notes_.add("click:" + from); return 0;
          case NM_RCLICK: notes_.add("rclick:" + from); return 0;
          // Common notification codes are negative numbers held in an unsigned field; the cast
          // writes NM_DBLCLK as -3, not 4294967293.
          default: notes_.add("notify:" + from + ":" + std::to_string(static_cast<int>(n->code))); return 0;
        }
      }
      case WM_COMMAND:
        // For control 40 sending code 1, w is 0x00010028 and the word is "command:40:1".
        notes_.add("command:" + id + ":" + std::to_string(HIWORD(w)));
        return 0;
      case WM_HSCROLL:
      case WM_VSCROLL:
        notes_.add(std::string(m == WM_HSCROLL ? "hscroll:" : "vscroll:") + std::to_string(LOWORD(w)) + ":" +
                   std::to_string(static_cast<short>(HIWORD(w))));
        return 0;
      default: return std::nullopt;
    }
  }

  Notes notes_;
  bool refuseSelChanging_ = false;
  bool refuseDelta_ = false;
  bool noteHot_ = false;  // the hot button follows every move of the mouse
};
