// The local dictionaries on their own: runtime.db and monitor.db with their
// grave markers (the current form and the two older ones still read),
// graph.db, msg.db and KEY2MID.DB. Round trips through their files, look-ups
// that differ in case, and files that are not dictionaries.
#include <sys/stat.h>

#include <memory>

#include "ModelTest.h"
#include "xebase/store/KvDbDictionaries.h"
#include "xebase/store/KvGraphDictionary.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/store/KvKeyToMsgIdDictionary.h"
#include "xebase/store/KvMsgIdDictionary.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/store/KvUserDBDictionary.h"

namespace {

// The head every database file starts with: the stamp 3.0.
ArchiveBytes stamp(WORD major = 3, WORD minor = 0) {
  ArchiveBytes b;
  b.newClass(1, "KvArchVersion").u16(major).u16(minor);
  return b;
}

KvRuntimeRootKey key(const char* name, DWORD workflow, LONG step, const char* address) {
  KvRuntimeRootKey k(name, step, KvUserKey(address));
  k.setTaskwayID(workflow);
  return k;
}

}  // namespace

class StoreDictionariesTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ASSERT_EQ(mkdir(db().c_str(), 0755), 0);
    setSetting("Velmora1.0\\Path\\DB", workWin("db"));
    KvFileRepository::resetCachedSettings();
  }
  std::string db() const { return workDir() + "/db"; }
  static int state(KvUserDBDictionary& d, const char* key, CString* path = nullptr) {
    CString found;
    GraveMarkerType s = GRAVE_UNKNOWN;
    if (!d.lookup(key, found, s, "")) return -1;
    if (path) *path = found;
    return s;
  }
};

TEST_F(StoreDictionariesTest, RuntimeDbRoundTripWithLiveKeysAndGraveMarkers) {
  // A missing file loads as an empty object; the user's dictionary is made.
  std::unique_ptr<KvDbDictionaries> store(KvDbDictionaries::loadRuntime(TRUE));
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getUserDictionaries().GetCount(), 0);
  KvUserDBDictionary* alice = store->getDictionary("Alice@X");
  EXPECT_EQ(store->getDictionary("alice@x"), alice);
  alice->setAt("key\\1", "C:\\somewhere\\else\\one.yfr");
  alice->setAt("KEY\\2", "two.yfr");
  alice->setAt("key\\3", "three.yfr");
  alice->setAt("key\\4", "four.yfr");
  alice->markDone("Key\\2");
  alice->markReassigned("key\\3");
  alice->markNotDone("key\\missing");  // no file entry: nothing happens
  store->getDictionary("bob@x")->setAt("key\\1", "bobs.yfr");
  ASSERT_TRUE(store->saveAndUnlockObject());

  store.reset(KvDbDictionaries::loadRuntime(FALSE));
  ASSERT_TRUE(store);
  alice = store->getDictionary("ALICE@X");
  CString path;
  EXPECT_EQ(state(*alice, "KEY\\1", &path), GRAVE_LIVE);
  // Only the name is kept; an empty directory means the database directory.
  EXPECT_EQ(std::string(path), workWin("db") + "\\one.yfr");
  EXPECT_EQ(state(*alice, "key\\2", &path), GRAVE_DONE);
  EXPECT_TRUE(path.IsEmpty());
  EXPECT_EQ(state(*alice, "key\\3"), GRAVE_REASSIGNED);
  EXPECT_EQ(state(*alice, "key\\missing"), -1);
  EXPECT_EQ(alice->getCount(), 2);
  EXPECT_EQ(alice->getGraveMarkerCount(), 2);
  CStringArray keys;
  alice->getAllKeys(keys);
  ASSERT_EQ(keys.GetSize(), 2);
  EXPECT_TRUE((keys[0] == "KEY\\1" && keys[1] == "KEY\\4") || (keys[0] == "KEY\\4" && keys[1] == "KEY\\1"));
  EXPECT_EQ(state(*store->getDictionary("bob@x"), "key\\1", &path), GRAVE_LIVE);
  EXPECT_EQ(std::string(path), workWin("db") + "\\bobs.yfr");
  // Loaded without the lock, it cannot be saved: access denied is shown.
  EXPECT_FALSE(store->saveAndUnlockObject());
  EXPECT_NE(messageBoxes().find("access is denied"), std::string::npos) << messageBoxes();
}

TEST_F(StoreDictionariesTest, GraveMarkerRulesOfAUserDictionary) {
  KvUserDBDictionary d;
  d.setAt("k1", "a.yfr");
  d.markDelegated("k1");
  KvGraveMarker* marker = d.getGraveMarker("K1");
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->getType(), GRAVE_DELEGATED);
  // A marker is not remade by a second marking of a key without a file.
  d.markDone("k1");
  EXPECT_EQ(d.getGraveMarker("k1"), marker);
  EXPECT_EQ(state(d, "k1"), GRAVE_DELEGATED);
  // setAt brings the key back to life and drops its marker.
  d.setAt("K1", "b.yfr");
  EXPECT_EQ(state(d, "k1"), GRAVE_LIVE);
  EXPECT_EQ(d.getGraveMarkerCount(), 0);
  // removeKey: a live key loses its file entry (answer 1); a tombstone
  // loses its marker (answer 0); an unknown key answers 0.
  EXPECT_EQ(d.removeKey("k1"), 1);
  EXPECT_EQ(state(d, "k1"), -1);
  d.setAt("k2", "c.yfr");
  d.markNotDone("k2");
  EXPECT_EQ(d.removeKey("K2"), 0);
  EXPECT_EQ(state(d, "k2"), -1);
  EXPECT_EQ(d.removeKey("k3"), 0);
}

TEST_F(StoreDictionariesTest, OlderUserDictionariesReadAsMarkersAndAreWrittenBackCurrent) {
  // Version 1: three key lists (done, not done, delegated) of different
  // lengths; version 2 adds a fourth (reassigned).
  for (WORD version : {WORD(1), WORD(2)}) {
    SCOPED_TRACE(version);
    ArchiveBytes file = stamp();
    file.newClass(0, "KvDbDictionaries").version(1).u16(1).str("ALICE@X");
    file.newClass(0, "KvUserDBDictionary").version(version);
    file.u16(1).str("LIVE").str("live.yfr");
    file.u16(2).str("d1").str("D2");  // done
    file.u16(1).str("n1");            // not done
    file.u16(0);                      // delegated
    if (version == 2) file.u16(3).str("r1").str("r2").str("n1");  // a later list wins
    writeFile(db() + "/runtime.db", file.str());
    time_t before = time(nullptr);

    std::unique_ptr<KvDbDictionaries> store(KvDbDictionaries::loadRuntime(TRUE));
    ASSERT_TRUE(store);
    KvUserDBDictionary* alice = store->getDictionary("alice@x");
    EXPECT_EQ(state(*alice, "live"), GRAVE_LIVE);
    EXPECT_EQ(state(*alice, "D1"), GRAVE_DONE);
    EXPECT_EQ(state(*alice, "d2"), GRAVE_DONE);
    EXPECT_EQ(state(*alice, "n1"), version == 2 ? GRAVE_REASSIGNED : GRAVE_NOT_DONE);
    EXPECT_EQ(state(*alice, "r1"), version == 2 ? GRAVE_REASSIGNED : -1);
    EXPECT_EQ(alice->getGraveMarkerCount(), version == 2 ? 5 : 3);
    // Old lists carry no time: the markers are stamped when read.
    EXPECT_GE(alice->getGraveMarker("d1")->getTime().GetTime(), before);
    ASSERT_TRUE(store->saveAndUnlockObject());

    // Written back as version 3 with a marker map.
    std::string written = readFile(db() + "/runtime.db");
    ArchiveBytes head = stamp();
    head.newClass(0, "KvDbDictionaries").version(1).u16(1).str("ALICE@X");
    head.newClass(0, "KvUserDBDictionary").version(3).u16(1).str("LIVE").str("live.yfr");
    head.u16(version == 2 ? 5 : 3);
    EXPECT_EQ(hexOf(written.substr(0, head.str().size())), hexOf(head.str()));
    store.reset(KvDbDictionaries::loadMonitor(FALSE));  // the other store is apart
    EXPECT_EQ(store->getUserDictionaries().GetCount(), 0);
    store.reset(KvDbDictionaries::loadRuntime(FALSE));
    EXPECT_EQ(state(*store->getDictionary("alice@x"), "n1"), version == 2 ? GRAVE_REASSIGNED : GRAVE_NOT_DONE);
  }
}

TEST_F(StoreDictionariesTest, AGraveMarkerRecord) {
  KvGraveMarker marker(CTime(0x5000), GRAVE_REASSIGNED);
  ArchiveBytes b;
  b.newClass(0, "KvGraveMarker").version(1).u32(0x5000).u32(GRAVE_REASSIGNED);
  EXPECT_EQ(hexOf(storeObject(&marker)), hexOf(b.str()));
  auto loaded = loadObject<KvGraveMarker>(b.str());
  EXPECT_EQ(loaded->getType(), GRAVE_REASSIGNED);
  EXPECT_EQ(loaded->getTime(), CTime(0x5000));
  KvGraveMarker fresh;
  EXPECT_EQ(fresh.getType(), GRAVE_LIVE);
}

TEST_F(StoreDictionariesTest, FilesThatAreNoDictionaryAreRefusedAsTheirKindSays) {
  std::unique_ptr<KvDbDictionaries> good(KvDbDictionaries::loadRuntime(TRUE));
  good->getDictionary("alice@x")->setAt("k", "k.yfr");
  ASSERT_TRUE(good->saveAndUnlockObject());
  std::string bytes = readFile(db() + "/runtime.db");
  // Refused (the debug log says why), without a lock left behind, the
  // file as it was.
  const std::pair<const char*, std::string> cases[] = {
      {"not an archive", "this is text"},
      {"cut short", bytes.substr(0, bytes.size() - 3)},
      {"stamp 4.0", stamp(4).str() + bytes.substr(stamp().str().size())},
      {"another class", stamp().str() + ArchiveBytes().newClass(0, "KvGraveMarker").version(1).u32(0).u32(0).str()},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    writeFile(db() + "/runtime.db", content);
    EXPECT_EQ(KvDbDictionaries::loadRuntime(TRUE), nullptr);
    EXPECT_EQ(KvDbDictionaries::loadRuntime(FALSE), nullptr);
    EXPECT_EQ(readFile(db() + "/runtime.db"), content);
    CFile again;
    EXPECT_TRUE(again.Open(workWin("db\\runtime.db").c_str(), CFile::modeReadWrite | CFile::shareExclusive));
  }
  // msg.db and KEY2MID.DB show the same failures in a message box.
  writeFile(db() + "/msg.db", "this is text");
  writeFile(db() + "/KEY2MID.DB", stamp(2, 1).str());
  writeFile(db() + "/graph.db", stamp(3, 1).str());
  EXPECT_EQ(KvMsgIdDictionary::loadFromFile(TRUE), nullptr);
  EXPECT_EQ(KvKeyToMsgIdDictionary::loadFromFile(TRUE), nullptr);
  EXPECT_EQ(KvGraphDictionary::loadFromFile(TRUE), nullptr);
  EXPECT_NE(messageBoxes().find("cannot retrieve the workflow database."), std::string::npos);
  EXPECT_NE(messageBoxes().find("incompatible with the workflow database."), std::string::npos);
}

TEST_F(StoreDictionariesTest, GraphDbSharesGraphFilesBetweenKeys) {
  std::unique_ptr<KvRuntimeRoot> graph = atAnn();
  CString file;
  ASSERT_TRUE(KvGraphDictionary::createGraphFile(*graph, file));
  EXPECT_TRUE(file.Right(4) == ".yfg") << file;
  KvRuntimeRootKey first = key("Olga", 0x10, 1, "ann@x");
  KvRuntimeRootKey second = key("Olga", 0x10, 2, "ann@x");
  {
    std::unique_ptr<KvGraphDictionary> graphs(KvGraphDictionary::loadFromFile(TRUE));
    ASSERT_TRUE(graphs);
    graphs->assocGraphFileWithKey(first, file);
    graphs->assocGraphFileWithKey(second, file);
    ASSERT_TRUE(graphs->saveAndUnlockObject());
  }
  std::unique_ptr<KvGraphDictionary> graphs(KvGraphDictionary::loadFromFile(TRUE));
  ASSERT_TRUE(graphs);
  EXPECT_EQ(graphs->getCount(), 2);
  EXPECT_TRUE(graphs->fileAssocWithAKey(file));
  CString found;
  // The key is found whatever the case of its names.
  KvRuntimeRootKey upper = key("OLGA", 0x10, 1, "ANN@X");
  EXPECT_TRUE(graphs->getGraphFileWithKey(upper, found));
  EXPECT_EQ(found, file);
  std::unique_ptr<KvRuntimeRoot> loaded(graphs->getGraphWithKey(first));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->getDatabaseKey()->isEqual(first));
  // Removing one key keeps the shared file; removing the second deletes it.
  std::string host = vlm::hostPath(static_cast<const char*>(file));
  EXPECT_TRUE(graphs->removeKey(first));
  EXPECT_TRUE(exists(host));
  EXPECT_FALSE(graphs->removeKey(first));
  EXPECT_TRUE(graphs->removeKey(second));
  EXPECT_FALSE(exists(host));
  EXPECT_EQ(graphs->getCount(), 0);

  // An entry whose file went behind the dictionary's back is dropped.
  graphs->assocGraphFileWithKey(first, file);
  EXPECT_EQ(graphs->getGraphWithKey(first), nullptr);
  EXPECT_EQ(graphs->getCount(), 0);
}

TEST_F(StoreDictionariesTest, MsgDbRecordsAMessageOnceAndForgetsAKeyWhole) {
  KvRuntimeRootKey ann = key("Olga", 0x20, 1, "ann@x");
  KvRuntimeRootKey annAgain = key("OLGA", 0x20, 1, "ann@x");
  KvRuntimeRootKey bob = key("Olga", 0x20, 2, "bob@x");
  {
    std::unique_ptr<KvMsgIdDictionary> messages(KvMsgIdDictionary::loadFromFile(TRUE));
    ASSERT_TRUE(messages);
    EXPECT_TRUE(messages->addMsgId("m1", ann));
    EXPECT_FALSE(messages->addMsgId("m1", bob));  // recorded already: unchanged
    EXPECT_TRUE(messages->addMsgId("M1", annAgain));  // ids are case-sensitive
    EXPECT_TRUE(messages->addMsgId("m2", bob));
    ASSERT_TRUE(messages->saveAndUnlockObject());
  }
  std::unique_ptr<KvMsgIdDictionary> messages(KvMsgIdDictionary::loadFromFile(TRUE));
  ASSERT_TRUE(messages);
  ASSERT_TRUE(messages->getKey("m1"));
  EXPECT_TRUE(messages->getKey("m1")->isEqual(ann));
  EXPECT_EQ(messages->getKey("m3"), nullptr);
  // Every message of the key goes, the names compared ignoring case.
  EXPECT_TRUE(messages->removeMsgIdWithKey(ann));
  EXPECT_EQ(messages->getKey("m1"), nullptr);
  EXPECT_EQ(messages->getKey("M1"), nullptr);
  EXPECT_TRUE(messages->getKey("m2"));
  EXPECT_FALSE(messages->removeMsgIdWithKey(ann));
  ASSERT_TRUE(messages->saveAndUnlockObject());

  // The record: the map comes before the version.
  std::string bytes = readFile(db() + "/msg.db");
  ArchiveBytes head = stamp();
  head.newClass(0, "KvMsgIdDictionary").u16(1).str("m2").newClass(1, "KvRuntimeRootKey");
  EXPECT_EQ(hexOf(bytes.substr(0, head.str().size())), hexOf(head.str()));
  EXPECT_EQ(hexOf(bytes.substr(bytes.size() - 8)), hexOf(ArchiveBytes().version(1).str()));
}

TEST_F(StoreDictionariesTest, KeyToMessagesListsEachDeliveredMessageOnce) {
  {
    std::unique_ptr<KvKeyToMsgIdDictionary> keys(KvKeyToMsgIdDictionary::loadFromFile(TRUE));
    ASSERT_TRUE(keys);
    keys->addMessage("Olga\\20\\1\\ann@x\\0\\0", "m1");
    keys->addMessage("Olga\\20\\1\\ann@x\\0\\0", "m2");
    keys->addMessage("Olga\\20\\1\\ann@x\\0\\0", "m1");
    ASSERT_TRUE(keys->saveAndUnlockObject());
  }
  std::unique_ptr<KvKeyToMsgIdDictionary> keys(KvKeyToMsgIdDictionary::loadFromFile(FALSE));
  ASSERT_TRUE(keys);
  CStringArray* list = keys->getMessages("Olga\\20\\1\\ann@x\\0\\0");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->GetSize(), 2);
  EXPECT_EQ((*list)[0], "0m1");
  EXPECT_EQ((*list)[1], "0m2");
  EXPECT_EQ(keys->getMessages("OLGA\\20\\1\\ann@x\\0\\0"), nullptr);  // keys as written
  std::string bytes = readFile(vlm::hostPath(workWin("db\\KEY2MID.DB")));
  ArchiveBytes body = stamp();
  body.newClass(0, "KvKeyToMsgIdDictionary").u16(1).str("Olga\\20\\1\\ann@x\\0\\0");
  body.newClass(0, "CStringArray").u16(2).str("0m1").str("0m2").version(1);
  EXPECT_EQ(hexOf(bytes), hexOf(body.str()));
}
