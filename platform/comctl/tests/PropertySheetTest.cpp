// Property sheets from page templates: the pages made when first shown, the
// PSN_* notifications in order with the pages' answers (a page that keeps
// itself, an invalid apply, a refused cancel), Apply following PSM_CHANGED,
// the PSM_* messages, modal and modeless sheets, and the picture of a
// tabbed sheet.
#include <deque>
#include <functional>
#include <map>

#include "ComctlFixture.h"
#include "testsupport/tempdesktop.h"

namespace {

constexpr int kGeneral = 300, kDeadline = 301, kAgent = 302, kEmpty = 303;
constexpr int kName = 310, kDays = 312;

// What the pages note and how they answer, by their title.
struct PageAnswers {
  LRESULT killActive = FALSE;
  LRESULT apply = PSNRET_NOERROR;
  LRESULT queryCancel = FALSE;
  LRESULT siblings = 0;
};
Notes pageNotes;
std::map<std::string, PageAnswers> answers;
const char* const kTitles[] = {"General", "Deadline", "Agent", "Empty"};

// A program's page structure with a field of its own after the standard ones.
struct ProgramPage {
  PROPSHEETPAGEA psp;
  int extra;
};

std::string titleOf(HWND page) { return kTitles[GetWindowLongPtrA(page, DWLP_USER)]; }

INT_PTR CALLBACK pageProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_INITDIALOG: {
      auto* p = reinterpret_cast<ProgramPage*>(l);
      SetWindowLongPtrA(h, DWLP_USER, p->psp.lParam);
      pageNotes.add("init:" + titleOf(h) + ":" + std::to_string(p->extra));
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<PSHNOTIFY*>(l);
      std::string t = titleOf(h);
      PageAnswers& a = answers[t];
      LRESULT r = 0;
      switch (n->hdr.code) {
        case PSN_SETACTIVE: pageNotes.add("setactive:" + t); break;
        case PSN_KILLACTIVE: pageNotes.add("killactive:" + t); r = a.killActive; break;
        case PSN_APPLY: pageNotes.add("apply:" + t + ":" + std::to_string(n->lParam)); r = a.apply; break;
        case PSN_RESET: pageNotes.add("reset:" + t); break;
        case PSN_QUERYCANCEL: pageNotes.add("querycancel:" + t); r = a.queryCancel; break;
        case PSN_HELP: pageNotes.add("help:" + t); break;
        default: return FALSE;
      }
      SetWindowLongPtrA(h, DWLP_MSGRESULT, r);
      return TRUE;
    }
    case WM_COMMAND:
      // A change the user makes is the sheet's news.
      if (HIWORD(w) == EN_CHANGE) SendMessageA(GetParent(h), PSM_CHANGED, reinterpret_cast<WPARAM>(h), 0);
      return FALSE;
    case PSM_QUERYSIBLINGS:
      pageNotes.add("siblings:" + titleOf(h) + ":" + std::to_string(w));
      SetWindowLongPtrA(h, DWLP_MSGRESULT, answers[titleOf(h)].siblings);
      return TRUE;
    default: return FALSE;
  }
}

UINT CALLBACK pageCallback(HWND, UINT msg, PROPSHEETPAGEA* p) {
  if (msg == PSPCB_RELEASE) pageNotes.add(std::string("release:") + kTitles[p->lParam]);
  return 1;
}

class PropertySheetTest : public ComctlTest {
 protected:
  void SetUp() override {
    ComctlTest::SetUp();
    module_ = reinterpret_cast<HINSTANCE>(LoadLibraryA((vlm::test::binDir() + "/comctltestpages.so").c_str()));
    ASSERT_NE(module_, nullptr);
    answers.clear();
    pageNotes.take();
    owner_ = topWindow(RECT{50, 50, 650, 450});
  }
  ProgramPage page(int templateId, int index, DWORD flags = PSP_USECALLBACK | PSP_USEREFPARENT) {
    ProgramPage p{};
    p.psp.dwSize = sizeof(ProgramPage);
    p.psp.dwFlags = flags;
    p.psp.hInstance = module_;
    p.psp.pszTemplate = MAKEINTRESOURCE(templateId);
    p.psp.pfnDlgProc = pageProc;
    p.psp.lParam = index;
    p.psp.pfnCallback = pageCallback;
    p.psp.pcRefParent = &references_;
    p.extra = 1000 + index;
    return p;
  }
  // General, Deadline and Agent from their templates.
  INT_PTR sheet(DWORD flags, UINT start = 0) {
    pages_[0] = page(kGeneral, 0, PSP_USECALLBACK | PSP_USEREFPARENT | PSP_HASHELP);
    pages_[1] = page(kDeadline, 1);
    pages_[2] = page(kAgent, 2);
    PROPSHEETHEADERA h{};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPSHEETPAGE | PSH_HASHELP | flags;
    h.hwndParent = owner_;
    h.hInstance = module_;
    h.pszCaption = "Step";
    h.nPages = 3;
    h.nStartPage = start;
    h.ppsp = &pages_[0].psp;
    return PropertySheetA(&h);
  }
  HWND modeless() {
    auto h = reinterpret_cast<HWND>(sheet(PSH_MODELESS));
    pump();
    return h;
  }
  static HWND current(HWND s) { return reinterpret_cast<HWND>(SendMessageA(s, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  static HWND tabs(HWND s) { return reinterpret_cast<HWND>(SendMessageA(s, PSM_GETTABCONTROL, 0, 0)); }
  static void clickTab(HWND s, int i) {
    RECT r{};
    SendMessageA(tabs(s), TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
    clickAt(tabs(s), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  static void clickButton(HWND s, int id) { clickAt(GetDlgItem(s, id), {10, 7}); }
  static bool enabled(HWND s, int id) { return IsWindowEnabled(GetDlgItem(s, id)); }

  HINSTANCE module_ = nullptr;
  HWND owner_ = nullptr;
  ProgramPage pages_[3]{};
  UINT references_ = 0;
};

TEST_F(PropertySheetTest, PagesAreMadeWhenFirstShownAndTabsAskTheLeftPage) {
  HWND s = modeless();
  ASSERT_TRUE(IsWindow(s));
  EXPECT_EQ(name(s), "Step");
  EXPECT_EQ(references_, 3u);  // each page counts on its parent
  // The first page only, with the program's own bytes of its structure.
  EXPECT_EQ(pageNotes.take(), "init:General:1000 setactive:General");
  EXPECT_EQ(titleOf(current(s)), "General");
  EXPECT_EQ(SendMessageA(tabs(s), TCM_GETITEMCOUNT, 0, 0), 3);
  char text[32] = "";
  TCITEMA item{TCIF_TEXT, 0, 0, text, sizeof text, 0, 0};
  SendMessageA(tabs(s), TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(text, "Deadline");  // the template's caption
  EXPECT_FALSE(enabled(s, ID_APPLY_NOW));
  EXPECT_TRUE(enabled(s, IDHELP));  // General has help

  clickTab(s, 2);
  EXPECT_EQ(pageNotes.take(), "killactive:General init:Agent:1002 setactive:Agent");
  EXPECT_EQ(titleOf(current(s)), "Agent");
  EXPECT_FALSE(enabled(s, IDHELP));
  // A page that keeps itself keeps its tab too.
  answers["Agent"].killActive = TRUE;
  clickTab(s, 0);
  EXPECT_EQ(pageNotes.take(), "killactive:Agent");
  EXPECT_EQ(SendMessageA(tabs(s), TCM_GETCURSEL, 0, 0), 2);
  EXPECT_FALSE(SendMessageA(s, PSM_SETCURSEL, 1, 0));
  answers["Agent"].killActive = FALSE;
  pageNotes.take();
  // Pages stand in the tabs' display area, one shown at a time.
  EXPECT_TRUE(SendMessageA(s, PSM_SETCURSEL, 0, 0));
  EXPECT_TRUE(IsWindowVisible(current(s)));
  RECT area{}, page{};
  GetWindowRect(tabs(s), &area);
  SendMessageA(tabs(s), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  GetWindowRect(current(s), &page);
  EXPECT_EQ(page.left, area.left);
  EXPECT_EQ(page.top, area.top);
  EXPECT_EQ(pageNotes.take(), "killactive:Agent setactive:General");
  DestroyWindow(s);
  EXPECT_EQ(pageNotes.take(), "release:General release:Deadline release:Agent");
  EXPECT_EQ(references_, 0u);
}

TEST_F(PropertySheetTest, ApplyFollowsChangesAndAppliesThePagesMade) {
  HWND s = modeless();
  clickTab(s, 2);
  clickTab(s, 0);
  pageNotes.take();
  ASSERT_TRUE(drive::type(GetDlgItem(current(s), kName), "Review"));
  pump();
  EXPECT_TRUE(enabled(s, ID_APPLY_NOW));
  clickButton(s, ID_APPLY_NOW);
  // The shown page is asked to be left, then the pages made apply, in
  // order; Deadline was never shown.
  EXPECT_EQ(pageNotes.take(), "killactive:General apply:General:0 apply:Agent:0");
  EXPECT_FALSE(enabled(s, ID_APPLY_NOW));
  EXPECT_EQ(current(s) != nullptr, true);
  // PSM_UNCHANGED takes a change back.
  SendMessageA(s, PSM_CHANGED, reinterpret_cast<WPARAM>(current(s)), 0);
  EXPECT_TRUE(enabled(s, ID_APPLY_NOW));
  SendMessageA(s, PSM_UNCHANGED, reinterpret_cast<WPARAM>(current(s)), 0);
  EXPECT_FALSE(enabled(s, ID_APPLY_NOW));
  EXPECT_FALSE(SendMessageA(s, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0));  // Apply is disabled
  DestroyWindow(s);
}

TEST_F(PropertySheetTest, OkAppliesEveryPageUnlessOneRefuses) {
  HWND s = modeless();
  clickTab(s, 1);
  pageNotes.take();
  // An invalid page is shown and the sheet stays.
  answers["General"].apply = PSNRET_INVALID;
  clickButton(s, IDOK);
  EXPECT_EQ(pageNotes.take(), "killactive:Deadline apply:General:1 setactive:General");
  EXPECT_EQ(titleOf(current(s)), "General");
  // One that refuses without a change of page leaves the shown page.
  answers["General"].apply = PSNRET_NOERROR;
  answers["Deadline"].apply = PSNRET_INVALID_NOCHANGEPAGE;
  clickButton(s, IDOK);
  EXPECT_EQ(pageNotes.take(), "killactive:General apply:General:1 apply:Deadline:1");
  EXPECT_EQ(titleOf(current(s)), "General");
  // All accept: the sheet is done, its owner destroys it.
  answers["Deadline"].apply = PSNRET_NOERROR;
  EXPECT_TRUE(SendMessageA(s, PSM_PRESSBUTTON, PSBTN_OK, 0));
  EXPECT_EQ(pageNotes.take(), "killactive:General apply:General:1 apply:Deadline:1");
  EXPECT_EQ(current(s), nullptr);
  DestroyWindow(s);
}

TEST_F(PropertySheetTest, CancelAsksTheShownPageThenResetsEveryPage) {
  HWND s = modeless();
  clickTab(s, 1);
  pageNotes.take();
  answers["Deadline"].queryCancel = TRUE;
  clickButton(s, IDCANCEL);
  EXPECT_EQ(pageNotes.take(), "querycancel:Deadline");
  EXPECT_NE(current(s), nullptr);
  answers["Deadline"].queryCancel = FALSE;
  SendMessageA(s, WM_CLOSE, 0, 0);  // the frame's close button is Cancel too
  EXPECT_EQ(pageNotes.take(), "querycancel:Deadline reset:General reset:Deadline");
  EXPECT_EQ(current(s), nullptr);
  DestroyWindow(s);
}

TEST_F(PropertySheetTest, TheSheetsMessages) {
  HWND s = modeless();
  // By page handle or index; the page left is asked.
  ProgramPage extra = page(kEmpty, 3);
  HPROPSHEETPAGE added = CreatePropertySheetPageA(&extra.psp);
  ASSERT_TRUE(added);
  EXPECT_EQ(references_, 4u);
  EXPECT_TRUE(SendMessageA(s, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(added)));
  EXPECT_EQ(SendMessageA(tabs(s), TCM_GETITEMCOUNT, 0, 0), 4);
  EXPECT_TRUE(SendMessageA(s, PSM_SETCURSEL, 0, reinterpret_cast<LPARAM>(added)));
  EXPECT_EQ(titleOf(current(s)), "Empty");
  EXPECT_TRUE(SendMessageA(s, PSM_SETCURSELID, 0, kDeadline));
  EXPECT_EQ(pageNotes.take(), "init:General:1000 setactive:General killactive:General init:Empty:1003 setactive:Empty "
                              "killactive:Empty init:Deadline:1001 setactive:Deadline");
  // Removing the shown page shows its neighbour; the page is released.
  SendMessageA(s, PSM_REMOVEPAGE, 1, 0);
  EXPECT_EQ(pageNotes.take(), "setactive:General release:Deadline");
  EXPECT_EQ(SendMessageA(tabs(s), TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(references_, 3u);
  // Every page made is asked in turn until one answers.
  answers["Empty"].siblings = 7;
  EXPECT_EQ(SendMessageA(s, PSM_QUERYSIBLINGS, 5, 0), 7);
  EXPECT_EQ(pageNotes.take(), "siblings:General:5 siblings:Empty:5");
  // Help goes to the shown page.
  clickButton(s, IDHELP);
  EXPECT_EQ(pageNotes.take(), "help:General");
  SendMessageA(s, PSM_SETTITLE, PSH_PROPTITLE, reinterpret_cast<LPARAM>("Review"));
  EXPECT_EQ(name(s), "Properties for Review");
  SendMessageA(s, PSM_CANCELTOCLOSE, 0, 0);
  EXPECT_EQ(name(GetDlgItem(s, IDOK)), "Close");
  EXPECT_FALSE(enabled(s, IDCANCEL));
  // Ctrl+Tab and Ctrl+Page Up, through the sheet's dialog keys.
  auto key = [&](UINT vk, bool shift) {
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = 0x80;
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    MSG m{GetFocus(), WM_KEYDOWN, vk, 1, 0, {0, 0}};
    LRESULT r = SendMessageA(s, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&m));
    state[VK_CONTROL] = state[VK_SHIFT] = 0;
    SetKeyboardState(state);
    return r;
  };
  EXPECT_TRUE(key(VK_TAB, false));
  EXPECT_EQ(titleOf(current(s)), "Agent");
  EXPECT_TRUE(key(VK_TAB, true));
  EXPECT_TRUE(key(VK_PRIOR, false));
  EXPECT_EQ(titleOf(current(s)), "Empty");
  DestroyWindow(s);
}

TEST_F(PropertySheetTest, BadHeadersAndPagesAreRefused) {
  EXPECT_EQ(PropertySheetA(nullptr), -1);
  PROPSHEETHEADERA h{};
  h.dwSize = sizeof h;
  h.nPages = MAXPROPPAGES + 1;
  EXPECT_EQ(PropertySheetA(&h), -1);
  PROPSHEETPAGEA small{};
  small.dwSize = 8;
  EXPECT_EQ(CreatePropertySheetPageA(&small), nullptr);
  // A page whose template is missing leaves its tab empty; the others work.
  ProgramPage missing = page(999, 3);
  HPROPSHEETPAGE handles[] = {CreatePropertySheetPageA(&missing.psp), CreatePropertySheetPageA(&pages_[0].psp)};
  pages_[0] = page(kGeneral, 0);
  handles[1] = CreatePropertySheetPageA(&pages_[0].psp);
  h = PROPSHEETHEADERA{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_MODELESS;
  h.hwndParent = owner_;
  h.pszCaption = "Partly";
  h.nPages = 2;
  h.phpage = handles;
  auto s = reinterpret_cast<HWND>(PropertySheetA(&h));
  ASSERT_TRUE(IsWindow(s));
  EXPECT_EQ(titleOf(current(s)), "General");
  EXPECT_FALSE(SendMessageA(s, PSM_SETCURSEL, 0, 0));
  DestroyWindow(s);
}

// A modal sheet is driven from a timer of its own loop, a step a tick.
std::deque<std::function<void()>> steps;
void CALLBACK nextStep(HWND, UINT, UINT_PTR, DWORD) {
  if (steps.empty()) return;
  auto step = steps.front();
  steps.pop_front();
  step();
}

TEST_F(PropertySheetTest, AModalSheetAnswersWhetherChangesWereApplied) {
  UINT_PTR timer = SetTimer(nullptr, 0, 30, nextStep);
  HWND s = nullptr;
  auto find = [&] { s = GetActiveWindow(); };
  int owner = -1;
  steps = {find,
           [&] { owner = IsWindowEnabled(owner_); },
           [&] { drive::type(GetDlgItem(current(s), kName), "Review"); },
           [&] { drive::click(GetDlgItem(s, ID_APPLY_NOW), POINT{10, 7}); },
           [&] { drive::click(GetDlgItem(s, IDCANCEL), POINT{10, 7}); }};
  EXPECT_EQ(sheet(0), 1);  // cancelled after an apply
  EXPECT_EQ(owner, 0);     // its owner was disabled meanwhile
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(pageNotes.take(),
            "init:General:1000 setactive:General killactive:General apply:General:0 querycancel:General reset:General "
            "release:General release:Deadline release:Agent");

  steps = {find, [&] { drive::keys(s, {"ESCAPE"}); }};
  EXPECT_EQ(sheet(0, 1), 0);  // cancelled with nothing applied
  EXPECT_EQ(pageNotes.take(), "init:Deadline:1001 setactive:Deadline querycancel:Deadline reset:Deadline "
                              "release:General release:Deadline release:Agent");

  int differences = -2;
  steps = {find, [&] { clickTab(s, 1); },
           [&] { SendMessageA(GetDlgItem(current(s), kDays), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("3")); },
           [&] { differences = differencesFromGolden(s, "propertysheet.png"); },
           [&] { drive::keys(s, {"RETURN"}); }};
  EXPECT_EQ(sheet(0), 1);  // Return is OK
  EXPECT_EQ(differences, 0);
  KillTimer(nullptr, timer);
}

}  // namespace
