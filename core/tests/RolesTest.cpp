// Roles, role lists and role files: records, ordering and search, locations,
// the lock between processes, unreadable files and the role database.
#include <sys/stat.h>

#include "PeopleTest.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvRoleArray.h"
#include "xebase/model/KvRoleDB.h"

using vlm::test::ChildProcess;

namespace {

// The three aliases double as the type argument of the file functions and as the expected values
// read back. Personal and shared roles have a file each, the system type has none.
constexpr KvWFRoleInfo::KvRoleType kPersonal = KvWFRoleInfo::PERSONAL_ROLE;
constexpr KvWFRoleInfo::KvRoleType kShared = KvWFRoleInfo::SHARED_ROLE;
constexpr KvWFRoleInfo::KvRoleType kSystem = KvWFRoleInfo::SYSTEM_ROLE;

// The caller owns the returned role, and the role owns the member objects made here. Each address
// is built from the name, so "Ann" gets "Ann@x", which the record test then finds spelled out in
// the bytes.
KvRoleInfo* roleWith(const char* name, std::initializer_list<const char*> members) {
  KvRoleInfo* role = new KvRoleInfo(name);
  for (const char* member : members)
    role->getRoleUserArray()->Add(new KvEMailUserInfo(member, (std::string(member) + "@x").c_str(), 0));
  return role;
}

// Joins the names with single spaces in list order, so one string comparison checks both content
// and order. An empty list gives "", which the file tests keep apart from a list that could not be
// loaded.
std::string namesOf(const KvRoleArray& roles) {
  std::string names;
  for (int i = 0; i < roles.GetSize(); ++i) {
    if (i) names += ' ';
    names += roles.getRoleAt(i)->getRoleName();
  }
  return names;
}

}  // namespace

using RolesTest = PeopleTest;

TEST_F(RolesTest, RoleRecordWithItsMembers) {
  // The archive numbers classes and objects in one sequence as they are written: the role class is
  // 1, the role 2, the member class 3, Ann 4. Bob's record can therefore name his class as
  // reference 3 instead of writing it out again. The address comes before the name, the reverse of
  // the constructor's order.
  std::unique_ptr<KvRoleInfo> role(roleWith("Sales", {"Ann", "Bob"}));
  role->setDescription("the sales desk");
  std::string expected = ArchiveBytes()
                             .newClass(0, "KvRoleInfo")
                             .str("Sales")
                             .str("the sales desk")
                             .u16(2)
                             .newClass(0, "KvEMailUserInfo")
                             .str("Ann@x")
                             .str("Ann")
                             .u32(1)
                             .classRef(3)
                             .str("Bob@x")
                             .str("Bob")
                             .u32(1)
                             .str();
  EXPECT_EQ(hexOf(storeObject(role.get())), hexOf(expected));
  // Loading the hand-built bytes, not the stored ones, keeps the reading side independent of the
  // writing side. An error made alike in both would otherwise cancel out.
  auto loaded = loadObject<KvRoleInfo>(expected);
  EXPECT_EQ(loaded->getRoleName(), "Sales");
  EXPECT_EQ(loaded->getDescription(), "the sales desk");
  EXPECT_EQ(loaded->getDisplayAddress(), "Ann;Bob");
  EXPECT_EQ(loaded->getUserAddress(1), "Bob@x");
  // Two members occupy indexes 0 and 1, so index 2 is one past the end. It must give an empty name
  // rather than fail.
  EXPECT_EQ(loaded->getUserName(2), "");
}

TEST_F(RolesTest, WorkflowRoleRecordAddsTheType) {
  // The derived class writes the base fields first (name, description, member count 0) and then
  // its type as 32 bits, with the shared type stored as 2. Moving the type forward would make
  // existing role files unreadable.
  KvWFRoleInfo role("Buyers", kShared);
  std::string expected =
      ArchiveBytes().newClass(0, "KvWFRoleInfo").str("Buyers").str("").u16(0).u32(2).str();
  EXPECT_EQ(hexOf(storeObject(&role)), hexOf(expected));
  auto loaded = loadObject<KvWFRoleInfo>(expected);
  EXPECT_EQ(loaded->getRoleType(), kShared);
  EXPECT_FALSE(loaded->isSystemRole());
  // A role made without arguments counts as personal.
  EXPECT_EQ(KvWFRoleInfo().getRoleType(), kPersonal);
}

TEST_F(RolesTest, MembersMustBeMailUsersOfTheirOwn) {
  // A member record of another class, and a member that refers back to the
  // role itself.
  std::string foreign = ArchiveBytes()
                            .newClass(0, "KvRoleInfo")
                            .str("R")
                            .str("")
                            .u16(1)
                            .newClass(0, "KvRoleInfo")
                            .str("inner")
                            .str("")
                            .u16(0)
                            .str();
  // The inner role is a well-formed record, so only its class makes it unacceptable as a member.
  // MFC throws archive exceptions as pointers, hence the pointer type in the expectation.
  EXPECT_THROW(loadObject<KvRoleInfo>(foreign), CArchiveException*);
  // The tag 2 after the member count is a back-reference: the role class took number 1 and the
  // role itself 2. Accepting it would put the role into its own member list, which it would then
  // try to delete.
  std::string selfReference =
      ArchiveBytes().newClass(0, "KvRoleInfo").str("R").str("").u16(1).u16(2).str();
  EXPECT_THROW(loadObject<KvRoleInfo>(selfReference), CArchiveException*);
  // A tag of 0 is how the archive writes a null pointer. It is refused too, so code that walks a
  // loaded member list need not expect a null entry.
  std::string nullMember =
      ArchiveBytes().newClass(0, "KvRoleInfo").str("R").str("").u16(1).u16(0).str();
  EXPECT_THROW(loadObject<KvRoleInfo>(nullMember), CArchiveException*);
}

TEST_F(RolesTest, CopiesAndMemberLists) {
  std::unique_ptr<KvRoleInfo> role(roleWith("Sales", {"Ann", "Bob"}));
  KvRoleInfo copy;
  copy = *role;
  ASSERT_EQ(copy.getRoleUserArray()->GetSize(), 2);
  // Assignment has to clone the members. Both roles delete their own lists, so shared pointers
  // would be deleted twice.
  EXPECT_NE(copy.getRoleUserArray()->GetAt(0), role->getRoleUserArray()->GetAt(0));
  EXPECT_EQ(copy.getDisplayAddress(), "Ann;Bob");
  // Building a typed role from a plain one carries the members over and takes the type from the
  // second argument.
  KvWFRoleInfo typed(*role, kShared);
  EXPECT_EQ(typed.getDisplayAddress(), "Ann;Bob");
  EXPECT_EQ(typed.getRoleType(), kShared);

  KvObjArray replacement;
  replacement.Add(new KvEMailUserInfo("Cy", "cy@x", 0));
  // The role takes over the pointers themselves and drops Ann and Bob. The caller's array still
  // holds the same pointer afterwards, so it has to be emptied without deleting anything.
  role->setAddressInfo(replacement);
  replacement.RemoveAll();  // the role owns them now
  EXPECT_EQ(role->getDisplayAddress(), "Cy");
  // Source and target are the same list here. Clearing the target before reading the source would
  // lose Cy, so this case has to be recognised first.
  role->setAddressInfo(*role->getRoleUserArray());  // its own list: nothing changes
  EXPECT_EQ(role->getDisplayAddress(), "Cy");
  role->deleteUserArray();
  EXPECT_EQ(role->getDisplayAddress(), "");
}

TEST_F(RolesTest, SortingAndInsertingIgnoreCaseAndKeepEqualNamesInOrder) {
  KvRoleArray roles;
  // insertRole answers with the index at which the role landed, 0 for the first one in an empty
  // list. The list owns the role from then on.
  EXPECT_EQ(roles.insertRole(new KvWFRoleInfo("beta", kShared)), 0);
  roles.Add(new KvWFRoleInfo("Alpha", kShared));
  roles.Add(new KvWFRoleInfo("BETA", kPersonal));
  roles.Add(new KvWFRoleInfo("gamma", kShared));
  roles.Add(new KvRoleInfo("alpha"));
  // The list goes in as beta, Alpha, BETA, gamma, alpha. Names that differ only in case count as
  // equal and keep their relative order, so Alpha stays before alpha and beta before BETA.
  roles.sortRoles();
  EXPECT_EQ(namesOf(roles), "Alpha alpha beta BETA gamma");
  // The equal names beta and BETA sit at 2 and 3, so the new one goes to 4. Inserting relies on
  // the list being sorted already, which is why sortRoles ran first.
  EXPECT_EQ(roles.insertRole(new KvWFRoleInfo("Beta", kShared)), 4);  // after the equal names
  EXPECT_EQ(roles.insertRole(new KvWFRoleInfo("0", kShared)), 0);
  // The two inserts before this one brought the list to seven roles, so a name that sorts last
  // gets index 7, the old size.
  EXPECT_EQ(roles.insertRole(new KvWFRoleInfo("zeta", kShared)), 7);
  EXPECT_EQ(namesOf(roles), "0 Alpha alpha beta BETA Beta gamma zeta");
}

// Searching respects case, unlike sorting. Sales and sales are neighbours in a sorted list but
// still two different roles to findRole.
TEST_F(RolesTest, FindingIsExact) {
  KvRoleArray roles;
  roles.Add(new KvRoleInfo("Sales"));
  roles.Add(new KvWFRoleInfo("Sales", kShared));
  roles.Add(new KvWFRoleInfo("Sales", kPersonal));
  EXPECT_EQ(roles.findRole("Sales"), 0);
  EXPECT_EQ(roles.findRole("sales"), -1);
  // Three roles share the name and only the type tells them apart. The search passes over the
  // plain role at 0 and the shared one at 1 and stops at 2. Without a type, the first match wins
  // whatever its kind.
  EXPECT_EQ(roles.findRole("Sales", kPersonal), 2);
  EXPECT_EQ(roles.findRole("Sales", kShared), 1);
  EXPECT_EQ(roles.findRole("Sales", kSystem), -1);
}

// Gives each test its own personal and shared directory and points the two location settings at
// them. The role functions find their files through these settings alone, so a test can move or
// remove a location just by changing one.
class RoleFilesTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    for (const char* dir : {"personal", "shared"})
      ASSERT_EQ(mkdir((workDir() + "/" + dir).c_str(), 0755), 0);
    setSetting(KvRoleArray::PERSONAL_KEY, workWin("personal"));
    // The trailing backslash is deliberate: the shared location is given with one and the personal
    // location without, and both must lead to a file name with a single separator.
    setSetting(KvRoleArray::SHARED_KEY, workWin("shared") + "\\");
  }
  void TearDown() override {
    // Role file locks are static state of KvRoleArray and would outlive the test that took them.
    // They are dropped before the base class tears down its own part.
    KvRoleArray::cleanup();
    PeopleTest::TearDown();
  }
  // The host path of the file that the Windows calls know as roles.shr below workWin("shared").
  // Both spellings must name the same file.
  std::string sharedFile() const { return workDir() + "/shared/roles.shr"; }
  std::string helper() const { return vlm::test::binDir() + "/../tests/flowcore_rolehelper"; }

  // Inserting sorts the names, so callers may list them in any order. An ASSERT needs a void
  // function, and when it fails it leaves only this helper, not the calling test.
  static void save(std::initializer_list<const char*> names, KvWFRoleInfo::KvRoleType type) {
    KvRoleArray roles;
    for (const char* name : names) roles.insertRole(new KvWFRoleInfo(name, type));
    ASSERT_TRUE(roles.saveRoles(type));
  }
  static std::string loaded(KvWFRoleInfo::KvRoleType type) {
    std::unique_ptr<KvRoleArray> roles(KvRoleArray::loadRoles(type));
    return roles ? namesOf(*roles) : "<none>";
  }
};

TEST_F(RoleFilesTest, LocationsAndFileNames) {
  CString location;
  EXPECT_TRUE(KvRoleArray::getLocation(location, kPersonal));
  EXPECT_EQ(location, workWin("personal").c_str());
  EXPECT_EQ(KvRoleArray::getRoleFilename(location, kPersonal), (workWin("personal") + "\\roles.loc").c_str());
  EXPECT_TRUE(KvRoleArray::getLocation(location, kShared));
  EXPECT_EQ(KvRoleArray::getRoleFilename(location, kShared), (workWin("shared") + "\\roles.shr").c_str());
  // The system type has no file, and an empty location yields no name either. An empty result is
  // the sign for callers that there is nothing to open.
  EXPECT_EQ(KvRoleArray::getRoleFilename(location, kSystem), "");
  EXPECT_EQ(KvRoleArray::getRoleFilename("", kShared), "");
}

TEST_F(RoleFilesTest, ListsTravelThroughTheirFiles) {
  save({"Sales", "Audit"}, kShared);
  EXPECT_EQ(loaded(kShared), "Audit Sales");
  EXPECT_EQ(loaded(kPersonal), "<none>");  // no file yet
  // The file holds the stamp and the list.
  KvArchVersion stamp;
  // The expected list is filled in sorted order, Audit before Sales, because save() inserts by
  // name although it was given Sales first.
  KvRoleArray expectedList;
  expectedList.Add(new KvWFRoleInfo("Audit", kShared));
  expectedList.Add(new KvWFRoleInfo("Sales", kShared));
  // The file is one archive with two objects, the version stamp and then the list. Comparing whole
  // files byte for byte also catches anything written after the list.
  EXPECT_EQ(hexOf(readFile(sharedFile())), hexOf(storeObject(&stamp, &expectedList)));
  // The list class is number 1, the list 2 and the role class 3, so the second role refers back to
  // class 3. Each role is its name, an empty description, no members and the type 2.
  std::string listRecord = ArchiveBytes()
                               .newClass(0, "KvRoleArray")
                               .u16(2)
                               .newClass(0, "KvWFRoleInfo")
                               .str("Audit")
                               .str("")
                               .u16(0)
                               .u32(2)
                               .classRef(3)
                               .str("Sales")
                               .str("")
                               .u16(0)
                               .u32(2)
                               .str();
  EXPECT_EQ(hexOf(storeObject(&expectedList)), hexOf(listRecord));
}

TEST_F(RoleFilesTest, AMemberObjectInTwoRolesIsWrittenForEach) {
  KvRoleArray roles;
  // An archive writes an object it has already met as a back-reference, and a member list refuses
  // such a reference on loading. Saving must therefore give the second role an Ann of its own, or
  // the file could not be read again.
  auto* ann = new KvEMailUserInfo("Ann", "ann@x", 0);
  for (const char* name : {"Buyers", "Sellers"}) {
    auto* role = new KvWFRoleInfo(name, kShared);
    role->getRoleUserArray()->Add(ann);  // one object in both
    roles.Add(role);
  }
  EXPECT_TRUE(roles.saveRoles(kShared));
  KvOwningList<KvObjArray>& sellers = *roles.getRoleAt(1)->getRoleUserArray();
  // The outcome is recorded first and checked only after the list is in order, so a failing save
  // shows up as a failed expectation and not as a crash in the destructors.
  bool ownCopy = sellers.GetAt(0) != ann;
  if (!ownCopy) sellers.RemoveAll();  // or the list would delete Ann twice
  EXPECT_TRUE(ownCopy);
  EXPECT_EQ(roles.getRoleAt(1)->getDisplayAddress(), ownCopy ? "Ann" : "");
  std::unique_ptr<KvRoleArray> loaded(KvRoleArray::loadRoles(kShared));
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->GetSize(), 2);
  EXPECT_EQ(loaded->getRoleAt(0)->getUserAddress(0), "ann@x");
  EXPECT_EQ(loaded->getRoleAt(1)->getUserAddress(0), "ann@x");
}

TEST_F(RoleFilesTest, WithoutALocationNothingIsReadWrittenOrLocked) {
  KvRegData settings;
  // With the setting gone there is no directory to build a file name from. Each entry point must
  // answer with false or null and not fall back to some other directory.
  settings.deleteKey(KvRoleArray::PERSONAL_KEY);
  KvRoleArray roles;
  roles.Add(new KvWFRoleInfo("x", kPersonal));
  EXPECT_FALSE(roles.saveRoles(kPersonal));
  EXPECT_EQ(KvRoleArray::loadRoles(kPersonal), nullptr);
  EXPECT_FALSE(KvRoleArray::lockRoleFile(kPersonal));
  EXPECT_FALSE(KvRoleArray::getRoleFileLock(kPersonal));
  // A key without a value counts as no location.
  setSetting(KvRoleArray::PERSONAL_KEY, "");
  // The variable starts with text in it to show that a failed lookup clears it. A caller that
  // ignores the result then works with an empty location, not an old one.
  CString location = "left over";
  EXPECT_FALSE(KvRoleArray::getLocation(location, kPersonal));
  EXPECT_EQ(location, "");
}

TEST_F(RoleFilesTest, LockingAMissingFileCreatesAndHoldsIt) {
  ASSERT_FALSE(exists(sharedFile()));
  // Locking opens the file and keeps it open, creating it if need be. The lock is held per type,
  // so the personal file stays unlocked.
  EXPECT_TRUE(KvRoleArray::lockRoleFile(kShared));
  EXPECT_TRUE(KvRoleArray::getRoleFileLock(kShared));
  EXPECT_FALSE(KvRoleArray::getRoleFileLock(kPersonal));
  ASSERT_TRUE(exists(sharedFile()));
  // Others may read the file but not write it.
  std::string windowsName = workWin("shared") + "\\roles.shr";
  // A reader has to share writing as well, because share modes are checked both ways: without
  // FILE_SHARE_WRITE the open would clash with a holder that has write access.
  HANDLE reader = CreateFileA(windowsName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  // Windows checks share modes for each handle and not for each process, so a second handle in
  // this test stands in for another program. It asks for write access, which the lock does not
  // share.
  HANDLE writer = CreateFileA(windowsName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  // The new, empty file holds no roles yet.
  EXPECT_EQ(loaded(kShared), "");
  // The first call closes the held file and says so. The second finds no lock and answers false,
  // so unlocking twice does no harm.
  EXPECT_TRUE(KvRoleArray::unlockRoleFile(kShared));
  EXPECT_FALSE(KvRoleArray::unlockRoleFile(kShared));
  writer = CreateFileA(windowsName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  // Opening for writing works again, which shows that unlocking really closed the handle and did
  // not just forget it.
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  CloseHandle(writer);
  EXPECT_FALSE(KvRoleArray::lockRoleFile(kSystem));
}

TEST_F(RoleFilesTest, TheLockSurvivesTheHoldersOwnLoadsAndSaves) {
  ASSERT_TRUE(KvRoleArray::lockRoleFile(kShared));
  // Saving and loading have to work through or beside the handle the process already holds. If
  // they closed it, another administrator could get in between this save and the next.
  save({"Sales"}, kShared);
  EXPECT_EQ(loaded(kShared), "Sales");
  EXPECT_TRUE(KvRoleArray::getRoleFileLock(kShared));
  HANDLE writer = CreateFileA((workWin("shared") + "\\roles.shr").c_str(),
                              GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  // cleanup() lets go of locks that were not released one by one.
  KvRoleArray::cleanup();
  EXPECT_FALSE(KvRoleArray::getRoleFileLock(kShared));
}

TEST_F(RoleFilesTest, AFailedSaveIsReported) {
  KvRoleArray roles;
  roles.Add(new KvWFRoleInfo("x", kShared));
  // A directory that is not there.
  setSetting(KvRoleArray::SHARED_KEY, workWin("gone"));
  EXPECT_FALSE(roles.saveRoles(kShared));
  // A file another holder keeps: the writer's retries run out (a faster clock
  // shortens them), nothing is written and the save answers false.
  setSetting(KvRoleArray::SHARED_KEY, workWin("shared"));
  // Puts a good file in place so that the failing save below has something it could damage.
  save({"Kept"}, kShared);
  std::string before = readFile(sharedFile());
  // This handle shares only reading, as a lock held elsewhere would, so the save cannot open the
  // file for writing.
  HANDLE holder = CreateFileA((workWin("shared") + "\\roles.shr").c_str(),
                              GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  vlm::setTimeScale(1000);
  EXPECT_FALSE(roles.saveRoles(kShared));
  vlm::setTimeScale(1);
  CloseHandle(holder);
  // Equal bytes show that the refused save did not even truncate the file.
  EXPECT_EQ(readFile(sharedFile()), before);
}

TEST_F(RoleFilesTest, UnreadableFilesGiveNoListNeverACrash) {
  save({"Sales", "Audit"}, kShared);
  std::string whole = readFile(sharedFile());
  // Each damaged file is built from valid parts, so that one thing at a time is wrong: a stamp
  // with another minor version, or a correct stamp followed by an object that is not a role list.
  KvArchVersion newer;
  newer.setMinorVersion(1);
  KvRoleArray list;
  list.Add(new KvWFRoleInfo("Late", kShared));
  TestItem notAList("x", 1);
  KvArchVersion stamp;
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"truncated", whole.substr(0, whole.size() - 3)},
      {"cut after the stamp", whole.substr(0, 23)},
      {"another version", storeObject(&newer, &list)},
      {"another class", storeObject(&stamp, &notAList)},
      {"not an archive", "Sales;Audit\r\n"},
  };
  for (const Case& c : cases) {
    writeFile(sharedFile(), c.content);
    EXPECT_EQ(loaded(kShared), "<none>") << c.what;
  }
  // Bad content is handled silently. Only the file error below puts up a message, so the log must
  // still be empty here.
  EXPECT_EQ(messageBoxes(), "");
  // A file error is shown to the user: a directory in the file's place, which
  // the reader keeps trying to open for a while (a faster clock shortens it).
  std::remove(sharedFile().c_str());
  ASSERT_EQ(mkdir(sharedFile().c_str(), 0755), 0);
  vlm::setTimeScale(1000);
  EXPECT_EQ(loaded(kShared), "<none>");
  vlm::setTimeScale(1);
  std::string boxes = messageBoxes();
  EXPECT_NE(boxes.find("roles.shr was denied"), std::string::npos) << boxes;
}

TEST_F(RoleFilesTest, TwoAdministratorsOfOneSharedFile) {
  // The first holds the lock and saves its role; the second (this process)
  // is refused the lock, can read, and its save waits out the writer's
  // retries (a faster clock shortens them) and fails, leaving the file as the
  // first saved it; after the first lets go, the second locks, reads what the
  // first saved and adds its own.
  ChildProcess first({helper(), "hold", "2", "Alpha"}, {"VLM_BIN_DIR=" + vlm::test::binDir()});
  std::string line;
  // Waiting for each line keeps the two processes in step. Past "saved 1" the lock is held and
  // Alpha is on disk, so the refusals below cannot come from a slow start.
  ASSERT_TRUE(first.readLine(line));
  EXPECT_EQ(line, "locked 1");
  ASSERT_TRUE(first.readLine(line));
  EXPECT_EQ(line, "saved 1");

  EXPECT_FALSE(KvRoleArray::lockRoleFile(kShared));
  std::unique_ptr<KvRoleArray> seen(KvRoleArray::loadRoles(kShared));
  ASSERT_TRUE(seen);
  EXPECT_EQ(namesOf(*seen), "Alpha");
  // Beta is added to the list in memory only. The failed save leaves it there, while loading again
  // shows that the file still holds Alpha alone.
  seen->insertRole(new KvWFRoleInfo("Beta", kShared));
  vlm::setTimeScale(1000);
  EXPECT_FALSE(seen->saveRoles(kShared));
  vlm::setTimeScale(1);
  EXPECT_EQ(loaded(kShared), "Alpha");

  // The empty line tells the helper to let go. Its answer and its exit are awaited before the lock
  // is tried again.
  first.writeLine("");
  ASSERT_TRUE(first.readLine(line));
  EXPECT_EQ(line, "released");
  EXPECT_EQ(first.wait(), 0);

  ASSERT_TRUE(KvRoleArray::lockRoleFile(kShared));
  // The list is read again once the lock is held. Saving one loaded before that would overwrite
  // whatever another holder stored in the meantime.
  seen.reset(KvRoleArray::loadRoles(kShared));
  seen->insertRole(new KvWFRoleInfo("Beta", kShared));
  EXPECT_TRUE(seen->saveRoles(kShared));
  KvRoleArray::unlockRoleFile(kShared);
  // A fresh process reads the result, so nothing kept in this process can make the save look
  // better than it was.
  auto listed = vlm::test::runProgram({helper(), "list", "2"}, std::chrono::seconds(30),
                                      {"VLM_BIN_DIR=" + vlm::test::binDir()});
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_EQ(listed.output, "roles Alpha Beta\n");
}

TEST_F(RoleFilesTest, RoleDatabase) {
  save({"Sales"}, kShared);
  KvRoleDB db;
  // Lists load on first use; a type without a file gets an empty list.
  EXPECT_EQ(db.getSize(kShared), 1);
  EXPECT_EQ(db.getSize(kPersonal), 0);
  ASSERT_NE(db.getRoleArray(kPersonal), nullptr);
  // The system list comes from the program itself and holds the one role Originator.
  EXPECT_EQ(db.getSize(kSystem), 1);
  EXPECT_EQ(db.getRole("Originator", kSystem)->getRoleName(), "Originator");
  EXPECT_EQ(db.findRole("Sales", kShared), 0);
  EXPECT_EQ(db.findRole("SALES", kShared), -1);
  EXPECT_EQ(db.getRole("Sales", kPersonal), nullptr);

  // The pointer starts as an address that is never followed, to show that a failed lookup sets it
  // to null and does not leave it as it was.
  KvObjArray* members = reinterpret_cast<KvObjArray*>(1);
  EXPECT_FALSE(db.resolveRole("Nobody", members, kShared));
  EXPECT_EQ(members, nullptr);
  EXPECT_TRUE(db.resolveRole("Sales", members, kShared));
  // The caller receives the role's own member list, not a copy. It belongs to the database and
  // must not be deleted.
  EXPECT_EQ(members, db.getRole("Sales", kShared)->getRoleUserArray());

  // A value outside the three types: lookups answer null, -1 or 0 and do not index past the known
  // lists.
  auto unknown = static_cast<KvWFRoleInfo::KvRoleType>(7);
  EXPECT_EQ(db.getRoleArray(unknown), nullptr);
  EXPECT_EQ(db.findRole("Sales", unknown), -1);
  EXPECT_EQ(db.getSize(unknown), 0);
  EXPECT_EQ(db.insertRole(new KvWFRoleInfo("x", kShared), kShared), 1);
  // A refused insert does not take the role over, so the caller keeps it and has to delete it. An
  // accepted one, as in the line before, belongs to the database.
  std::unique_ptr<KvWFRoleInfo> stray(new KvWFRoleInfo("y", kShared));
  EXPECT_EQ(db.insertRole(stray.get(), unknown), -1);

  db.addRole(new KvWFRoleInfo("Audit", kPersonal), kPersonal);
  // Without a type, the loaded lists go to their files in one call. That creates the personal
  // file, which did not exist until now.
  EXPECT_TRUE(db.saveRoles());
  EXPECT_EQ(loaded(kPersonal), "Audit");
  EXPECT_EQ(loaded(kShared), "Sales x");
  // The system list has no file.
  EXPECT_TRUE(db.saveRoles(kSystem));
  EXPECT_FALSE(db.saveRoles(unknown));

  // This changes the file behind the database's back. The database keeps its old list until
  // loadRoles replaces it.
  save({"Fresh"}, kShared);
  db.loadRoles(kShared);
  EXPECT_EQ(db.findRole("Fresh", kShared), 0);
  KvRoleDB unloaded;
  EXPECT_FALSE(unloaded.saveRoles(kShared));  // nothing loaded, nothing to write

  // The database is a view of the role files: its record is the class alone,
  // and a loaded one reads the files on first use.
  std::string record = ArchiveBytes().newClass(0, "KvRoleDB").str();
  EXPECT_EQ(hexOf(storeObject(&db)), hexOf(record));
  EXPECT_EQ(loadObject<KvRoleDB>(record)->findRole("Fresh", kShared), 0);
}
