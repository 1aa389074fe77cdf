// The common controls of another process driven through vlmctl as a user
// would: a click on a tab, on a spin arrow, on toolbar buttons, keys; and a
// property sheet from templates answering Apply, OK and Cancel with its
// pages told in order. What the program heard is read from its log.
#include <chrono>
#include <sstream>
#include <thread>

#include "Pictures.h"
#include "UserTestDesktop.h"
#include "comctl/commctrl.h"
#include "testsupport/tempdesktop.h"
#include "user/vlmdrive.h"

namespace {

namespace drive = vlm::user::drive;

class DriveTest : public UserTestDesktop {
 protected:
  void TearDown() override {
    helper_.reset();
    UserTestDesktop::TearDown();
  }
  std::vector<HWND> start(const char* mode) {
    helper_ = std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{binPath("comctl_test_helper"), mode});
    std::string line;
    std::vector<HWND> out;
    if (!helper_->readLine(line) || line.rfind("HWND ", 0) != 0) return out;
    std::istringstream in(line.substr(5));
    unsigned long h;
    while (in >> h) out.push_back(VLM_ULONG_TO_HWND(h));
    log_ = out.size() > 1 ? out[1] : nullptr;
    return out;
  }
  // What the program heard since the last call, and a fresh log.
  std::string heard() {
    std::string text = logText();
    SendMessageA(GetParent(log_), WM_USER + 11, 0, 0);
    return text;
  }
  std::string logText() {
    char text[8192] = "";
    GetWindowTextA(log_, text, sizeof text);
    return text;
  }
  // Waits until the log holds `word`.
  bool waitFor(const std::string& word, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (logText().find(word) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  static std::string id(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }
  static std::string at(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  static int vlmctl(std::vector<std::string> args) {
    args.insert(args.begin(), binPath("vlmctl"));
    return vlm::test::runProgram(args).exitCode;
  }
  // A window below `root` by its control id (and class).
  static HWND find(HWND root, LONG_PTR controlId, const char* cls = nullptr) {
    auto nodes = drive::tree(root);
    if (!nodes) return nullptr;
    for (const auto& n : *nodes)
      if (n.depth > 0 && n.id == controlId && (!cls || n.className == cls)) return n.hwnd;
    return nullptr;
  }
  static bool disabled(HWND h) {
    auto nodes = drive::tree(h);
    return nodes && !nodes->empty() && ((*nodes)[0].style & WS_DISABLED);
  }
  static HWND waitWindow(const char* title) {
    for (int i = 0; i < 500; ++i) {
      if (HWND h = FindWindowA(nullptr, title)) return h;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
  }
  std::unique_ptr<vlm::test::ChildProcess> helper_;
  HWND log_ = nullptr;
};

TEST_F(DriveTest, ATabASpinArrowAndToolbarButtonsClickedAsAUserWould) {
  auto w = start("controls");
  ASSERT_EQ(w.size(), 7u);
  HWND frame = w[0], tabs = w[2], edit = w[3], spin = w[4], toolbar = w[5], status = w[6];

  // The tabs' places, asked of the program (it asks its control itself
  // while serving this process's message).
  SendMessageA(frame, WM_USER + 13, 0, 0);
  std::string places = heard();
  ASSERT_EQ(places.rfind("tabs:", 0), 0u) << places;
  std::vector<POINT> centres;
  std::istringstream in(places.substr(5));
  for (std::string r; std::getline(in, r, ';');) {
    int l, t, rr, b;
    ASSERT_EQ(std::sscanf(r.c_str(), "%d,%d,%d,%d", &l, &t, &rr, &b), 4) << r;
    centres.push_back({(l + rr) / 2, (t + b) / 2});
  }
  ASSERT_EQ(centres.size(), 3u);
  EXPECT_EQ(vlmctl({"click", id(tabs), at(centres[2].x, centres[2].y)}), 0);
  EXPECT_EQ(heard(), "selchanging:10:sel0 selchange:10:sel2 click:10");
  // The program refuses the change: the old tab stays.
  SendMessageA(frame, WM_USER + 12, 1, 0);
  EXPECT_EQ(vlmctl({"click", id(tabs), at(centres[0].x, centres[0].y)}), 0);
  EXPECT_EQ(heard(), "selchanging:10:sel2 click:10");
  SendMessageA(frame, WM_USER + 12, 0, 0);
  EXPECT_EQ(vlmctl({"key", id(tabs), "LEFT"}), 0);
  EXPECT_EQ(heard(), "selchanging:10:sel2 selchange:10:sel1");
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);

  // The spin's arrows step the year in its buddy; it stops at the end.
  EXPECT_EQ(vlmctl({"click", id(spin), "8,5"}), 0);
  EXPECT_EQ(heard(), "delta:12:1999:1 vscroll:4:2000 vscroll:8:2000");
  char text[32] = "";
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "2000");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(vlmctl({"click", id(spin), "8,16"}), 0);
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "1996");
  EXPECT_EQ(LOWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), 1996);
  heard();

  // Toolbar buttons: the pointer over one shows its prompt (fly-by), the
  // press and the click are told in order; a check button toggles.
  EXPECT_EQ(vlmctl({"click", id(toolbar), "12,15"}), 0);
  EXPECT_EQ(heard(), "flyby:57600 begindrag:57600 enddrag:57600 command:57600");
  EXPECT_TRUE(SendMessageA(status, SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(vlmctl({"click", id(toolbar), "92,15"}), 0);
  EXPECT_EQ(heard(), "flyby:12446 begindrag:12446 enddrag:12446 command:12446");
  EXPECT_TRUE(SendMessageA(toolbar, TB_ISBUTTONCHECKED, 12446, 0));
  // The pointer leaves the buttons: the panes come back.
  EXPECT_EQ(vlmctl({"click", id(frame), "440,150"}), 0);
  EXPECT_TRUE(waitFor("flyby:0"));
  EXPECT_EQ(heard(), "flyby:0");
  EXPECT_FALSE(SendMessageA(status, SB_ISSIMPLE, 0, 0));

  // The keyboard indicators follow the lock keys.
  EXPECT_EQ(vlmctl({"key", id(frame), "CAPSLOCK"}), 0);
  EXPECT_EQ(LOWORD(SendMessageA(status, SB_GETTEXTLENGTH, 1, 0)), 3);
  EXPECT_EQ(LOWORD(SendMessageA(status, SB_GETTEXTLENGTH, 2, 0)), 0);
  EXPECT_EQ(differencesFromGolden(frame, "controls.png"), 0);

  // A message that points into this process's memory is no use to the
  // program: its control answers nothing and goes on.
  EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMRECT, 0, 0x1234), 0);
  EXPECT_EQ(SendMessageA(status, SB_SETTEXT, 0, 0x1234), 0);
  SendMessageA(frame, WM_USER + 13, 0, 0);
  EXPECT_EQ(heard(), places);
}

TEST_F(DriveTest, APropertySheetAnswersApplyOkAndCancelAsTheUserChooses) {
  auto w = start("sheet");
  ASSERT_EQ(w.size(), 2u);
  HWND owner = w[0];
  PostMessageA(owner, WM_USER + 20, 0, 0);
  HWND sheet = waitWindow("Step properties");
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(waitFor("setactive:General"));
  EXPECT_EQ(heard(), "init:General setactive:General");
  HWND tabs = find(sheet, IDC_PROPSHEET_TAB, WC_TABCONTROL);
  ASSERT_TRUE(tabs);
  EXPECT_TRUE(disabled(find(sheet, ID_APPLY_NOW)));

  // Ctrl+Tab to the next page; its spin writes its days, which makes a
  // change the sheet's Apply follows.
  EXPECT_EQ(vlmctl({"key", id(sheet), "ctrl+TAB"}), 0);
  EXPECT_EQ(heard(), "killactive:General init:Deadline setactive:Deadline");
  HWND days = find(sheet, 312), spin = find(sheet, 313);
  ASSERT_TRUE(days && spin);
  EXPECT_EQ(vlmctl({"click", id(spin), "5,16"}), 0);
  char text[16] = "";
  GetWindowTextA(days, text, sizeof text);
  EXPECT_STREQ(text, "1");
  EXPECT_FALSE(disabled(find(sheet, ID_APPLY_NOW)));
  // Days that are no number keep the page: a click on the first tab asks
  // and stays.
  EXPECT_EQ(vlmctl({"key", id(days), "ctrl+A", "DELETE"}), 0);
  EXPECT_EQ(vlmctl({"click", id(tabs), "8,10"}), 0);
  EXPECT_EQ(heard(), "killactive:Deadline");
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(vlmctl({"type", id(days), "5"}), 0);
  EXPECT_EQ(vlmctl({"click", id(tabs), "8,10"}), 0);
  EXPECT_EQ(heard(), "killactive:Deadline setactive:General");

  // Apply: the page left is asked, the pages made apply; the sheet stays.
  EXPECT_EQ(vlmctl({"click", id(find(sheet, ID_APPLY_NOW)), "10,8"}), 0);
  EXPECT_EQ(heard(), "killactive:General apply:General:0 apply:Deadline:0");
  EXPECT_TRUE(disabled(find(sheet, ID_APPLY_NOW)));
  // OK: the same with OK's mark, and the sheet answers that changes were
  // applied.
  EXPECT_EQ(vlmctl({"click", id(find(sheet, IDOK)), "10,8"}), 0);
  EXPECT_TRUE(waitFor("result:"));
  EXPECT_EQ(heard(), "killactive:General apply:General:1 apply:Deadline:1 result:1");
  EXPECT_FALSE(IsWindow(sheet));

  // Cancel: the shown page may keep the sheet, then every page made resets.
  PostMessageA(owner, WM_USER + 20, 0, 0);
  sheet = waitWindow("Step properties");
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(waitFor("setactive:General"));
  EXPECT_EQ(vlmctl({"click", id(find(sheet, IDCANCEL)), "10,8"}), 0);
  EXPECT_TRUE(waitFor("result:"));
  EXPECT_EQ(heard(), "init:General setactive:General querycancel:General reset:General result:0");
  // Escape is Cancel too.
  PostMessageA(owner, WM_USER + 20, 0, 0);
  sheet = waitWindow("Step properties");
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(waitFor("setactive:General"));
  EXPECT_EQ(vlmctl({"key", id(sheet), "ESCAPE"}), 0);
  EXPECT_TRUE(waitFor("result:"));
  EXPECT_EQ(heard(), "init:General setactive:General querycancel:General reset:General result:0");
}

}  // namespace
