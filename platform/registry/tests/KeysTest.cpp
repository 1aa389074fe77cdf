// Keys: opening, creating, names in any case, access, deletion, enumeration.
#include <cstring>

#include "RegistryTest.h"

namespace vlm::reg::test {
namespace {

using KeysTest = RegistryTest;

// Creates the same path twice in different case. The second call must report an existing key, and
// the enumerations afterwards must still show the spelling of the first.
TEST_F(KeysTest, CreateTellsNewFromExistingAndOpenIgnoresCase) {
  HKEY h = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, "Velmora1.0\\Messaging\\Type", 0,
                                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, &disposition));
  EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
  RegCloseKey(h);
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, "VELMORA1.0\\messaging\\TYPE", 0,
                                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, &disposition));
  EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
  RegCloseKey(h);

  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, "velmora1.0\\MESSAGING", 0, KEY_READ, &h));
  // Names keep the case they were created with.
  EXPECT_EQ(std::vector<std::string>{"Type"}, subKeys(h));
  RegCloseKey(h);
  HKEY root = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, "Velmora1.0", 0, KEY_READ, &root));
  EXPECT_EQ(std::vector<std::string>{"Messaging"}, subKeys(root));
  RegCloseKey(root);
}

// The same path is looked up under three roots, and only the one it was created in may find it.
// Both levels are spelled in lower case there, so the case rule is checked below HKEY_CURRENT_USER
// too.
TEST_F(KeysTest, RootsAreSeparate) {
  create("Shared\\OnlyHere", HKEY_CURRENT_USER);
  HKEY h = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Shared", 0, KEY_READ, &h));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CLASSES_ROOT, "Shared", 0, KEY_READ, &h));
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "shared\\onlyhere", 0, KEY_READ, &h));
  RegCloseKey(h);
}

// Runs a table of root and sub-key pairs through RegOpenKeyExA. One trailing backslash is
// accepted, while a leading or doubled one is a bad path. A null root and an unknown handle give
// different codes.
TEST_F(KeysTest, OpenAnswersTheOriginalCodes) {
  create("Present");
  struct Case {
    HKEY root;
    const char* subKey;
    LONG expected;
  } cases[] = {
      {HKEY_CLASSES_ROOT, "Missing", ERROR_FILE_NOT_FOUND},
      {HKEY_CLASSES_ROOT, "Present\\Missing", ERROR_FILE_NOT_FOUND},
      {HKEY_CLASSES_ROOT, "Present\\", ERROR_SUCCESS},
      {HKEY_CLASSES_ROOT, "", ERROR_SUCCESS},
      {HKEY_CLASSES_ROOT, nullptr, ERROR_SUCCESS},
      {HKEY_CLASSES_ROOT, "Present\\\\x", ERROR_BAD_PATHNAME},
      {HKEY_CLASSES_ROOT, "\\Present", ERROR_BAD_PATHNAME},
      {HKEY_CLASSES_ROOT, "Bad\nName", ERROR_INVALID_PARAMETER},
      {nullptr, "Present", ERROR_BADKEY},
      {reinterpret_cast<HKEY>(0x12345678), "Present", ERROR_INVALID_HANDLE},
      // The roots may arrive sign-extended from a 32-bit field.
      {reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000000u))), "Present",
       ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    // Starts as a non-null dummy, so the nullptr check below proves that the failed call itself
    // cleared the handle.
    HKEY h = reinterpret_cast<HKEY>(1);
    LONG r = RegOpenKeyExA(c.root, c.subKey, 0, KEY_READ, &h);
    EXPECT_EQ(c.expected, r) << (c.subKey ? c.subKey : "(null)");
    if (r == ERROR_SUCCESS) {
      EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(h));
    } else {
      EXPECT_EQ(nullptr, h) << "a failed open leaves no handle";
    }
  }
  // One character more than the 255 a key name may have.
  std::string tooLong(256, 'k');
  HKEY h = nullptr;
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyA(HKEY_CLASSES_ROOT, tooLong.c_str(), &h));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegOpenKeyExA(HKEY_CLASSES_ROOT, "x", 0, KEY_READ, nullptr));
  // RegCreateKeyExA refuses a null sub-key, whereas RegOpenKeyExA accepts one in the table above
  // and RegCreateKeyA does in ShortFormsAnswerTheSameHandleWithoutSubKey.
  EXPECT_EQ(ERROR_INVALID_PARAMETER,
            RegCreateKeyExA(HKEY_CLASSES_ROOT, nullptr, 0, nullptr, 0, KEY_READ, nullptr, &h, nullptr));
}

TEST_F(KeysTest, CloseAnswersForEachKindOfHandle) {
  HKEY h = create("Closing");
  // The test closes the handle itself, so TearDown must not close it again.
  opened_.clear();
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(h));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(h));
  // A root answers success when closed, and a null handle gets a code of its own, different from
  // that of a handle already closed.
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_CLASSES_ROOT));
  EXPECT_EQ(ERROR_BADKEY, RegCloseKey(nullptr));
  // A closed handle is refused everywhere, also when the key exists.
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExA(h, nullptr, nullptr, nullptr, nullptr, nullptr));
}

// Without a sub-key the short forms hand back the very handle they were given. `same` is therefore
// not closed here: that would close `base`, which TearDown still has in its list.
TEST_F(KeysTest, ShortFormsAnswerTheSameHandleWithoutSubKey) {
  HKEY base = create("Base");
  HKEY same = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyA(base, "", &same));
  EXPECT_EQ(base, same);
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyA(base, nullptr, &same));
  EXPECT_EQ(base, same);
  HKEY sub = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(base, "Sub", &sub));
  EXPECT_NE(base, sub);
  RegCloseKey(sub);
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyA(HKEY_CLASSES_ROOT, "base\\sub", &sub));
  RegCloseKey(sub);
}

// Opens one key twice, once for reading and once for setting values, and tries each operation
// through both handles. Access belongs to the handle and not to the key: the value the writer sets
// is readable through the reader, but not through the writer itself.
TEST_F(KeysTest, HandlesGrantOnlyTheAccessAskedFor) {
  create("Guarded\\Existing");
  HKEY reader = nullptr, writer = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, "Guarded", 0, KEY_READ, &reader));
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, "Guarded", 0, KEY_SET_VALUE, &writer));
  const BYTE data[] = "x";
  // sizeof data is 2, the letter and its NUL, as string values are stored.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegSetValueExA(reader, "v", 0, REG_SZ, data, sizeof data));
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(writer, "v", 0, REG_SZ, data, sizeof data));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegQueryValueExA(writer, "v", nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(reader, "v", nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteValueA(reader, "v"));
  char name[32];
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegEnumKeyA(writer, 0, name, sizeof name));
  EXPECT_EQ(ERROR_SUCCESS, RegEnumKeyA(reader, 0, name, sizeof name));
  // Creating below a handle needs KEY_CREATE_SUB_KEY; opening what exists does not.
  HKEY sub = nullptr;
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegCreateKeyExA(reader, "New", 0, nullptr, 0, KEY_READ, nullptr,
                                                 &sub, nullptr));
  // Finds the key made in the first line of the test, in another case, so nothing has to be
  // created and the read-only handle is enough.
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(reader, "existing", 0, nullptr, 0, KEY_READ, nullptr,
                                           &sub, nullptr));
  RegCloseKey(sub);
  // The refused create must have left no key behind.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CLASSES_ROOT, "Guarded\\New", 0, KEY_READ, &sub));
  RegCloseKey(reader);
  RegCloseKey(writer);
}

// Deletes a child while a handle to it is open, makes it again, then removes both keys from the
// bottom up. The first delete of the parent fails because the child still exists, and it must
// leave both keys in place for the steps that follow.
TEST_F(KeysTest, DeleteKeepsKeysWithSubKeysAndVoidsHandlesOfDeletedKeys) {
  HKEY parent = create("Parent");
  HKEY child = create("Parent\\Child");
  setString(child, "v", "1");
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(HKEY_CLASSES_ROOT, "Parent"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyA(HKEY_CLASSES_ROOT, "Parent\\Other"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(parent, "CHILD"));

  HKEY h = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(parent, "Child", 0, KEY_READ, &h));
  // read() turns a result code into text: 1010 is ERROR_BADKEY, the key behind the handle is gone,
  // and 2 below is ERROR_FILE_NOT_FOUND, the key is there but has no such value.
  EXPECT_EQ("error 1010", read(child, "v"));
  EXPECT_EQ(ERROR_BADKEY, RegSetValueExA(child, "v", 0, REG_SZ, nullptr, 0));
  char name[32];
  EXPECT_EQ(ERROR_BADKEY, RegEnumKeyA(child, 0, name, sizeof name));
  EXPECT_EQ(ERROR_BADKEY, RegOpenKeyExA(child, "", 0, KEY_READ, &h));
  EXPECT_EQ(ERROR_BADKEY, RegQueryInfoKeyA(child, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

  // A key made again under the same name is a new key: the old handle stays void
  // and the new key starts without the old values.
  HKEY again = create("Parent\\Child");
  EXPECT_EQ("error 1010", read(child, "v"));
  EXPECT_EQ("error 2", read(again, "v"));
  EXPECT_EQ(ERROR_BADKEY, RegCreateKeyA(child, "Below", &h));

  // The handle itself with an empty sub-key deletes its own key; roots stay.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(again, ""));
  // Succeeds only now that the line above has removed the last sub-key.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CLASSES_ROOT, "Parent"));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(HKEY_CLASSES_ROOT, ""));
  // A null sub-key is an invalid parameter here, unlike the empty one, which names the key of the
  // handle itself.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegDeleteKeyA(HKEY_CLASSES_ROOT, nullptr));
}

// The names are created out of order, so the expected list can only come from sorting. Upper-case
// folding decides the place of _x: the underscore (0x5F) comes after Z (0x5A) but before a
// lower-case a (0x61). Alpha precedes alpha2 because it is a prefix of it.
TEST_F(KeysTest, SubKeysEnumerateByUpperCaseNameToTheEnd) {
  HKEY h = create("Sorted");
  for (const char* name : {"beta", "Zed", "_x", "Alpha", "alpha2", "10"}) RegCloseKey(create(std::string("Sorted\\") + name));
  // Folded to upper case and compared byte by byte: digits, letters, then '_'.
  EXPECT_EQ((std::vector<std::string>{"10", "Alpha", "alpha2", "beta", "Zed", "_x"}), subKeys(h));

  char name[8];
  DWORD length = sizeof name;
  FILETIME written{};
  ASSERT_EQ(ERROR_SUCCESS, RegEnumKeyExA(h, 1, name, &length, nullptr, nullptr, nullptr, &written));
  EXPECT_STREQ("Alpha", name);
  EXPECT_EQ(5u, length);
  // The high half counts units of 2^32 steps of 100 ns, about 7 minutes, so any present-day time
  // makes it nonzero.
  EXPECT_NE(0u, written.dwHighDateTime);
  // Six sub-keys have the indexes 0 to 5, so 6 is the first one past the end.
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumKeyA(h, 6, name, sizeof name));
  // A short buffer: ERROR_MORE_DATA and the name's length.
  length = 5;
  // Alpha needs 6 bytes with its NUL, so a buffer of 5 is one too small. The length answered
  // leaves the NUL out.
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyExA(h, 1, name, &length, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(5u, length);
}

// The maxima for names leave out the terminating NUL, while the one for data counts it: "twelve
// chars" measures 12 + 1 = 13. Each maximum comes from a different key or value than the shortest
// one, so the order of creation does not matter.
TEST_F(KeysTest, QueryInfoCountsAndMeasures) {
  HKEY h = create("Info");
  RegCloseKey(create("Info\\Short"));
  RegCloseKey(create("Info\\A-longer-name"));
  setString(h, "name", "twelve chars");
  setString(h, "a-longer-value-name", "x");
  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0, classLength = 5;
  // Filled with junk so that the checks below can see the class name and its length being
  // overwritten with an empty result.
  char className[5] = "junk";
  FILETIME written{};
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(h, className, &classLength, nullptr, &subKeys, &maxSubKey,
                                            nullptr, &values, &maxName, &maxData, nullptr, &written));
  EXPECT_EQ(2u, subKeys);
  EXPECT_EQ(std::strlen("A-longer-name"), maxSubKey);
  EXPECT_EQ(2u, values);
  EXPECT_EQ(std::strlen("a-longer-value-name"), maxName);
  EXPECT_EQ(std::strlen("twelve chars") + 1, maxData);
  EXPECT_STREQ("", className);
  EXPECT_EQ(0u, classLength);
  EXPECT_NE(0u, written.dwHighDateTime);

  HKEY empty = create("Info\\Short");
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(empty, nullptr, nullptr, nullptr, &subKeys, &maxSubKey,
                                            nullptr, &values, &maxName, &maxData, nullptr, nullptr));
  // The variables still hold the nonzero results of the first call, so a sum of 0 shows that the
  // second call wrote every one of them.
  EXPECT_EQ(0u, subKeys + maxSubKey + values + maxName + maxData);
}

// Flushing must succeed for an opened key and for a root and leave the value readable; a number
// that is not a handle is refused.
TEST_F(KeysTest, FlushKeepsTheDataAndChecksTheHandle) {
  HKEY h = create("Flushed");
  setString(h, "v", "kept");
  EXPECT_EQ(ERROR_SUCCESS, RegFlushKey(h));
  EXPECT_EQ(ERROR_SUCCESS, RegFlushKey(HKEY_LOCAL_MACHINE));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegFlushKey(reinterpret_cast<HKEY>(0x4242)));
  EXPECT_EQ(sz("kept"), read(h, "v"));
}

// While `other` exists it is the current desktop, with neither the key nor the handle of the
// first. When its scope ends, the first desktop is current again and its stored value can be read.
TEST_F(KeysTest, EachDesktopHasItsOwnRegistryAndHandles) {
  HKEY h = create("PerDesktop");
  setString(h, "v", "first");
  {
    vlm::test::TempDesktop other;
    HKEY there = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CLASSES_ROOT, "PerDesktop", 0, KEY_READ, &there));
    // A handle opened under another desktop is not valid here.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExA(h, "v", nullptr, nullptr, nullptr, nullptr));
  }
  // Drops the handle from before the switch, so TearDown closes only the one opened next.
  opened_.clear();
  HKEY again = create("PerDesktop");
  EXPECT_EQ(sz("first"), read(again, "v"));
}

// Overwrites the database file before the first registry call of the test. The text lacks the
// header of an SQLite file, and the open must answer with a registry code instead of letting an
// exception out.
TEST_F(KeysTest, ADamagedDatabaseAnswersARegistryError) {
  std::string file = desktop_.path() + "/registry.sqlite";
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  std::fputs("this is not a registry database, only some text that is long enough to be read", f);
  std::fclose(f);
  HKEY h = nullptr;
  EXPECT_EQ(ERROR_NOT_REGISTRY_FILE, RegOpenKeyExA(HKEY_CLASSES_ROOT, "x", 0, KEY_READ, &h));
  // Closing a root succeeds even though the database cannot be used.
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_CLASSES_ROOT));
}

// The limit counts from the root, not from the handle passed in. `deep` is at level 511, so one
// more level fits and two do not. A path that is too long must be refused as a whole, before its
// upper keys are made.
TEST_F(KeysTest, KeysNestAtMost512LevelsBelowTheirRoot) {
  std::string path = "k";
  // The first k is level 1, and the loop adds levels 2 to 511.
  for (int level = 2; level <= 511; ++level) path += "\\k";
  HKEY deep = create(path);  // 511 levels in one call
  HKEY h = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyA(deep, "last", &h));
  RegCloseKey(h);
  // "last" is level 512 and "beyond" would be level 513, although the upper part of the path
  // already exists.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyA(deep, "last\\beyond", &h));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyA(HKEY_CURRENT_USER, (path + "\\a\\b").c_str(), &h));
  // RegSetValueA creates a missing sub-key on its way, so it has to keep the same limit: x would
  // be level 512 and y level 513.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueA(deep, "x\\y", REG_SZ, "v", 0));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(deep, "x", 0, KEY_READ, &h)) << "nothing made on the way";
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CURRENT_USER, "k", 0, KEY_READ, &h));
}

}  // namespace
}  // namespace vlm::reg::test
