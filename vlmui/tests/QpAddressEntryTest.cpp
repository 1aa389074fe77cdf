// The partner edition's address entry (mail type 4) as a user meets it in a
// dialog: names completed and resolved by the partner's control against the
// post office's address book, every name of a reply checked, foreign
// addresses recognised by their prefixes on a copy, the address book opened
// by the "AB" button, and the list the owner reads.
#include <stdlib.h>

#include "KitTestSupport.h"
#include "Pictures.h"
#include "postoffice/testpostoffice.h"
#include "registry/winreg.h"
#include "user/msgboxlog.h"
#include "vlmui/KvAddressEntry.h"
#include "vlmui/KvQpAddressEntry.h"
#include "vlmui/KvQpOrb.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvEMailUserInfo.h"

using namespace kittest;

namespace {

constexpr UINT IDD_ADDRESS = 312;
constexpr int IDC_PLACE = 150, IDC_ENTRY = 10152;

void setSetting(const char* key, const char* value) {
  RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, DWORD(strlen(value)));
}

// The owner: the build the mail type selects, over its placeholder; every
// message of the entry noted as an event.
class QpAddressOwner : public CDialog {
 public:
  explicit QpAddressOwner(BOOL bSeveral) {
    if (isQuillPost5()) m_pEntry = std::make_unique<KvQpAddressEntry>(this, TRUE, bSeveral);
    else m_pEntry = std::make_unique<KvAddressEntry>(TRUE, bSeveral);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CRect place;
    GetDlgItem(IDC_PLACE)->GetWindowRect(&place);
    ScreenToClient(&place);
    m_pEntry->create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, this, IDC_ENTRY);
    m_pEntry->SetWindowPos(GetDlgItem(IDC_PLACE), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_pEntry->setFont(GetFont(), FALSE);
    return TRUE;
  }
  std::string list() {
    std::string all;
    for (int i = 0; i < m_pEntry->getCount(); ++i) {
      std::string type(m_pEntry->getType(i));
      all += std::string(all.empty() ? "" : "; ") + std::string(m_pEntry->getName(i)) + " <" +
             (type.empty() ? "" : type + ":") + std::string(m_pEntry->getAddress(i)) + ">";
    }
    return all;
  }
  LRESULT OnAdded(WPARAM wParam, LPARAM) {
    g_events.push_back("added " + std::to_string(wParam) + " " + std::string(m_pEntry->getName(int(wParam))));
    return 0;
  }
  LRESULT OnListChanged(WPARAM, LPARAM) {
    g_events.push_back("list " + list());
    return 0;
  }
  LRESULT OnTextChanged(WPARAM, LPARAM) { return 0; }

  std::unique_ptr<KvAddressBase> m_pEntry;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(QpAddressOwner, CDialog)
  ON_MESSAGE(WM_ADDRESS_ADDED, OnAdded)
  ON_MESSAGE(WM_ADDRESS_LISTCHANGED, OnListChanged)
  ON_MESSAGE(WM_ADDRESS_TEXTCHANGED, OnTextChanged)
END_MESSAGE_MAP()

class QpAddressEntryTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    m_office = std::make_unique<vlm::test::TempPostOffice>();
    ASSERT_TRUE(m_office->useAs("alice"));
    HMODULE library = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/qpaddrbk.so").c_str());
    ASSERT_NE(nullptr, library);
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
    ASSERT_EQ(S_OK, registerServer());
    setSetting("Velmora1.0\\Messaging\\Type", "4");
    ::unsetenv("VELMORA_MSGBOX");
  }
  void TearDown() override {
    m_owner.reset();
    releaseQpOrb();
    ::unsetenv("VELMORA_MSGBOX");
    m_office.reset();
    KitTest::TearDown();
  }
  QpAddressOwner& open(BOOL bSeveral) {
    if (m_owner) m_owner->DestroyWindow();
    m_owner = std::make_unique<QpAddressOwner>(bSeveral);
    EXPECT_TRUE(m_owner->Create(IDD_ADDRESS));
    return *m_owner;
  }
  KvQpAddressEntry& entry() { return static_cast<KvQpAddressEntry&>(*m_owner->m_pEntry); }
  HWND field() { return ::GetWindow(entry().control().m_hWnd, GW_CHILD); }
  void type(const std::string& text) {
    ::SetFocus(field());
    for (char c : text) ::SendMessageA(field(), WM_CHAR, static_cast<unsigned char>(c), 0);
  }
  void pressReturn() {
    ::SendMessageA(field(), WM_KEYDOWN, VK_RETURN, 0);
    pump();
  }
  std::string text() {
    CString t;
    entry().control().GetWindowText(t);
    return std::string(t);
  }
  std::vector<vlm::user::MsgBoxRecord> boxes() {
    auto all = vlm::user::readMsgBoxLog();
    std::vector<vlm::user::MsgBoxRecord> fresh(all.begin() + static_cast<long>(m_seenBoxes), all.end());
    m_seenBoxes = all.size();
    return fresh;
  }

  std::unique_ptr<vlm::test::TempPostOffice> m_office;
  std::unique_ptr<QpAddressOwner> m_owner;
  size_t m_seenBoxes = 0;
};

// Names typed into a collecting entry and taken with Return: what the owner
// is told, what it reads, what the field shows and the box the user read.
// A reply is taken only when every one of its names resolves or is foreign.
TEST_F(QpAddressEntryTest, TypedNamesAreCompletedAndResolvedAgainstThePostOffice) {
  struct Case {
    const char* typed;
    const char* events;
    const char* list;
    const char* field;
    const char* box;
  } cases[] = {
      {"bo", "added 0 Bob Baker", "Bob Baker <bob>", "", ""},
      {"Bobby", "added 0 Bobby Tables", "Bobby Tables <bobby>", "", ""},
      {"al; bobby", "added 1 Bobby Tables", "Alice Able <alice>; Bobby Tables <bobby>", "", ""},
      {"alice; nobody", "", "", "Alice; nobody", "Recipient name is not valid."},
      {"zqp:Remote@Far", "added 0 zqp:Remote@Far", "zqp:Remote@Far <zqp:Remote@Far>", "", ""},
      {"internet:Mixed@Case.org; bob", "added 0 Bob Baker",
       "Bob Baker <bob>; internet:Mixed@Case.org <internet:Mixed@Case.org>", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    open(TRUE);
    boxes();
    takeEvents();
    type(c.typed);
    pressReturn();
    EXPECT_EQ(c.events, takeEvents());
    EXPECT_EQ(c.list, m_owner->list());
    std::string told;
    for (const auto& b : boxes())
      if (b.caption == "Reassign") told = b.text;
    EXPECT_EQ(c.box, told);
    if (*c.box) {
      EXPECT_EQ(c.field, text()) << "the names stay for correction";
      EXPECT_EQ(::GetFocus(), field());
    }
  }
}

// A foreign prefix matches only as configured: upper case, or lower case
// with ParseAddress on; a prefix stored in lower case never matches.
TEST_F(QpAddressEntryTest, ForeignAddressesFollowTheSettings) {
  struct Case {
    const char* parse;
    const char* prefix;
    const char* typed;
    bool taken;
  } cases[] = {
      {"1", "ZQP:", "zqp:x", true},
      {"0", "ZQP:", "zqp:x", false},
      {"0", "ZQP:", "ZQP:x", true},
      {"1", "zqp:", "zqp:x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parse) + " " + c.prefix + " " + c.typed);
    releaseQpOrb();
    setSetting("QPWF\\ParseAddress", c.parse);
    setSetting("QPWF\\ZQPPrefix", c.prefix);
    open(TRUE);
    ::setenv("VELMORA_MSGBOX", "OK*", 1);
    takeEvents();
    type(c.typed);
    pressReturn();
    EXPECT_EQ(c.taken ? 1 : 0, entry().getCount());
    if (c.taken) {
      EXPECT_EQ(c.typed, std::string(entry().getAddress(0))) << "the address keeps its case";
    }
  }
}

// A single-address entry shows the chosen name; the "AB" button opens the
// address book with the entries as presets and takes what it answers.
TEST_F(QpAddressEntryTest, TheAddressBookButtonReplacesTheList) {
  QpAddressOwner& owner = open(FALSE);
  CObArray known;
  known.Add(new KvEMailUserInfo("Far Away", "INTERNET:far@elsewhere", 0));
  known.Add(new KvEMailUserInfo("bobby", "bobby", 0));
  owner.m_pEntry->setAddresses(known);
  for (int i = 0; i < known.GetSize(); ++i) delete known[i];
  EXPECT_EQ("bobby <bobby>; Far Away <INTERNET:far@elsewhere>", owner.list()) << "sorted; split at the colon";

  boxes();
  ::setenv("VELMORA_MSGBOX", "CANCEL Address book*", 1);
  entry().button().SendMessage(BM_CLICK);
  pump();
  EXPECT_EQ("", takeEvents()) << "a cancelled book changes nothing";
  auto shown = boxes();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ("Address book: bobby; Far Away <far@elsewhere>", shown.back().text);

  ::setenv("VELMORA_MSGBOX", "", 1);
  entry().button().SendMessage(BM_CLICK);
  pump();
  EXPECT_EQ("list Bobby Tables <bobby>; Far Away <INTERNET:far@elsewhere>", takeEvents());
  EXPECT_EQ("Bobby Tables", text());
  EXPECT_TRUE(entry().removeEntry(1));
  EXPECT_FALSE(entry().moveDown(0));
  EXPECT_FALSE(entry().moveUp(0));
  EXPECT_EQ(0, differencesFromGolden(owner.m_hWnd, "qp-address-entry.png"));
}

// The address book's every second opening in the process carries flag
// bit 2 in its request, the others do not; the rest of the flags stay.
TEST_F(QpAddressEntryTest, EverySecondOpeningOfTheAddressBookCarriesFlagBitTwo) {
  open(FALSE);
  ::setenv("VELMORA_MSGBOX", "CANCEL Address book*", 1);
  std::vector<DWORD> flags;
  for (int i = 0; i < 4; ++i) {
    entry().button().SendMessage(BM_CLICK);
    pump();
    flags.push_back(entry().button().lastRequestFlags());
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(QPAB_REQUEST_FLAGS, flags[i] & QPAB_REQUEST_FLAGS) << i;
    EXPECT_NE(flags[i] & 0x2, flags[(i + 1) % 4] & 0x2) << "opening " << i << " and the next";
  }
}

// A single-address entry keeps the completed name it took.
TEST_F(QpAddressEntryTest, ASingleAddressEntryKeepsTheTakenName) {
  open(FALSE);
  type("bobby");
  EXPECT_EQ("Bobby Tables", text());
  EXPECT_TRUE(entry().canAct());
  EXPECT_EQ("A&dd", std::string(entry().getActionLabel()));
  pressReturn();
  EXPECT_EQ("added 0 Bobby Tables", takeEvents());
  EXPECT_EQ("Bobby Tables", text());
  EXPECT_NE(0, entry().lastChildId());
}

}  // namespace
