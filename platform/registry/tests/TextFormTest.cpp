// The text form: data both ways, and whole keys exported and imported.
#include <algorithm>
#include <iterator>
#include <sstream>

#include "RegistryTest.h"
#include "registry/regpath.h"
#include "registry/regtext.h"

namespace vlm::reg::test {
namespace {

// Each row is checked in both directions, so its text must be the one spelling formatData writes
// and must also parse back to the very same bytes.
TEST(TextDataTest, DataIsWrittenReadablyAndReadBackExactly) {
  struct Case {
    DWORD type;
    // Rows with NUL bytes inside give an explicit length, because a std::string made from a bare
    // literal stops at the first NUL.
    std::string data;
    std::string text;
  } cases[] = {
      {REG_SZ, sz("C:\\VELMORA\\DB"), "\"C:\\VELMORA\\DB\""},
      {REG_SZ, sz("say \"hi\""), "\"say \"\"hi\"\"\""},
      {REG_SZ, sz(""), "\"\""},
      {REG_SZ, sz("line\nbreak"), "hex 6c 69 6e 65 0a 62 72 65 61 6b 00"},
      {REG_SZ, "no terminator", "hex 6e 6f 20 74 65 72 6d 69 6e 61 74 6f 72"},
      {REG_SZ, std::string("in\0ner\0", 7), "hex 69 6e 00 6e 65 72 00"},
      {REG_EXPAND_SZ, sz("%TEMP%\\x"), "\"%TEMP%\\x\""},
      {REG_DWORD, std::string("\x0c\0\0\0", 4), "12"},
      {REG_DWORD, std::string("\xff\xff\xff\xff", 4), "4294967295"},
      {REG_DWORD, std::string("\x01\x02", 2), "hex 01 02"},
      {REG_MULTI_SZ, std::string("a\0b c\0\0", 7), "\"a\" \"b c\""},
      {REG_MULTI_SZ, std::string("\0", 1), ""},
      {REG_MULTI_SZ, std::string("a\0\0b\0\0", 6), "hex 61 00 00 62 00 00"},
      {REG_BINARY, std::string("\x00\x7f\xff", 3), "00 7f ff"},
      {REG_BINARY, std::string(), ""},
      {REG_QWORD, std::string("\x01\0\0\0\0\0\0\0", 8), "hex 01 00 00 00 00 00 00 00"},
  };
  // Strings are quoted only when the data is plain text with a single NUL at its end. A missing
  // NUL, a NUL in the middle or a line break turns the whole value into hex, so no byte is lost. A
  // REG_DWORD that is not 4 bytes long goes the same way: 01 02 becomes "hex 01 02".
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, formatData(c.type, c.data)) << c.text;
    std::string back, error;
    EXPECT_TRUE(parseData(c.type, c.text, back, error)) << c.text << ": " << error;
    EXPECT_EQ(c.data, back) << c.text;
  }
}

TEST(TextDataTest, ReadingAcceptsOtherSpellingsAndRefusesBadData) {
  std::string data, error;
  // Numbers are stored low byte first, so 0x0c becomes 0c 00 00 00.
  EXPECT_TRUE(parseData(REG_DWORD, "0x0c", data, error));
  EXPECT_EQ(std::string("\x0c\0\0\0", 4), data);
  // A negative number wraps to 32 bits: -1 gives the same four bytes as 4294967295.
  EXPECT_TRUE(parseData(REG_DWORD, "-1", data, error));
  EXPECT_EQ(std::string("\xff\xff\xff\xff", 4), data);
  EXPECT_TRUE(parseData(REG_BINARY, "0102ff", data, error));
  EXPECT_EQ(std::string("\x01\x02\xff", 3), data);
  // 4294967296 is one more than 32 bits hold, and "0 1" has half bytes. An empty string inside a
  // multi list is refused because it would read as the end of the list.
  for (auto [type, text] : std::vector<std::pair<DWORD, std::string>>{
           {REG_DWORD, "4294967296"}, {REG_DWORD, "twelve"}, {REG_BINARY, "0 1"}, {REG_BINARY, "zz"},
           {REG_SZ, "unquoted"}, {REG_SZ, "\"open"}, {REG_SZ, "\"a\" \"b\""},
           {REG_MULTI_SZ, "\"a\" \"\""}, {REG_QWORD, "12"}}) {
    EXPECT_FALSE(parseData(type, text, data, error)) << text;
  }
  DWORD type = 0;
  EXPECT_TRUE(parseTypeName("REG_EXPAND_SZ", type));
  EXPECT_EQ(static_cast<DWORD>(REG_EXPAND_SZ), type);
  EXPECT_TRUE(parseTypeName("Dword", type));
  EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
  // There is no short name for REG_QWORD; the text form writes it by number, as "type 11" in
  // kSample.
  EXPECT_FALSE(parseTypeName("qword", type));
}

TEST(KeyPathTest, RootsByFullAndShortNameInAnyCase) {
  KeyPath path;
  ASSERT_TRUE(parseKeyPath("HKEY_CLASSES_ROOT\\Velmora1.0\\Path", path));
  EXPECT_EQ(HKEY_CLASSES_ROOT, path.root);
  EXPECT_EQ("Velmora1.0\\Path", path.subKey);
  // The same KeyPath is used again, so this also shows that a bare root clears the sub-key left by
  // the call before.
  ASSERT_TRUE(parseKeyPath("hklm", path));
  EXPECT_EQ(HKEY_LOCAL_MACHINE, path.root);
  EXPECT_EQ("", path.subKey);
  ASSERT_TRUE(parseKeyPath("HKU\\x", path));
  EXPECT_EQ(HKEY_USERS, path.root);
  EXPECT_FALSE(parseKeyPath("HKEY_NOWHERE\\x", path));
  EXPECT_FALSE(parseKeyPath("Velmora1.0", path));
  EXPECT_EQ("HKEY_CURRENT_USER\\a", keyPathText(HKEY_CURRENT_USER, "a"));
}

using TextFormTest = RegistryTest;

// This must be byte for byte what exportKey writes: full root names, a blank line after each key,
// quotes in names doubled. "_Last" comes after "Messaging" because names compare folded to upper
// case, and '_' (0x5F) is above 'M' (0x4D).
const char kSample[] =
    "[HKEY_CLASSES_ROOT\\Velmora1.0]\n"
    "@ = sz \"Velmora1.0\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\Velmora1.0\\Empty]\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\Velmora1.0\\Messaging]\n"
    "\"Type\" = sz \"0\"\n"
    "\"Mask\" = dword 4294967295\n"
    "\"Quoted \"\"name\"\"\" = multi \"a\" \"b\"\n"
    "\"Bytes\" = binary 01 02\n"
    "\"Odd\" = type 11 hex 01 00 00 00 00 00 00 00\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\Velmora1.0\\Messaging\\Deeper]\n"
    "@ = expand \"%TEMP%\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\Velmora1.0\\_Last]\n"
    "\n";

TEST_F(TextFormTest, ExportThenImportGivesTheSameText) {
  std::istringstream in(kSample);
  std::string error;
  ASSERT_TRUE(importText(in, error)) << error;
  std::ostringstream first;
  ASSERT_EQ(ERROR_SUCCESS, exportKey(HKEY_CLASSES_ROOT, "Velmora1.0", first));
  EXPECT_EQ(kSample, first.str());

  // The second round gets a desktop of its own, so keys left by the first import cannot hide one
  // that the exported text lost.
  vlm::test::TempDesktop other;
  std::istringstream again(first.str());
  ASSERT_TRUE(importText(again, error)) << error;
  std::ostringstream second;
  ASSERT_EQ(ERROR_SUCCESS, exportKey(HKEY_CLASSES_ROOT, "Velmora1.0", second));
  EXPECT_EQ(first.str(), second.str());
}

// The input mixes what import tolerates: a comment, short root names in any case, spaces around a
// value line and a CR before the line end. "Order" has no line of its own, yet it is exported,
// since creating its sub-keys created it. "b" comes before "C" although its raw byte is higher,
// because case is folded; "z" stays before "a" because values keep the order they were set in.
TEST_F(TextFormTest, ExportWritesKeysInNameOrderAndValuesInTheirOrder) {
  std::istringstream in(
      "; written in another order\n"
      "[HKCU\\Order\\b]\n"
      "[hkcu\\Order\\A]\n"
      "\"z\" = sz \"1\"\n"
      "  \"a\" = sz \"2\"  \n"
      "[HKCU\\Order\\C]\r\n");
  std::string error;
  ASSERT_TRUE(importText(in, error)) << error;
  std::ostringstream out;
  ASSERT_EQ(ERROR_SUCCESS, exportKey(HKEY_CURRENT_USER, "Order", out));
  EXPECT_EQ(
      "[HKEY_CURRENT_USER\\Order]\n\n"
      "[HKEY_CURRENT_USER\\Order\\A]\n\"z\" = sz \"1\"\n\"a\" = sz \"2\"\n\n"
      "[HKEY_CURRENT_USER\\Order\\b]\n\n"
      "[HKEY_CURRENT_USER\\Order\\C]\n\n",
      out.str());
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, exportKey(HKEY_CURRENT_USER, "Missing", out));
}

TEST_F(TextFormTest, ImportNamesTheLineOfItsFirstError) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"\"v\" = sz \"x\"\n", "line 1: a value before the first key"},
      {"[HKCU\\k]\n\"v\" = text \"x\"\n", "line 2: unknown type 'text'"},
      {"[HKCU\\k]\n\n\"v\" = dword 1x\n", "line 3: a dword is a number from 0 to 4294967295"},
      {"[HKNOWHERE\\k]\n", "line 1: unknown root key"},
      {"[HKCU\\k\n", "line 1: a key line ends with ']'"},
      {"[HKCU\\a\\\\b]\n", "line 1: cannot create the key (error 161)"},
      {"[HKCU\\k]\nv = sz \"x\"\n", "line 2: not a key, a value or a comment"},
      {"[HKCU\\k]\n\"v\" sz \"x\"\n", "line 2: '=' expected after the value name"},
      {"[HKCU\\k]\n\"v = sz \"x\"\n", "line 2: '=' expected after the value name"},
      {"[HKCU\\k]\n\"v\" = binary 0g\n", "line 2: bad hex bytes"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    std::string error;
    EXPECT_FALSE(importText(in, error)) << c.text;
    EXPECT_EQ(c.error, error) << c.text;
  }
  std::istringstream huge("[HKCU\\k]\n\"v\" = sz \"" + std::string(2 << 20, 'x') + "\"\n");
  std::string error;
  EXPECT_FALSE(importText(huge, error));
  EXPECT_EQ("line 2: line too long", error);
}

// 64 MiB of one line without an end: the reader stops soon after the limit.
class EndlessLine : public std::streambuf {
 public:
  // Counts the bytes offered to the reader, which is how the test sees how far it read.
  size_t handedOut = 0;

 protected:
  // Called when the current chunk is used up. It refills the buffer and answers its first
  // character without consuming it, as streambuf requires. The end after 64 MiB (1024 chunks)
  // keeps a reader without a limit from running forever.
  int_type underflow() override {
    if (handedOut >= (64u << 20)) return traits_type::eof();
    handedOut += sizeof chunk_;
    std::fill(std::begin(chunk_), std::end(chunk_), 'x');
    setg(chunk_, chunk_, chunk_ + sizeof chunk_);
    return traits_type::to_int_type(chunk_[0]);
  }

 private:
  char chunk_[65536];
};

TEST_F(TextFormTest, ALineTooLongIsRefusedWhileItIsRead) {
  EndlessLine endless;
  std::istream in(&endless);
  std::string error;
  EXPECT_FALSE(importText(in, error));
  EXPECT_EQ("line 1: line too long", error);
  // 2 MiB is 32 chunks; a reader that collected the whole line before checking its length would
  // have taken all 64 MiB.
  EXPECT_LE(endless.handedOut, 2u << 20);
}

}  // namespace
}  // namespace vlm::reg::test
