// Instance keys: their text form, parsing it back (the ODMA form too),
// comparison and the archive record.
#include "PeopleTest.h"
#include "xebase/model/KvODMAKey.h"
#include "xebase/model/KvRuntimeRootKey.h"

namespace {

KvRuntimeRootKey makeKey(const char* name, LONG id, short step, const char* address, LONG index,
                         BOOL placeHolder) {
  // The user part is finished before the key is built from it. The workflow id is no constructor
  // argument, so it is set last.
  KvUserKey user(address, index);
  user.setReassignPlaceHolder(placeHolder);
  KvRuntimeRootKey key(name, step, user);
  key.setTaskwayID(id);
  return key;
}

// getKeyString fills the string passed to it. The cast selects the character pointer, and the
// std::string takes its own copy before the local CString goes away.
std::string text(const KvRuntimeRootKey& key) {
  CString out;
  key.getKeyString(out);
  return static_cast<const char*>(out);
}

}  // namespace

using InstanceKeysTest = PeopleTest;

TEST_F(InstanceKeysTest, TextFormAndParsing) {
  KvRuntimeRootKey key = makeKey("Ann Lee", 0x3a2b, -1, "ann@x.org", 0x1f, TRUE);
  // The numbers are written in hexadecimal without a prefix. The short step is widened to 32 bits
  // first, so -1 becomes ffffffff, and the placeholder flag closes the text as 1 or 0.
  EXPECT_EQ(text(key), "Ann Lee\\3a2b\\ffffffff\\ann@x.org\\1f\\1");
  // The parsed key is a new object that the caller must delete, hence the unique_ptr.
  std::unique_ptr<KvRuntimeRootKey> back(KvRuntimeRootKey::getKeyFromKeyStr(text(key).c_str()));
  EXPECT_FALSE(back->IsKindOf(RUNTIME_CLASS(KvODMAKey)));
  EXPECT_TRUE(back->isEqual(key));
  // The step survives even if ffffffff is held at 0x7FFFFFFF, as the index row below expects: its
  // low 16 bits are still ffff, which is -1 as a short.
  EXPECT_EQ(back->getStepIndex(), -1);

  // The fields follow the order of the segments in the text. Malformed numbers are not rejected:
  // "zz" and an empty segment give 0, " 7junk" gives 7. The flag is true for "1" and "01", but not
  // for "2".
  struct Case {
    const char* text;
    const char* name;
    LONG id;
    short step;
    const char* address;
    LONG index;
    BOOL placeHolder;
  } cases[] = {
      {"Bo\\10\\2\\b@x\\3\\0", "Bo", 0x10, 2, "b@x", 3, FALSE},
      // An empty name segment keeps the key's name (empty for a new key).
      {"\\10\\2\\b@x\\3\\1", "", 0x10, 2, "b@x", 3, TRUE},
      // Numbers beyond the 32-bit range are held at its ends.
      {"Bo\\80000000\\-1\\b@x\\ffffffff\\01", "Bo", 0x7FFFFFFF, -1, "b@x", 0x7FFFFFFF, TRUE},
      {"Bo\\zz\\ 7junk\\b@x\\\\2", "Bo", 0, 7, "b@x", 0, FALSE},
      // Without separators the whole text is the placeholder field.
      {"1", "", 0, 0, "", 0, TRUE},
      {"2", "", 0, 0, "", 0, FALSE},
      {"", "", 0, 0, "", 0, FALSE},
  };
  for (const Case& c : cases) {
    // Each row parses into a new key, so a field its text does not supply shows the default and
    // not a value from the row before.
    KvRuntimeRootKey parsed(c.text);
    EXPECT_EQ(parsed.getName(), c.name) << c.text;
    EXPECT_EQ(parsed.getTaskwayID(), c.id) << c.text;
    EXPECT_EQ(parsed.getStepIndex(), c.step) << c.text;
    EXPECT_EQ(parsed.getUserKey().getEmailAddress(), c.address) << c.text;
    EXPECT_EQ(parsed.getUserKey().getUserIndex(), c.index) << c.text;
    EXPECT_EQ(parsed.getUserKey().isReassignPlaceHolder(), c.placeHolder) << c.text;
  }
}

TEST_F(InstanceKeysTest, OdmaFormIsRecognisedInAnyCase) {
  KvODMAKey odma("Ann", 3, KvUserKey("ann@x", 2));
  odma.setTaskwayID(0x99);
  // The ODMA form is the plain form behind a fixed two-part prefix, so the six segments keep their
  // order and hexadecimal numbers.
  EXPECT_EQ(text(odma), "::ODMAWF\\Korvane\\Ann\\99\\3\\ann@x\\2\\0");
  std::unique_ptr<KvRuntimeRootKey> back(
      KvRuntimeRootKey::getKeyFromKeyStr("::odmawf\\KORVANE\\Ann\\99\\3\\ann@x\\2\\0"));
  ASSERT_TRUE(back->IsKindOf(RUNTIME_CLASS(KvODMAKey)));
  EXPECT_TRUE(back->isEqual(odma));
  EXPECT_FALSE(KvODMAKey::isODMAKeyStr("::ODMAWF"));  // shorter than the prefix
}

TEST_F(InstanceKeysTest, EqualityAndSameProcess) {
  KvRuntimeRootKey key = makeKey("Ann", 5, 2, "ann@x", 1, FALSE);
  // Name and address compare without regard to case. The next two checks change one field each,
  // the user index and then the placeholder flag, and either is enough to make the keys unequal.
  EXPECT_TRUE(key.isEqual(makeKey("ANN", 5, 2, "ANN@X", 1, FALSE)));
  EXPECT_FALSE(key.isEqual(makeKey("Ann", 5, 2, "ann@x", 2, FALSE)));
  EXPECT_FALSE(key.isEqual(makeKey("Ann", 5, 2, "ann@x", 1, TRUE)));
  // Step, address and index all differ here, yet the process is the same: only name and id count
  // for that, and the name again in any case.
  KvRuntimeRootKey elsewhere = makeKey("ann", 5, 4, "bo@x", 9, FALSE);
  EXPECT_TRUE(key.isFromSameTwayProcess(elsewhere));
  EXPECT_FALSE(key.isEqual(elsewhere));
  EXPECT_FALSE(key.isFromSameTwayProcess(makeKey("Ann", 6, 2, "ann@x", 1, FALSE)));
}

TEST_F(InstanceKeysTest, ALongKeyIsNeverCut) {
  // With 300 characters the name alone would overflow a 256-byte buffer, so a fixed buffer of that
  // size on the way out or back would show.
  std::string name(300, 'n');
  KvRuntimeRootKey key = makeKey(name.c_str(), 1, 0, "a@x", 0, FALSE);
  EXPECT_EQ(text(key), name + "\\1\\0\\a@x\\0\\0");
  EXPECT_TRUE(KvRuntimeRootKey(text(key).c_str()).isEqual(key));
}

TEST_F(InstanceKeysTest, ArchiveRecords) {
  // The user key is embedded in both records below: its own version, the address, the index 2 and
  // the placeholder flag as a 32-bit 1.
  auto userKey = [](ArchiveBytes& bytes) -> ArchiveBytes& {
    return bytes.version(1).str("ann@x").u32(2).u32(1);
  };
  ArchiveBytes plain;
  plain.newClass(1, "KvRuntimeRootKey").version(1);
  // Id, name and step follow the user key. The step takes 32 bits with its sign extended, so -1 is
  // stored as FFFFFFFF.
  userKey(plain).u32(0x1234).str("Ann").u32(0xFFFFFFFF);
  KvRuntimeRootKey key = makeKey("Ann", 0x1234, -1, "ann@x", 2, TRUE);
  EXPECT_EQ(hexOf(storeObject(&key)), hexOf(plain.str()));
  auto loaded = loadObject<KvRuntimeRootKey>(plain.str());
  EXPECT_TRUE(loaded->isEqual(key));
  // Storing the loaded key again must give the same bytes, which also catches a field that isEqual
  // does not look at.
  EXPECT_EQ(storeObject(loaded.get()), plain.str());

  ArchiveBytes odma;
  odma.newClass(1, "KvODMAKey").version(1);
  // The derived class writes the complete base record first and then adds a version number of its
  // own.
  userKey(odma).u32(0x1234).str("Ann").u32(0xFFFFFFFF).version(1);
  KvODMAKey odmaKey("Ann", -1, KvUserKey("ann@x", 2));
  odmaKey.setTaskwayID(0x1234);
  odmaKey.getUserKey().setReassignPlaceHolder(TRUE);
  EXPECT_EQ(hexOf(storeObject(&odmaKey)), hexOf(odma.str()));
  EXPECT_EQ(storeObject(loadObject<KvODMAKey>(odma.str()).get()), odma.str());
}
