// Mail users, participant keys and participants: archive records, the
// alternating store bit, address normalisation, comparison and names.
#include "PeopleTest.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvUserKey.h"
#include "xebase/model/KvUserProperties.h"

using UsersTest = PeopleTest;

// Fixes the archive layout of mail users, user keys and participants down to the byte, and checks
// how their addresses, flags and names behave. The record tests build the expected bytes by hand
// with ArchiveBytes, compare them with what storeObject writes, then usually pass the same bytes
// to loadObject. Storing is not read-only: it flips the lowest bit of the mail flags in the object
// itself, so the order of stores and flag checks matters. The other tests need no archive and run
// tables of inputs or single calls against the getters.
TEST_F(UsersTest, MailUserRecordAndTheAlternatingBit) {
  KvEMailUserInfo user("Ann Lee", "ann@x.org", KV_MAIL_QUILLPOST);
  user.setDisplayName("not stored");
  // The address is written before the name, the reverse of the constructor's order. The flags go
  // in as 0x20 and the store turns on bit 0, giving 0x21. The display name set above has no place
  // in the record.
  std::string expected = ArchiveBytes()
                             .newClass(0, "KvEMailUserInfo")
                             .str("ann@x.org")
                             .str("Ann Lee")
                             .u32(0x21)
                             .str();
  EXPECT_EQ(hexOf(storeObject(&user)), hexOf(expected));
  // The flip stays in the object and not just in the written bytes, so two stores in a row never
  // give the same record.
  EXPECT_EQ(user.getMailFlags(), 0x21);
  // The next store flips the bit back.
  std::string again = storeObject(&user);
  // The flags are the last word of the record, low byte first. The explicit length 4 is needed
  // because a string built from a bare literal would end at the first zero byte.
  EXPECT_EQ(again.substr(again.size() - 4), std::string("\x20\x00\x00\x00", 4));
  EXPECT_EQ(user.getMailFlags(), 0x20);

  // These are the bytes of the first store, so 0x21 is expected below although the user itself is
  // back at 0x20 by now. Loading does not flip the bit.
  auto loaded = loadObject<KvEMailUserInfo>(expected);
  EXPECT_EQ(loaded->getName(), "Ann Lee");
  EXPECT_EQ(loaded->getEmailAddress(), "ann@x.org");
  EXPECT_EQ(loaded->getMailFlags(), 0x21);  // as it stands in the record
  EXPECT_EQ(loaded->getDisplayName(), "");
  EXPECT_TRUE(loaded->isQuillPostAddress());
  EXPECT_FALSE(loaded->isGroup());
}

TEST_F(UsersTest, FlagsWordIsSignExtendedAndCutBackTo16Bits) {
  // The store turns 0x8000 into 0x8001. Its top bit is set, so widening to 32 bits gives
  // 0xFFFF8001, written as 01 80 FF FF.
  KvEMailUserInfo user("", "a", 0x8000);
  std::string bytes = storeObject(&user);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x01\x80\xFF\xFF", 4));
  // Loading must drop the upper half again. A getter that returned a signed 16-bit value would
  // give a negative number here and fail the comparison.
  EXPECT_EQ(loadObject<KvEMailUserInfo>(bytes)->getMailFlags(), 0x8001);
}

TEST_F(UsersTest, FlagSettersAndTests) {
  KvEMailUserInfo user;
  EXPECT_EQ(user.getMailFlags(), 0);
  // Each setter adds its own bit and keeps the others: 0x02 + 0x04 + 0x08 + 0x10 = 0x1E.
  user.setIsGroup();
  user.setIsExternalPO();
  user.setIsSMTP();
  user.setIsExchangeAddress();
  EXPECT_EQ(user.getMailFlags(), 0x1E);
  // The tests return the masked bit itself, not 1, so callers must not compare the result with
  // TRUE.
  EXPECT_EQ(user.isGroup(), 0x02);
  EXPECT_EQ(user.isExternalPO(), 0x04);
  EXPECT_EQ(user.isSMTPAddress(), 0x08);
  EXPECT_EQ(user.isExchangeAddress(), 0x10);
  EXPECT_EQ(user.isQuillPostAddress(), 0);
  user.setIsQuillPostAddress();
  EXPECT_EQ(user.isQuillPostAddress(), 0x20);
}

TEST_F(UsersTest, QuillPostAddressesAreNormalised) {
  struct Case {
    const char* given;
    const char* held;
  } cases[] = {
      {"ZQP:joe@sales", "sales.joe"},
      {"ZQP:joe", "joe"},
      {"ZQP:", ""},
      {"ZQP:a@b@c", "b@c.a"},
      {"", ""},
      {"x ZQP:joe@sales", "x ZQP:joe@sales"},
      {"zqp:joe@sales", "zqp:joe@sales"},
      {"joe@sales.example", "joe@sales.example"},
  };
  for (const Case& c : cases) {
    // The flags are 0 here, so it is the prefix that triggers the rewriting, not the QuillPost
    // bit.
    KvEMailUserInfo byConstructor("n", c.given, 0);
    EXPECT_EQ(byConstructor.getEmailAddress(), c.held) << c.given;
    KvEMailUserInfo bySetter;
    bySetter.setEmailAddress(c.given);
    EXPECT_EQ(bySetter.getEmailAddress(), c.held) << c.given;
  }
  // A record written by another program with the prefix is normalised on
  // loading.
  std::string record = ArchiveBytes()
                           .newClass(0, "KvEMailUserInfo")
                           .str("ZQP:joe@sales")
                           .str("Joe")
                           .u32(0)
                           .str();
  EXPECT_EQ(loadObject<KvEMailUserInfo>(record)->getEmailAddress(), "sales.joe");
}

TEST_F(UsersTest, UserKeyRecord) {
  KvUserKey key("Bob@Y.org", 3);
  key.setReassignPlaceHolder(TRUE);
  // The key writes a version number of its own after the class header, then address, index and
  // place holder mark. The address keeps its capitals in the record, although comparison ignores
  // them.
  std::string expected = ArchiveBytes()
                             .newClass(1, "KvUserKey")
                             .version(1)
                             .str("Bob@Y.org")
                             .u32(3)
                             .u32(1)
                             .str();
  EXPECT_EQ(hexOf(storeObject(&key)), hexOf(expected));
  auto loaded = loadObject<KvUserKey>(expected);
  EXPECT_TRUE(loaded->isEqual(key));
  EXPECT_EQ(loaded->getUserIndex(), 3);
  EXPECT_TRUE(loaded->isReassignPlaceHolder());
}

TEST_F(UsersTest, UserKeyKeepsBlocksOfANewerVersion) {
  // The block is one word, a length of 3 and three bytes of content. It stands for data that a
  // later version appends after the fields known here.
  std::string block = ArchiveBytes().u32(0xF0F0).u32(3).raw("new").str();
  std::string newer = ArchiveBytes()
                          .newClass(1, "KvUserKey")
                          .version(2)
                          .str("a@b")
                          .u32(0)
                          .u32(0)
                          .raw(block)
                          .str();
  auto loaded = loadObject<KvUserKey>(newer);
  // Both the version 2 and the unknown block must come back unchanged. Writing version 1, or
  // dropping the block, would lose data of the newer program when an older one saves the record.
  EXPECT_EQ(storeObject(loaded.get()), newer);
}

TEST_F(UsersTest, KeyEquality) {
  KvUserKey key("ann@x.org", 2);
  struct Case {
    const char* address;
    LONG index;
    BOOL placeHolder;
    bool equal;
  } cases[] = {
      {"ann@x.org", 2, FALSE, true},
      {"ANN@X.ORG", 2, FALSE, true},
      {"ann@x.org", 3, FALSE, false},
      {"ann@x.org", 2, TRUE, false},
      {"bob@x.org", 2, FALSE, false},
  };
  // Address, index and place holder mark must all agree for two keys to be equal, and only the
  // address is compared without regard to case.
  for (const Case& c : cases) {
    KvUserKey other(c.address, c.index);
    other.setReassignPlaceHolder(c.placeHolder);
    // The comparison with 0 turns the BOOL into a bool, so any nonzero result counts as equal.
    EXPECT_EQ(key.isEqual(other) != 0, c.equal) << c.address << " " << c.index;
  }
  EXPECT_EQ(key.getEmailAddressKey(), "ANN@X.ORG");
  EXPECT_TRUE(key.isSameEmailAddress("Ann@X.Org"));
  // The whole address has to match, so one that is merely cut short is refused.
  EXPECT_FALSE(key.isSameEmailAddress("ann@x.or"));
  // This changes the key's index from 2 to 7, so it has to come after the table, whose cases rely
  // on index 2.
  key.asRuntimeObject(7);
  EXPECT_EQ(key.getUserIndex(), 7);
}

TEST_F(UsersTest, ParticipantRecordAndTheAlternatingBit) {
  KvUserProperties user("Ann", "ann@x.org", 4);
  user.setMailFlags(KV_MAIL_SMTP);
  // Two versions follow one another: 1 for the key part and 2 for the participant's own part. The
  // latter holds the authored name, role name, type and flags. SMTP is 0x08, so the first store
  // writes 0x09.
  std::string expected = ArchiveBytes()
                             .newClass(1, "KvUserProperties")
                             .version(1)
                             .str("ann@x.org")
                             .u32(4)
                             .u32(0)
                             .version(2)
                             .str("Ann")
                             .str("")
                             .u32(0)
                             .u32(0x09)
                             .str();
  EXPECT_EQ(hexOf(storeObject(&user)), hexOf(expected));
  EXPECT_EQ(user.getMailFlags(), 0x09);
  auto loaded = loadObject<KvUserProperties>(expected);
  EXPECT_EQ(loaded->getAuthoredName(), "Ann");
  EXPECT_EQ(loaded->getEmailAddress(), "ann@x.org");
  EXPECT_EQ(loaded->getUserIndex(), 4);
  EXPECT_EQ(loaded->getMailFlags(), 0x09);
  EXPECT_EQ(loaded->getUserPropType(), KvUserProperties::USER_PROP);
}

TEST_F(UsersTest, VersionOneParticipantGetsNoFlagsAndIsWrittenAsVersionTwo) {
  // The version 1 record stops after the type, here 2 for a shared role. The loader must go by the
  // inner version and not read on for a flags word.
  std::string versionOne = ArchiveBytes()
                               .newClass(1, "KvUserProperties")
                               .version(1)
                               .str("r@x")
                               .u32(1)
                               .u32(0)
                               .version(1)
                               .str("Rita")
                               .str("Sales")
                               .u32(2)
                               .str();
  auto loaded = loadObject<KvUserProperties>(versionOne);
  EXPECT_EQ(loaded->getMailFlags(), 0);
  EXPECT_TRUE(loaded->isSharedRole());
  EXPECT_EQ(loaded->getRoleName(), "Sales");
  std::string rewritten = ArchiveBytes()
                              .newClass(1, "KvUserProperties")
                              .version(1)
                              .str("r@x")
                              .u32(1)
                              .u32(0)
                              .version(2)
                              .str("Rita")
                              .str("Sales")
                              .u32(2)
                              .u32(1)  // flags 0 with the store bit
                              .str();
  EXPECT_EQ(hexOf(storeObject(loaded.get())), hexOf(rewritten));
}

TEST_F(UsersTest, ParticipantConstructorsAndTypes) {
  // A system role always becomes the originator, under the fixed role name, so the name passed
  // first is dropped.
  KvUserProperties originator("ignored", "Olga", "o@x", 1, KvWFRoleInfo::SYSTEM_ROLE);
  EXPECT_TRUE(originator.isOriginator());
  EXPECT_EQ(originator.getRoleName(), "Originator");
  EXPECT_EQ(originator.getAuthoredName(), "Olga");
  EXPECT_TRUE(originator.isRoleProp());

  KvUserProperties personal("Team", "Tom", "t@x", 2, KvWFRoleInfo::PERSONAL_ROLE);
  EXPECT_TRUE(personal.isPersonalRole());
  EXPECT_EQ(personal.getRoleName(), "Team");
  // A role type outside the known values falls back to a plain user instead of failing.
  KvUserProperties other("Team", "Tom", "t@x", 2, static_cast<KvWFRoleInfo::KvRoleType>(9));
  EXPECT_EQ(other.getUserPropType(), KvUserProperties::USER_PROP);
  EXPECT_FALSE(other.isRoleProp());

  KvUserProperties byType("Ann", "a@x", KvUserProperties::ORIGINATOR_PROP);
  EXPECT_EQ(byType.getRoleName(), "Originator");
  KvUserProperties roleOnly("Buyers", KvUserProperties::SHARED_ROLE_PROP);
  EXPECT_EQ(roleOnly.getRoleName(), "Buyers");
  EXPECT_TRUE(roleOnly.isSharedRole());
  KvUserProperties fromRole("Buyers", KvWFRoleInfo::SHARED_ROLE);
  EXPECT_TRUE(fromRole.isSharedRole());

  personal.setMailFlags(0x20);
  KvUserProperties copy(personal);
  // Copying carries the flags over as they are; only a store flips the bit.
  EXPECT_EQ(copy.getMailFlags(), 0x20);
  EXPECT_TRUE(copy.isEqual(personal));
  EXPECT_EQ(copy.getRoleName(), "Team");
}

TEST_F(UsersTest, DisplayNameJoinsRoleAndAuthoredName) {
  CString name;
  KvUserProperties("Team", "Tom", "t@x", 0, KvWFRoleInfo::PERSONAL_ROLE).getDisplayName(name);
  EXPECT_EQ(name, "Team:Tom");
  // The same string is passed again, so the result replaces the old text and is not appended to
  // it.
  KvUserProperties("Tom", "t@x", 0).getDisplayName(name);
  EXPECT_EQ(name, "Tom");
  // Through the base class's slot too.
  KvUserProperties role("Team", KvUserProperties::PERSONAL_ROLE_PROP);
  const KvUserKey& key = role;
  EXPECT_TRUE(key.IsKindOf(RUNTIME_CLASS(KvUserProperties)));
  role.getDisplayName(name);
  // A role without a person still gets the colon, which tells it apart from a plain user's name.
  EXPECT_EQ(name, "Team:");
}
