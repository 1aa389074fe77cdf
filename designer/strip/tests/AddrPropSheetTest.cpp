// An address-book entry's property sheet in this process, bound to an entry
// of the strip's column: what the general tab shows of the entry, names
// listed twice and groups from the address entry, removing, roles added in
// name order after the users, OK refused without participants, what
// applying writes into the entry (the name sorts the strip again; the agent
// only when applied), context help, and its picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "HelpRecorder.h"
#include "Pictures.h"
#include "UserTestDesktop.h"
#include "afx/afxwin.h"
#include "kernel/desktop.h"
#include "registry/winreg.h"
#include "strip/KvAddrGenPropPage.h"
#include "strip/KvAddrPropSheet.h"
#include "strip/KvAddressBookFile.h"
#include "strip/KvAddressItemArray.h"
#include "strip/KvUIAddrItem.h"
#include "strip/KvUIAddrView.h"
#include "strip/KvUIAddressList.h"
#include "testsupport/tempdesktop.h"
#include "user/msgboxlog.h"
#include "vlmui/KvAddressBase.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvSelectAgentPage.h"
#include "vlmui/KvStepPropImagePage.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvRoleInfo.h"
#include "xeglobal/KvRegData.h"

namespace {

using Type = KvWFRoleInfo::KvRoleType;

// Runs the sheet against a real strip column whose book was written to disk and loaded again. Each
// test starts with five entries: the two special ones, then Carol, Dave and Mia. Dave alone has
// participants, one user and one role, so the tests edit him.
class AddrPropSheetTest : public UserTestDesktop {
 protected:
  void SetUp() override {
    UserTestDesktop::SetUp();
    for (const char* dir : {"db", "bmp", "Roles/Personal", "Roles/Shared"})
      std::filesystem::create_directories(dir_ + "/" + dir);
    setting("Velmora1.0\\Path\\DB", dir_ + "/db");
    setting("Velmora1.0\\Path\\Bmp", dir_ + "/bmp");
    KvRegData().setRegItem(KvRoleArray::PERSONAL_KEY, vlm::windowsPath(dir_ + "/Roles/Personal").c_str());
    KvRegData().setRegItem(KvRoleArray::SHARED_KEY, vlm::windowsPath(dir_ + "/Roles/Shared").c_str());
    // The database directory is cached, so the cache is dropped once the new settings stand;
    // otherwise a former test's directory could be used.
    KvDatabaseDir::resetCachedSettings();
    // Dialogs and texts come from this library, so it must be loaded and set as the resource
    // handle before the sheet or text() needs them.
    library_ = LoadLibraryA((vlm::test::binDir() + "/usdf32.so").c_str());
    ASSERT_NE(library_, nullptr);
    AfxSetResourceHandle(library_);
    // Reviewers, the role Dave holds, and Auditors are both stored as personal roles.
    saveRoles({"Reviewers", "Auditors"}, KvWFRoleInfo::PERSONAL_ROLE);
    KvAddressBookFile file(KvAddressBookFile::resolvePath(""));
    std::unique_ptr<KvAddressItemArray> book(file.load());
    for (const char* label : {"Carol", "Dave", "Mia"}) {
      auto* members = new KvObjArray;
      if (std::string(label) == "Dave") {
        members->Add(new KvEMailUserInfo("Dave Doe", "dave@x", 0));
        members->Add(new KvWFRoleInfo("Reviewers", KvWFRoleInfo::PERSONAL_ROLE));
      }
      book->insertItem(new KvAddressItemData(members, label, "", "", KvAddressItemData::ORDINARY_ITEM));
      delete members;
    }
    // No book file existed when load() ran, so the state is BOOK_NEW and the save has to write.
    ASSERT_EQ(file.save(*book), KvAddressBookFile::SAVE_WRITTEN);
    frame_.CreateEx(0, nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 300), nullptr, 0);
    view_ = std::make_unique<KvUIAddrView>(nullptr);
    ASSERT_TRUE(view_->create(&frame_, CRect(0, 0, 120, 300)));
    // Reads the file just saved; after this the column also holds the two special entries.
    view_->loadAddressBook(FALSE);
    // Message boxes logged up to here do not count for boxes().
    seen_ = vlm::user::readMsgBoxLog().size();
  }
  // Takes things down in the reverse order of their use: the sheet is bound to an entry window of
  // the view, and the view is a child of the frame. The library is freed last of these, after the
  // resource handle no longer points to it.
  void TearDown() override {
    sheet_.reset();
    view_.reset();
    frame_.DestroyWindow();
    KvRoleArray::cleanup();
    AfxSetResourceHandle(nullptr);
    if (library_) FreeLibrary(library_);
    KvDatabaseDir::resetCachedSettings();
    UserTestDesktop::TearDown();
  }
  // Stores a host path in Windows form as the key's default value. The size counts the terminating
  // zero, hence the added one.
  static void setting(const std::string& key, const std::string& host) {
    std::string value = vlm::windowsPath(host);
    RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
  }
  // A failed assertion here leaves this helper but not the calling SetUp.
  static void saveRoles(std::initializer_list<const char*> names, Type type) {
    KvRoleArray list;
    for (const char* name : names) list.insertRole(new KvWFRoleInfo(name, type));
    ASSERT_TRUE(list.saveRoles(type));
  }
  // Finds an entry's window by its label, relying on the view and the book using the same index.
  // Returns null when no entry has the label.
  KvUIAddrItem* entry(const char* label) {
    for (int i = 0; i < view_->getBook()->getSize(); ++i)
      if (view_->getBook()->getAt(i)->getLabel() == label) return view_->itemAt(i);
    return nullptr;
  }
  std::vector<std::string> labels() {
    std::vector<std::string> all;
    for (int i = 0; i < view_->getBook()->getSize(); ++i) all.emplace_back(view_->getBook()->getAt(i)->getLabel());
    return all;
  }
  // Joins the participants stored in the entry, while lines() joins those shown in the list.
  // Comparing the two tells whether an edit has been written back.
  static std::string members(KvUIAddrItem* item) {
    std::string all;
    KvObjArray* list = item->getAddressItem()->getProp();
    for (int i = 0; i < list->GetSize(); ++i)
      all += (i ? ", " : "") + std::string(KvUserRoleListBox::getDisplayName(list->GetAt(i)));
    return all;
  }
  // Opens a modeless sheet, so the test goes on running while it is up. The entry is bound before
  // the dialog is created. A sheet from an earlier call is destroyed here, and a page reference
  // taken from it must not be used afterwards.
  KvAddrGenPropPage& open(KvUIAddrItem* item) {
    sheet_ = std::make_unique<KvAddrPropSheet>(KvAddrPropSheet::IDS_CAPTION, nullptr);
    sheet_->bindItem(item);
    EXPECT_TRUE(sheet_->Create(KvAddrPropSheet::IDD_SHEET));
    sheet_->ShowWindow(SW_SHOW);
    return sheet_->getGeneralPage();
  }
  std::string lines() {
    KvUserRoleListBox& list = sheet_->getGeneralPage().getParticipantList();
    std::string all;
    // Each line's item data is the address of the participant object behind it.
    for (int i = 0; i < list.GetCount(); ++i)
      all += (i ? ", " : "") + std::string(KvUserRoleListBox::getDisplayName(reinterpret_cast<CObject*>(list.GetItemData(i))));
    return all;
  }
  // Returns the texts of the boxes shown since the last call and moves the mark forward. A second
  // call right after the first therefore returns nothing.
  std::vector<std::string> boxes() {
    auto all = vlm::user::readMsgBoxLog();
    std::vector<std::string> texts;
    for (size_t i = seen_; i < all.size(); ++i) texts.push_back(all[i].text);
    seen_ = all.size();
    return texts;
  }
  static std::string text(UINT nID) {
    CString s;
    s.LoadString(nID);
    return static_cast<const char*>(s);
  }
  // The address entry reports these addresses as its new list.
  static void entryHolds(KvAddrGenPropPage& page, std::initializer_list<KvEMailUserInfo> users) {
    page.getAddressEntry()->removeAll();
    CObArray copies;
    for (const KvEMailUserInfo& u : users) copies.Add(new KvEMailUserInfo(u.getName(), u.getEmailAddress(), u.getMailFlags()));
    page.getAddressEntry()->setAddresses(copies);
    for (int i = 0; i < copies.GetSize(); ++i) delete copies[i];
    // The change notice is sent by hand, and SendMessage returns after the page has handled it, so
    // the list can be checked at once.
    page.SendMessage(WM_ADDRESS_LISTCHANGED);
  }
  // Sends the page the command that a real button click would send to its parent.
  static void click(CWnd& page, int nID) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(nID)->m_hWnd));
  }
  // Clicks the middle of tab i, counted from 0: 1 is the image page, since the sheet adds it
  // second.
  void clickTab(int i) {
    CRect r;
    sheet_->getTabCtrl().GetItemRect(i, &r);
    LPARAM at = MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y);
    sheet_->getTabCtrl().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    sheet_->getTabCtrl().SendMessage(WM_LBUTTONUP, 0, at);
  }
  static BOOL enabled(CWnd& page, int nID) { return page.GetDlgItem(nID)->IsWindowEnabled(); }

  HINSTANCE library_ = nullptr;
  CWnd frame_;
  std::unique_ptr<KvUIAddrView> view_;
  std::unique_ptr<KvAddrPropSheet> sheet_;
  size_t seen_ = 0;
};

// Follows an edit from the sheet into the entry: what is shown first, how a list from the address
// entry is taken over, and what OK writes.
TEST_F(AddrPropSheetTest, TheEntrysNameAndParticipantsAreEditedAndWrittenBackOnOk) {
  KvUIAddrItem* dave = entry("Dave");
  ASSERT_NE(dave, nullptr);
  // Set before the sheet opens, because bindItem() copies the agent then. The check at the end
  // shows that the value survives the way through m_agent and back.
  dave->getAddressItem()->getAgentItem().setStartMethod(KvAgentItem::START_OPEN);
  KvAddrGenPropPage& page = open(dave);
  CString name;
  page.GetDlgItemText(IDC_KV_PARTICIPANT_NAME, name);
  EXPECT_EQ(name, "Dave");
  EXPECT_EQ(lines(), "Dave Doe, Reviewers");
  EXPECT_FALSE(sheet_->GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled()) << "an existing entry starts unchanged";
  EXPECT_TRUE(boxes().empty());

  // A group from the address entry is refused and said so; a name listed
  // twice is kept once (its last address) and said so.
  entryHolds(page, {{"Zoe", "zoe@x", 0}, {"Staff", "staff@x", KV_MAIL_GROUP}, {"Dave Doe", "dave@x", 0}});
  // Staff is dropped as a group, and the users come out by name, not in the order given. Reviewers
  // stays although the address entry did not report it, because roles are kept apart from its
  // addresses.
  EXPECT_EQ(lines(), "Dave Doe, Zoe, Reviewers");
  EXPECT_EQ(boxes(), std::vector<std::string>{text(IDS_KV_GROUP_REFUSED)});
  entryHolds(page, {{"Zoe", "zoe@x", 0}, {"Dave Doe", "dave@x", 0}, {"Zoe", "zoe@y", 0}});
  // Three addresses go in, two users come out, and one box reports the dropped Zoe.
  EXPECT_EQ(lines(), "Dave Doe, Zoe, Reviewers");
  EXPECT_EQ(boxes(), std::vector<std::string>{text(IDS_KV_DUPLICATE_DROPPED)});

  page.SetDlgItemText(IDC_KV_PARTICIPANT_NAME, "Amy");
  EXPECT_TRUE(sheet_->GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
  sheet_->SendMessage(WM_COMMAND, IDOK);
  // OK hides the sheet but does not destroy the object, so the sheet can still be asked.
  EXPECT_FALSE(sheet_->IsWindowVisible());
  // Renamed: the strip sorts it again under the two special entries.
  std::vector<std::string> order = labels();
  // The first two labels belong to the special entries and are skipped. Dave is now Amy and moves
  // ahead of Carol.
  EXPECT_EQ(std::vector<std::string>(order.begin() + 2, order.end()), (std::vector<std::string>{"Amy", "Carol", "Mia"}));
  // The window pointer taken before the rename still stands for the same entry after the sort.
  EXPECT_EQ(members(dave), "Dave Doe, Zoe, Reviewers");
  EXPECT_EQ(dave->getAddressItem()->getAgentItem().getStartMethod(), KvAgentItem::START_OPEN);
}

// Two ways of writing nothing: Cancel, and an OK that is refused because the participant list is
// empty.
TEST_F(AddrPropSheetTest, CancelLeavesTheEntryAndOkWithoutParticipantsKeepsTheSheetOpen) {
  KvUIAddrItem* dave = entry("Dave");
  KvAddrGenPropPage& page = open(dave);
  page.SetDlgItemText(IDC_KV_PARTICIPANT_NAME, "Changed");
  sheet_->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_EQ(std::string(dave->getAddressItem()->getLabel()), "Dave");
  EXPECT_EQ(members(dave), "Dave Doe, Reviewers");

  // The second open replaces the first sheet, so the new page reference is used from here on.
  KvAddrGenPropPage& again = open(dave);
  // Removing the last line selects the one before; the empty list leaves
  // only the action button.
  again.getParticipantList().SetCurSel(1);
  click(again, IDC_KV_PARTICIPANT_REMOVE);
  EXPECT_EQ(lines(), "Dave Doe");
  EXPECT_EQ(again.getParticipantList().GetCurSel(), 0);
  // Removes the selected Dave Doe without a new selection, which empties the list.
  click(again, IDC_KV_PARTICIPANT_REMOVE);
  EXPECT_FALSE(enabled(again, IDC_KV_PARTICIPANT_REMOVE));
  EXPECT_FALSE(enabled(again, IDC_KV_PARTICIPANT_REMOVE_ALL));
  EXPECT_TRUE(enabled(again, IDC_KV_PARTICIPANT_RESOLVE));
  sheet_->SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ(boxes(), std::vector<std::string>{text(IDS_KV_NO_PARTICIPANT)});
  EXPECT_TRUE(sheet_->IsWindowVisible()) << "the sheet stays open";
  EXPECT_EQ(members(dave), "Dave Doe, Reviewers") << "nothing was written";
}

TEST_F(AddrPropSheetTest, APictureChosenOnTheImageTabGoesIntoTheEntryAndTheGeneralTabShowsIt) {
  // The bitmap goes into the directory that SetUp stored as the Bmp path, so the bare file name
  // can be found.
  std::filesystem::copy_file(vlm::test::sourcePath(VLM_SAMPLE_BITMAP), dir_ + "/bmp/face.bmp");
  KvUIAddrItem* dave = entry("Dave");
  KvAddrGenPropPage& page = open(dave);
  EXPECT_EQ(page.getPicture().getFileName(), "");
  // The image page is brought up before its path field is filled in; the assertion stops the test
  // if it has no window.
  clickTab(1);
  KvPalettePropImagePage& image = sheet_->getImagePage();
  ASSERT_NE(image.m_hWnd, nullptr);
  image.SetDlgItemText(IDC_KV_IMAGE_PATH, "face.bmp");
  // Apply writes the entry but keeps the sheet open, so the general tab can be looked at next.
  sheet_->SendMessage(WM_COMMAND, ID_APPLY_NOW);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(dave->getAddressItem()->getBmpFile(), "face.bmp");
  // The preview keeps a file name only when it found the file.
  clickTab(0);
  EXPECT_EQ(page.getPicture().getFileName(), "face.bmp");
}

// The bar as the sheet uses it: it adds the new entry to the test's column.
class ColumnBar : public KvUIAddressList {
 public:
  explicit ColumnBar(KvUIAddrView& column) : m_column(column) {}
  KvUIAddrItem* addItem(const char* label, KvObjArray* members, const char* bmpDir, const char* bmpFile) override {
    return m_column.addItem(label, members, bmpDir, bmpFile);
  }
  KvUIAddrView& m_column;
};

// Creates an entry the way a user's command would and checks that it counts as changed, that OK
// refuses it without participants, and that Cancel alone does not take it out of the strip.
TEST_F(AddrPropSheetTest, ANewEntryOpensModifiedAndWantsAParticipant) {
  ColumnBar bar(*view_);
  sheet_ = std::make_unique<KvAddrPropSheet>(KvAddrPropSheet::IDS_CAPTION, &bar);
  // Called before Create: the general page is marked as modified first, and OnInitDialog then
  // enables Apply from that mark.
  KvUIAddrItem* added = sheet_->createNewItem();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(std::string(added->getAddressItem()->getLabel()), text(KvAddrPropSheet::IDS_NEW_ITEM_LABEL));
  // Five entries from SetUp and the new one.
  EXPECT_EQ(labels().size(), 6u);
  ASSERT_TRUE(sheet_->Create(KvAddrPropSheet::IDD_SHEET));
  sheet_->ShowWindow(SW_SHOW);
  EXPECT_TRUE(sheet_->GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled()) << "a new entry starts changed";
  sheet_->SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ(boxes(), std::vector<std::string>{text(IDS_KV_NO_PARTICIPANT)});
  EXPECT_TRUE(sheet_->IsWindowVisible());
  sheet_->SendMessage(WM_COMMAND, IDCANCEL);
  // The strip takes a cancelled new entry away again.
  view_->removeLastAdded();
  EXPECT_EQ(labels().size(), 5u);
}

// Collects the help topics asked for in one run and compares them in order. Adding or moving a
// request means changing the expected list at the same place.
TEST_F(AddrPropSheetTest, HelpNamesTheSheetsThePagesAndTheControlsTopics) {
  KvAddrGenPropPage& page = open(entry("Dave"));
  HelpRecorder recorder;
  // The sheet's Help is its active page's topic.
  sheet_->SendMessage(WM_COMMAND, ID_HELP);
  // Builds the message that F1 sends for a control and passes it straight to the given dialog.
  auto help = [](CWnd& dialog, HWND item) {
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, ::GetDlgCtrlID(item), item, 0, {0, 0}};
    dialog.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  };
  for (int id : {IDC_KV_PARTICIPANT_NAME, IDC_KV_PARTICIPANT_LIST, static_cast<int>(KvAddrGenPropPage::IDC_ROLES),
                 static_cast<int>(KvAddrGenPropPage::IDC_PICTURE), IDC_KV_PARTICIPANT_REMOVE_ALL})
    help(page, page.GetDlgItem(id)->m_hWnd);
  // The address field is a child of the address entry, not of the page, so its window is looked up
  // there while the message still goes to the page.
  help(page, ::GetDlgItem(page.getAddressEntry()->m_hWnd, IDC_KV_ADDRESS_FIELD));
  for (int id : {IDOK, IDCANCEL, static_cast<int>(ID_APPLY_NOW), static_cast<int>(ID_HELP)})
    help(*sheet_, sheet_->GetDlgItem(id)->m_hWnd);
  // First the active page's topic, then five controls of the page, the address field, and last the
  // sheet's four buttons with the numbers from its help table.
  EXPECT_EQ(recorder.m_contexts, (std::vector<DWORD>{312205, 312500, 312501, 312532, 312519, 312504, 312523, 300001,
                                                     300002, 312321, 357670}));
}

TEST_F(AddrPropSheetTest, Picture) {
  open(entry("Dave"));
  // RDW_UPDATENOW paints before the call returns, so the comparison sees a finished picture, child
  // windows included.
  sheet_->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(differencesFromGolden(sheet_->m_hWnd, "address-sheet.png"), 0);
}

}  // namespace
