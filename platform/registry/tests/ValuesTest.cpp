// Values: types, the default value, buffers, names in any case, enumeration.
#include <cstring>

#include "RegistryTest.h"

namespace vlm::reg::test {
namespace {

using ValuesTest = RegistryTest;

TEST_F(ValuesTest, EachTypeReadsBackAsWritten) {
  HKEY h = create("Typed");
  // The expected bytes are taken from the variable itself, so the row holds in whatever byte order
  // the machine uses.
  const DWORD number = 0xFFFFFFFFu;
  struct Case {
    const char* name;
    DWORD type;
    std::string data;
  } cases[] = {
      {"text", REG_SZ, sz("C:\\VELMORA\\DB")},
      {"expand", REG_EXPAND_SZ, sz("%TEMP%\\x")},
      {"bytes", REG_BINARY, std::string("\x00\x01\xff", 3)},
      {"empty", REG_BINARY, std::string()},
      {"number", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), 4)},
      {"list", REG_MULTI_SZ, std::string("a\0bc\0\0", 6)},
      {"other", REG_QWORD, std::string("12345678", 8)},
  };
  // All values are written before the first is read, so one that overwrote another would be
  // noticed.
  for (const Case& c : cases) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(h, c.name, 0, c.type,
                                            reinterpret_cast<const BYTE*>(c.data.data()),
                                            static_cast<DWORD>(c.data.size())));
  }
  for (const Case& c : cases) {
    DWORD type = 0;
    EXPECT_EQ(c.data, read(h, c.name, &type)) << c.name;
    EXPECT_EQ(c.type, type) << c.name;
  }
}

TEST_F(ValuesTest, StringsAreAlwaysStoredTerminated) {
  HKEY h = create("Terminated");
  // A caller that counts the text without its NUL still gets a terminated string back.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(h, "short", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3));
  // Three bytes went in and four come back: the missing NUL was added when the value was stored.
  EXPECT_EQ(sz("abc"), read(h, "short"));
  // A null pointer is accepted together with a size of 0 and is stored as the empty string, a
  // single NUL.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(h, "none", 0, REG_SZ, nullptr, 0));
  EXPECT_EQ(sz(""), read(h, "none"));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(h, "list", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>("a\0b"), 3));
  // Two NULs are added here, one to end "b" and one to close the list, so 3 bytes become 5.
  EXPECT_EQ(std::string("a\0b\0\0", 5), read(h, "list"));
  // Binary data is kept byte for byte.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(h, "raw", 0, REG_BINARY, reinterpret_cast<const BYTE*>("abc"), 3));
  EXPECT_EQ("abc", read(h, "raw"));
  // A null pointer with a size above 0 promises data that is not there and is refused.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExA(h, "x", 0, REG_BINARY, nullptr, 4));
}

// The settings code tells "key cannot be opened" (its default applies) from
// "key has no readable value" (its value stays): both must answer 2 where they do.
TEST_F(ValuesTest, ACreatedKeyHasNoDefaultValueUntilOneIsSet) {
  HKEY h = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CLASSES_ROOT, "Velmora1.0\\Path\\DB", 0, KEY_READ, &h));
  h = create("Velmora1.0\\Path\\DB");
  // "error 2" is how read() reports ERROR_FILE_NOT_FOUND. NULL and "" both name the default value,
  // so they must answer alike.
  EXPECT_EQ("error 2", read(h, nullptr));
  EXPECT_EQ("error 2", read(h, ""));

  // RegQueryValueA answers an empty string for it, as the original does.
  char buffer[64] = "unchanged";
  LONG size = sizeof buffer;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Path\\DB", buffer, &size));
  EXPECT_STREQ("", buffer);
  // Sizes of text data count the NUL, so even an empty string has size 1.
  EXPECT_EQ(1, size);

  // The size passed is 0 and the whole text is stored all the same: RegSetValueA goes by the
  // text's own length.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Path\\DB", REG_SZ, "C:\\VELMORA\\DB", 0));
  DWORD type = 0;
  EXPECT_EQ(sz("C:\\VELMORA\\DB"), read(h, nullptr, &type));
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  // The call before stored its result in size, so the buffer's size has to be set again before
  // each call.
  size = sizeof buffer;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueA(h, nullptr, buffer, &size));
  EXPECT_STREQ("C:\\VELMORA\\DB", buffer);
  // The path has 13 characters, and its NUL makes 14.
  EXPECT_EQ(14, size);
  // The size alone, then a buffer one byte short.
  size = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueA(HKEY_CLASSES_ROOT, "velmora1.0\\path\\db", nullptr, &size));
  EXPECT_EQ(14, size);
  // 13 bytes would hold the characters but not the NUL, which counts as too short.
  size = 13;
  EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Path\\DB", buffer, &size));
  EXPECT_EQ(14, size);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Nothing", buffer, &size));
  // RegSetValueA creates the key on the way and takes text only.
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Language", REG_SZ, "US", 99));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Language", REG_DWORD, "1", 1));

  HKEY numbers = create("Numbers");
  DWORD one = 1;
  RegSetValueExA(numbers, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  size = sizeof buffer;
  // A default value that is a number is refused; its bytes are not handed out as text.
  EXPECT_EQ(ERROR_INVALID_DATA, RegQueryValueA(numbers, "", buffer, &size));
}

TEST_F(ValuesTest, AShortBufferAnswersMoreDataAndTheSizeAndStaysUntouched) {
  HKEY h = create("Sizes");
  setString(h, "v", "0123456789");
  BYTE buffer[32];
  // The fill makes a partial write visible: buffer[0] must still be '#' after the refused call.
  std::memset(buffer, '#', sizeof buffer);
  DWORD size = 5, type = 0;
  // Ten digits and a NUL need 11 bytes and only 5 are offered. The type and the needed size are
  // stored even though the call fails.
  EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExA(h, "v", nullptr, &type, buffer, &size));
  EXPECT_EQ(11u, size);
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  EXPECT_EQ('#', buffer[0]);
  size = 0;
  // Without a data pointer the call only asks for the size, so a size of 0 on entry is no error.
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(h, "v", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(11u, size);
  size = 11;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(h, "v", nullptr, nullptr, buffer, &size));
  EXPECT_STREQ("0123456789", reinterpret_cast<char*>(buffer));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegQueryValueExA(h, "v", nullptr, nullptr, buffer, nullptr));
  // With every output left out, the call still tells whether the value exists.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExA(h, "w", nullptr, nullptr, nullptr, nullptr));
}

TEST_F(ValuesTest, NamesMatchInAnyCaseAndKeepTheirFirstCaseAndPlace) {
  HKEY h = create("Named");
  setString(h, "First", "1");
  setString(h, "Second", "2");
  // Replaces the data of "First" and adds no third value; the enumeration below still finds it at
  // index 0 under the spelling it was created with.
  setString(h, "FIRST", "one");
  EXPECT_EQ(sz("one"), read(h, "first"));
  char name[16];
  DWORD length = sizeof name;
  ASSERT_EQ(ERROR_SUCCESS, RegEnumValueA(h, 0, name, &length, nullptr, nullptr, nullptr, nullptr));
  EXPECT_STREQ("First", name);
  // A name's length leaves out the NUL, unlike the size of text data.
  EXPECT_EQ(5u, length);
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueA(h, "fIrSt"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueA(h, "first"));
  EXPECT_EQ("error 2", read(h, "First"));
  // A tab is a control character, and names holding one are refused because the text form could
  // not write them.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExA(h, "tab\tname", 0, REG_SZ, nullptr, 0));
}

TEST_F(ValuesTest, ValuesEnumerateInTheOrderTheyWereFirstSet) {
  HKEY h = create("Ordered");
  // Each value holds its own name as data, so the loop can check that name and data belong to the
  // same entry. The default value takes its place in the order like the others.
  for (const char* name : {"zeta", "", "Alpha", "mid"}) setString(h, name, name);
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[16];
    BYTE data[16];
    // Both sizes are overwritten by the call, so they are set afresh for each index.
    DWORD length = sizeof name, size = sizeof data, type = 0;
    LONG r = RegEnumValueA(h, i, name, &length, nullptr, &type, data, &size);
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(ERROR_SUCCESS, r);
    EXPECT_EQ(std::string(name), std::string(reinterpret_cast<char*>(data)));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    names.push_back(name);
  }
  EXPECT_EQ((std::vector<std::string>{"zeta", "", "Alpha", "mid"}), names);

  char name[4];
  DWORD length = sizeof name;
  // "Alpha" needs 6 bytes with its NUL and 4 are offered. The length answered is 5, so a caller
  // has to add one for the NUL before trying again.
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueA(h, 2, name, &length, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(5u, length);
  BYTE data[2];
  DWORD size = sizeof data;
  length = 8;
  char longer[8];
  // Now the name fits and the data does not: the answer is the same code, with 6 in size, this
  // time counting the NUL.
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueA(h, 2, longer, &length, nullptr, nullptr, data, &size));
  EXPECT_EQ(6u, size);
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegEnumValueA(h, 0, nullptr, &length, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace vlm::reg::test
