// The address entry over the mail manager as a user meets it in a dialog:
// names typed and resolved by the post office's mail system (Return, Tab),
// ambiguous and unknown names, the address book on an empty field, mail
// not running, the list kept sorted, and what the entry tells its owner.
#include <stdlib.h>

#include "KitTestSupport.h"
#include "Pictures.h"
#include "postoffice/testpostoffice.h"
#include "user/msgboxlog.h"
#include "vlmui/KvAddressEntry.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/model/KvEMailUserInfo.h"

using namespace kittest;

namespace {

// The dialog, the placeholder and the Add button come from the test's resources; IDC_ENTRY is
// given to the control that OnInitDialog creates.
constexpr UINT IDD_ADDRESS = 312;
constexpr int IDC_PLACE = 150, IDC_ADD = 151, IDC_ENTRY = 10152;

// The owner: the entry over its placeholder, before the Add button; every
// message of the entry noted as an event.
class AddressOwner : public CDialog {
 public:
  // bSeveral chooses between an entry that collects names and one that holds a single address.
  AddressOwner(BOOL bSeveral) : m_entry(TRUE, bSeveral) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CRect place;
    GetDlgItem(IDC_PLACE)->GetWindowRect(&place);
    // GetWindowRect gives screen coordinates, while a child window is placed in those of its
    // parent.
    ScreenToClient(&place);
    m_entry.create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, this, IDC_ENTRY);
    // Window order is tab order: placed behind the placeholder, the entry comes before the Add
    // button, which the Tab cases rely on.
    m_entry.SetWindowPos(GetDlgItem(IDC_PLACE), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_entry.setFont(GetFont(), FALSE);
    return TRUE;
  }
  // wParam is the position in the sorted list, not the order of typing.
  LRESULT OnAdded(WPARAM wParam, LPARAM) {
    g_events.push_back("added " + std::to_string(wParam) + " " + std::string(m_entry.getName(int(wParam))));
    return 0;
  }
  // Names are joined with semicolons, so two entries without a name are noted as "list ;".
  LRESULT OnListChanged(WPARAM, LPARAM) {
    std::string names;
    for (int i = 0; i < m_entry.getCount(); ++i) names += (i ? ";" : "") + std::string(m_entry.getName(i));
    g_events.push_back("list " + names);
    return 0;
  }
  LRESULT OnNotFound(WPARAM, LPARAM) {
    g_events.push_back("not found");
    // A resolution asked for while one runs is refused.
    if (m_bResolveAgain) {
      // Cleared before the call, so a resolution that did run and report again could not repeat
      // this without end.
      m_bResolveAgain = FALSE;
      g_events.push_back(m_entry.resolve() ? "resolved again" : "refused");
    }
    return 0;
  }
  // Accepted but not noted, so that the expected events hold results and not keystrokes.
  LRESULT OnTextChanged(WPARAM, LPARAM) { return 0; }
  // The base class is not called, so the dialog stays open and the test can still look at it.
  afx_msg void OnClose() { g_events.push_back("close"); }

  KvAddressEntry m_entry;
  // Makes the next "not found" try one more resolution from inside the handler.
  BOOL m_bResolveAgain = FALSE;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(AddressOwner, CDialog)
  ON_MESSAGE(WM_ADDRESS_ADDED, OnAdded)
  ON_MESSAGE(WM_ADDRESS_LISTCHANGED, OnListChanged)
  ON_MESSAGE(WM_ADDRESS_NOTFOUND, OnNotFound)
  ON_MESSAGE(WM_ADDRESS_TEXTCHANGED, OnTextChanged)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

class AddressEntryTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    m_office = std::make_unique<vlm::test::TempPostOffice>();
    // The office needs its user before an entry resolves a first name.
    ASSERT_TRUE(m_office->useAs("alice"));
    m_installation.install();
    ::unsetenv("VELMORA_MSGBOX");
  }
  // The order matters: the owner's window goes first, then the mail session that its entry used,
  // and last the office behind that session.
  void TearDown() override {
    m_owner.reset();
    KvMailMgr::logoff();
    KvMailMgr::releaseResources();
    ::unsetenv("VELMORA_MSGBOX");
    m_office.reset();
    KitTest::TearDown();
  }
  // A new owner replaces the previous one, so an earlier reference is dead after the next call.
  AddressOwner& open(BOOL bSeveral) {
    m_owner = std::make_unique<AddressOwner>(bSeveral);
    EXPECT_TRUE(m_owner->Create(IDD_ADDRESS));
    return *m_owner;
  }
  KvAddressEdit& field() { return m_owner->m_entry.edit(); }
  // Types the text as keys into the entry's field.
  void type(const std::string& text) {
    field().SetFocus();
    // The cast keeps a character above 127 from being sign-extended into a different key code.
    for (char c : text) field().SendMessage(WM_CHAR, static_cast<unsigned char>(c));
  }
  // The high bit in the key state means that a key is down. The state is cleared after the
  // message, or the next press would count as shifted too.
  void press(UINT key, bool shift = false) {
    BYTE state[256] = {};
    if (shift) state[VK_SHIFT] = 0x80;
    ::SetKeyboardState(state);
    field().SendMessage(WM_KEYDOWN, key);
    BYTE none[256] = {};
    ::SetKeyboardState(none);
    pump();
  }
  CString text() {
    CString t;
    field().GetWindowText(t);
    return t;
  }
  // Replaces the earlier rules; they hold until the next call or TearDown, so a test that needs no
  // answers passes an empty text.
  static void answer(const std::string& rules) { ::setenv("VELMORA_MSGBOX", rules.c_str(), 1); }
  // The message boxes shown since the last call, text with its icon and
  // caption.
  std::vector<vlm::user::MsgBoxRecord> boxes() {
    // The log only grows, and m_seenBoxes marks how far it was read: after 3 records, a log of 5
    // yields the last two. Calling this and dropping the result skips older boxes.
    auto all = vlm::user::readMsgBoxLog();
    std::vector<vlm::user::MsgBoxRecord> fresh(all.begin() + static_cast<long>(m_seenBoxes), all.end());
    m_seenBoxes = all.size();
    return fresh;
  }
  // "field" for the entry's edit control, otherwise the control's number, such as "151" for Add.
  std::string focusId() {
    HWND focus = ::GetFocus();
    return focus == field().m_hWnd ? "field" : std::to_string(::GetDlgCtrlID(focus));
  }

  std::unique_ptr<vlm::test::TempPostOffice> m_office;
  vlm::test::MailInstallation m_installation;
  std::unique_ptr<AddressOwner> m_owner;
  size_t m_seenBoxes = 0;
};

// Each name typed as a user would into a collecting entry that already
// holds Bobby Tables: the events its owner sees, where the focus is, what
// the field shows and which box the user read.
TEST_F(AddressEntryTest, TypedNamesAreResolvedByTheMailSystem) {
  struct Case {
    const char* typed;
    UINT key;
    const char* rules;  // answers to the mail system's boxes
    const char* events;
    const char* focus;
    const char* field;
    const char* box;
  };
  // The table below stores only pointers into this string, so it must outlive the cases.
  const std::string longName(4000, 'x');
  // Bobby Tables is at index 0 beforehand. Alice and Bob sort before him and land at 0; a second
  // Bobby Tables is accepted and lands at 1, after its equal. On success Tab moves on to Add while
  // Return stays in the field. "Bo" fits two names, so the answer to the mail system's box decides
  // between a result and a failure.
  const Case cases[] = {
      {"Alice Able", VK_TAB, "", "added 0 Alice Able", "151", "", ""},
      {"Bob Baker", VK_RETURN, "", "added 0 Bob Baker", "field", "", ""},
      {"Bobby Tables", VK_RETURN, "", "added 1 Bobby Tables", "field", "", ""},
      {"Bo", VK_RETURN, "OK Check names*", "added 0 Bob Baker", "field", "", ""},
      {"Bo", VK_TAB, "CANCEL Check names*", "not found", "field", "Bo", "Recipient name is not valid."},
      {"nobody", VK_TAB, "", "not found", "field", "nobody", "Recipient name is not valid."},
      {longName.c_str(), VK_RETURN, "", "not found", "field", longName.c_str(), "Recipient name is not valid."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.key == VK_TAB ? " + Tab" : " + Return"));
    AddressOwner& owner = open(TRUE);
    CObArray known;
    known.Add(new KvEMailUserInfo("Bobby Tables", "bobby", 0));
    owner.m_entry.setAddresses(known);
    // The test still owns the record it passed in; the entry has to manage without it from here
    // on.
    delete known[0];
    answer(c.rules);
    // Discards the boxes logged so far, so that only those of this case are compared.
    boxes();
    type(c.typed);
    press(c.key);
    EXPECT_EQ(c.events, takeEvents());
    EXPECT_EQ(c.focus, focusId());
    EXPECT_EQ(c.field, std::string(text()));
    auto shown = boxes();
    // Only a box with the caption "Reassign" counts as the entry's own message; boxes with other
    // captions are ignored.
    std::string told;
    for (const auto& b : shown)
      if (b.caption == "Reassign") told = b.text;
    EXPECT_EQ(c.box, told);
    // After a failure the whole text is selected, 0 to 6 for "nobody", and the list still holds
    // just the known name.
    if (*c.box) {
      int start = -1, end = -1;
      field().GetSel(start, end);
      EXPECT_EQ(0, start);
      EXPECT_EQ(int(strlen(c.typed)), end) << "the name stays selected for correction";
      EXPECT_EQ(1, owner.m_entry.getCount());
    }
    m_owner->DestroyWindow();
  }
}

// Here the resolved name stays in the field, where a collecting entry would empty it.
TEST_F(AddressEntryTest, ASingleAddressEntryShowsTheNameAndEscapeClosesTheOwner) {
  AddressOwner& owner = open(FALSE);
  type("bob");
  press(VK_RETURN);
  EXPECT_EQ("added 0 Bob Baker", takeEvents());
  EXPECT_EQ("Bob Baker", std::string(text()));
  EXPECT_EQ("A&dd", std::string(owner.m_entry.getActionLabel()));
  EXPECT_EQ(0, differencesFromGolden(owner.m_hWnd, "address-entry.png"));

  // Shift+Tab on a resolved name moves back; Tab on an empty field moves on.
  field().SetWindowText("");
  // The dots belong to the empty field, the state in which Return opens the address book.
  EXPECT_EQ("A&dd...", std::string(owner.m_entry.getActionLabel()));
  press(VK_TAB);
  EXPECT_EQ(std::to_string(IDC_ADD), focusId());
  type("Alice Able");
  press(VK_TAB, true);
  EXPECT_EQ("added 0 Alice Able", takeEvents());
  EXPECT_EQ("1", focusId()) << "back past the first tab stop to OK";

  // Escape inside the entry reaches the owner as WM_CLOSE, which OnClose notes.
  press(VK_ESCAPE);
  EXPECT_EQ("close", takeEvents());
}

// The second resolve is called from the owner's "not found" handler, while the first is still on
// the stack.
TEST_F(AddressEntryTest, ASecondResolutionWhileOneRunsIsRefused) {
  AddressOwner& owner = open(TRUE);
  owner.m_bResolveAgain = TRUE;
  boxes();
  type("nobody");
  press(VK_RETURN);
  EXPECT_EQ("not found, refused", takeEvents());
  EXPECT_EQ(1u, boxes().size()) << "one name, one box";
  // The field still holds "nobody" and m_bResolveAgain is already cleared, so this press notes a
  // single event.
  press(VK_RETURN);
  EXPECT_EQ("not found", takeEvents()) << "the entry is free again afterwards";
}

// The two records carry an address but no name, so a name that shows up later must come from the
// book.
TEST_F(AddressEntryTest, ReturnOnAnEmptyFieldOpensTheAddressBook) {
  AddressOwner& owner = open(FALSE);
  CObArray known;
  known.Add(new KvEMailUserInfo("", "bobby", 0));
  known.Add(new KvEMailUserInfo("", "alice", 0));
  owner.m_entry.setAddresses(known);
  for (int i = 0; i < known.GetSize(); ++i) delete known[i];
  boxes();

  answer("CANCEL Address book*");
  press(VK_RETURN);
  // Both names are still empty after the cancel, which leaves only the separator.
  EXPECT_EQ("list ;", takeEvents()) << "a cancelled book still tells the owner";
  auto shown = boxes();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ("Participant Addresses", shown.back().caption);

  answer("");
  press(VK_RETURN);
  // Given as bobby, alice; once the names are known Alice sorts first and becomes the address at
  // index 0.
  EXPECT_EQ("list Alice Able;Bobby Tables", takeEvents()) << "resolved by the book and sorted";
  EXPECT_EQ("Alice Able", std::string(text()));
  EXPECT_EQ("alice", std::string(owner.m_entry.getAddress(0)));
}

// The office is switched to no user, so resolving asks for a login. Declining brings no further
// box; accepting without a user to log in brings one error.
TEST_F(AddressEntryTest, MailNotRunningIsToldUnlessTheUserDeclinedToStartIt) {
  ASSERT_TRUE(m_office->useAs(""));
  open(TRUE);
  struct Case {
    const char* rules;
    size_t loginBoxes;
  } cases[] = {{"CANCEL You must log in*", 0}, {"OK You must log in*", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    answer(c.rules);
    boxes();
    type("bob");
    press(VK_RETURN);
    size_t told = 0;
    // Only this text is counted, because other boxes can be in the log as well.
    for (const auto& b : boxes())
      if (b.text == "You must log in to e-mail to continue.") {
        ++told;
        EXPECT_EQ(UINT(MB_ICONERROR), b.type & MB_ICONMASK);
      }
    EXPECT_EQ(c.loginBoxes, told);
    // Mail not running is a different outcome from an unknown name: neither "not found" nor
    // "added" is sent.
    EXPECT_EQ("", takeEvents());
    EXPECT_EQ(0, m_owner->m_entry.getCount());
    // Without this the second case would type its name behind the first and resolve "bobbob".
    field().SetWindowText("");
  }
}

// The list as the owner handles it: kept in upper-cased name order with
// equal names in their order, moves and removals refused past either end.
TEST_F(AddressEntryTest, TheListKeepsItsOrderAndRefusesMovesPastItsEnds) {
  // No window is created; the list operations below work without one.
  KvAddressEntry entry(TRUE, TRUE);
  CObArray given;
  // The mixed case is deliberate: a plain byte order would give Anna, Carol, bea, carol.
  // Upper-cased, both Carols are equal and keep their given order, c1 before c2. Only c2 carries
  // the flag that isGroup(3) finds.
  for (auto [name, address, flags] : {std::tuple{"carol", "c1", 0}, {"Anna", "a", 0}, {"Carol", "c2", 2}, {"bea", "b", 0}})
    given.Add(new KvEMailUserInfo(name, address, WORD(flags)));
  entry.setAddresses(given);
  for (int i = 0; i < given.GetSize(); ++i) delete given[i];
  // Lists addresses rather than names, since the two Carols could hardly be told apart by name.
  auto order = [&] {
    std::string all;
    for (int i = 0; i < entry.getCount(); ++i) all += std::string(all.empty() ? "" : " ") + std::string(entry.getAddress(i));
    return all;
  };
  EXPECT_EQ("a b c1 c2", order());
  EXPECT_TRUE(entry.isGroup(3));
  EXPECT_EQ("", std::string(entry.getType(0)));

  EXPECT_FALSE(entry.moveUp(0));
  EXPECT_FALSE(entry.moveDown(3));
  EXPECT_FALSE(entry.moveDown(-1));
  EXPECT_FALSE(entry.removeEntry(4));
  EXPECT_EQ("a b c1 c2", order());
  // From a b c1 c2, moving 3 up gives a b c2 c1, and moving 0 down gives b a c2 c1. The moves stay
  // as made and are not sorted away.
  EXPECT_TRUE(entry.moveUp(3));
  EXPECT_TRUE(entry.moveDown(0));
  EXPECT_EQ("b a c2 c1", order());
  // Index 1 is now a, so the other three keep their moved order.
  EXPECT_TRUE(entry.removeEntry(1));
  EXPECT_EQ("b c2 c1", order());
}

}  // namespace
