// Address-book entries: the record, and what the entry owns.
#include "PeopleTest.h"
#include "xebase/model/KvAddressItemData.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvRoleInfo.h"

namespace {

// A global, because the counted objects die inside the entry, where the test can no longer ask
// them.
int g_deleted = 0;

// An object that counts its deletions.
class Counted : public CObject {
 public:
  ~Counted() override { ++g_deleted; }
};

}  // namespace

class AddressItemTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    // The count outlives a single test, so each test has to start from 0 for its totals to hold.
    g_deleted = 0;
  }
};

// Checks the format in both directions against bytes written out by hand. Storing and loading back
// alone would not notice a change made to both sides at once.
TEST_F(AddressItemTest, Record) {
  KvObjArray members;
  members.Add(new KvEMailUserInfo("Ann", "ann@x", 0));
  members.Add(new KvWFRoleInfo("Buyers", KvWFRoleInfo::SHARED_ROLE));
  KvAddressItemData item(&members, "Sales desk", "C:\\BMP\\", "desk.bmp",
                         KvAddressItemData::ORDINARY_ITEM);
  // The entry has taken over the two members, so the local list lets go of its pointers.
  members.RemoveAll();
  // After the three strings come the item type (0, an ordinary item) and the member count (2).
  // Each member then follows with its class name, because the list mixes classes.
  std::string expected = ArchiveBytes()
                             .newClass(0, "KvAddressItemData")
                             .version(1)
                             .str("Sales desk")
                             .str("C:\\BMP\\")
                             .str("desk.bmp")
                             .u32(0)
                             .u16(2)
                             .newClass(0, "KvEMailUserInfo")
                             .str("ann@x")
                             .str("Ann")
                             .u32(1)
                             .newClass(0, "KvWFRoleInfo")
                             .str("Buyers")
                             .str("")
                             .u16(0)
                             .u32(2)
                             // the agent item in place: no agent
                             .version(2)
                             .str("")
                             .str("")
                             .u32(0)
                             .u32(0)
                             .str();
  EXPECT_EQ(hexOf(storeObject(&item)), hexOf(expected));
  auto loaded = loadObject<KvAddressItemData>(expected);
  EXPECT_EQ(loaded->getLabel(), "Sales desk");
  EXPECT_EQ(loaded->getBmpDir(), "C:\\BMP\\");
  EXPECT_EQ(loaded->getBmpFile(), "desk.bmp");
  ASSERT_EQ(loaded->getProp()->GetSize(), 2);
  // The member comes back as the derived role class, not just as some participant.
  EXPECT_TRUE(loaded->getProp()->GetAt(1)->IsKindOf(RUNTIME_CLASS(KvWFRoleInfo)));
  // The view object is not part of the record, so a loaded entry has none.
  EXPECT_EQ(loaded->getUIPtr(), nullptr);
  EXPECT_FALSE(loaded->isNewUser());
  EXPECT_FALSE(loaded->isOriginator());
}

TEST_F(AddressItemTest, AgentAndBlocksOfANewerVersionTravelWithTheEntry) {
  // A trailing block as a later version might add it: a number, the length 2 and the two bytes
  // "v2".
  std::string block = ArchiveBytes().u32(0xF0F0).u32(2).raw("v2").str();
  std::string newer = ArchiveBytes()
                          .newClass(0, "KvAddressItemData")
                          .version(2)
                          .str("Scan")
                          .str("")
                          .str("")
                          .u32(1)
                          .u16(0)
                          .version(2)
                          .str("Scanner")
                          .str("scan.agt")
                          .u32(1)
                          .u32(0)
                          .raw(block)
                          .str();
  auto loaded = loadObject<KvAddressItemData>(newer);
  EXPECT_TRUE(loaded->isNewUser());
  EXPECT_EQ(loaded->getAgentItem().getAgentFilename(), "scan.agt");
  EXPECT_EQ(loaded->getAgentItem().getStartMethod(), KvAgentItem::START_OPEN);
  // The version number 2 and the unknown block come out again byte for byte, so an entry that
  // passes through this program keeps what the program does not understand.
  EXPECT_EQ(hexOf(storeObject(loaded.get())), hexOf(newer));
}

// The archive numbers classes and objects in one sequence from 1: entry class 1, entry 2, role
// class 3, role 4, mail user class 5, mail user 6. The tag 6 in the place of the second member
// therefore names the user that the role already holds.
TEST_F(AddressItemTest, MembersMayNotBelongToAnotherOwner) {
  // The second member refers back to the first member's own member.
  std::string shared = ArchiveBytes()
                           .newClass(0, "KvAddressItemData")
                           .version(1)
                           .str("")
                           .str("")
                           .str("")
                           .u32(0)
                           .u16(2)
                           .newClass(0, "KvRoleInfo")
                           .str("R")
                           .str("")
                           .u16(1)
                           .newClass(0, "KvEMailUserInfo")
                           .str("a")
                           .str("a")
                           .u32(0)
                           .u16(6)  // that mail user again
                           .version(2)
                           .str("")
                           .str("")
                           .u32(0)
                           .u32(0)
                           .str();
  // Accepting the record would give the user two owners, the role and the entry, and both would
  // delete it.
  EXPECT_THROW(loadObject<KvAddressItemData>(shared), CArchiveException*);
}

TEST_F(AddressItemTest, TheEntryOwnsItsMembersAndItsViewObject) {
  {
    KvObjArray first;
    first.Add(new Counted);
    first.Add(new Counted);
    KvAddressItemData item(&first, "x", "", "", KvAddressItemData::NEW_USER_ITEM);
    first.RemoveAll();
    EXPECT_TRUE(item.isNewUser());
    KvObjArray second;
    second.Add(new Counted);
    // Replacing the list deletes the two old members, which brings the count to 2, and takes over
    // the new one.
    item.setProp(&second);
    second.RemoveAll();
    EXPECT_EQ(g_deleted, 2);
    EXPECT_EQ(item.getProp()->GetSize(), 1);
    // Deleting the old members before looking at the argument would destroy the very list being
    // set.
    item.setProp(item.getProp());  // its own list: kept
    EXPECT_EQ(item.getProp()->GetSize(), 1);
    item.setUIPtr(new Counted);
    // Clearing the flag turns a new user item into an ordinary one.
    item.setNewUser(FALSE);
    EXPECT_EQ(item.getItemType(), KvAddressItemData::ORDINARY_ITEM);
  }
  // The entry died at the end of the block: two replaced members, one current member and the view
  // object make 4.
  EXPECT_EQ(g_deleted, 4);

  KvAddressItemData originator(nullptr, "Originator", "", "", KvAddressItemData::ORIGINATOR_ITEM);
  EXPECT_TRUE(originator.isOriginator());
  // A null list gives an empty list, so getProp can be used without a null test.
  EXPECT_EQ(originator.getProp()->GetSize(), 0);
  // Setting the flag also works on an originator item, which then counts as a new user.
  originator.setNewUser(TRUE);
  EXPECT_TRUE(originator.isNewUser());
}
