// Document ids: the hex buffer, the text, byte and archived forms of an id,
// and the ODMA id's own text and state.
#include <memory>

#include "PeopleTest.h"
#include "odma/KvOdmaDocId.h"
#include "xebase/foundation/KvHexBuffer.h"

namespace {

// A document id of a given type, as a derived id would make one.
class PlainDocId : public KvDocId {
 public:
  // Passes the type through unchanged, so a test can make ids of a type other than ODMA.
  PlainDocId(KVLOCTYPE type, const CString& text) : KvDocId(type, text) {}
};

// Gives the length in hex, at least two digits, followed by the bytes in hex: "1" becomes "0131".
// An empty text gives an empty result, not "00".
std::string counted(const std::string& text) {
  return std::string(KvHexBuffer::countedHex(CString(text.c_str())));
}

}  // namespace

// Reading hex is lenient: a character that is no digit counts as 0, so "4g" gives 0x40, and an odd
// last digit is dropped, so "414" gives one byte and "7" none.
TEST(KvHexBuffer, DigitsBytesAndCounts) {
  struct Case {
    const char* hex;
    std::string bytes;
  } cases[] = {{"6162", "ab"}, {"4g", "\x40"}, {"414", "\x41"}, {"aB", "\xAB"}, {"", ""}, {"7", ""}};
  for (const Case& c : cases) {
    KvHexBuffer buffer(c.hex);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.getData()), buffer.getLength()), c.bytes)
        << c.hex;
  }
  const BYTE high[] = {0xE9, 0x00, 0x7F};
  EXPECT_EQ(std::string(KvHexBuffer(high, 3).toHex()), "E9007F");
  BYTE* copy = nullptr;
  // Starts at 9 so that the 0 checked below must have been written by copyOut.
  DWORD length = 9;
  KvHexBuffer().copyOut(&copy, &length);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(length, 0u);
  // The buffer is a temporary that is gone after this statement, so the bytes must be a copy of
  // their own, which the caller frees with delete[].
  KvHexBuffer(high, 3).copyOut(&copy, &length);
  ASSERT_EQ(length, 3u);
  EXPECT_EQ(copy[0], 0xE9);
  delete[] copy;

  EXPECT_EQ(counted("abc"), "03616263");
  EXPECT_EQ(counted(""), "");
  // 300 is 0x12c: the count grows to a third digit when two are not enough, and its letters are
  // lower case, unlike those of toHex.
  EXPECT_EQ(counted(std::string(300, 'x')).substr(0, 3), "12c");
}

using DocIdTest = PeopleTest;

// An id is turned into text and bytes and back. Whatever type the text names, newFromString makes
// a KvOdmaDocId here, so the original class is not restored.
TEST_F(DocIdTest, TextAndByteForms) {
  PlainDocId id(KVLOC_FILESYS, "ab");
  EXPECT_EQ(std::string(id.toString()), "<FileSys:6162>");
  std::unique_ptr<KvDocId> back(KvDocId::newFromString("<FileSys:6162>"));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsKindOf(RUNTIME_CLASS(KvOdmaDocId)));
  EXPECT_EQ(std::string(back->getDocString()), "ab");
  EXPECT_EQ(std::string(static_cast<KvOdmaDocId*>(back.get())->getOdmDocIdStr()), "ab");

  // An unknown type name, and a text without the brackets.
  back.reset(KvDocId::newFromString("<Paper:41>"));
  EXPECT_EQ(std::string(back->getDocString()), "A");
  back.reset(KvDocId::newFromString("::ODMA\\TollanDM\\7"));
  EXPECT_EQ(std::string(back->getDocString()), "::ODMA\\TollanDM\\7");

  BYTE* bytes = nullptr;
  DWORD size = 0;
  id.toBytes(&bytes, &size);
  // The text and the type name each end with a zero byte: "ab" takes 3 bytes and "FileSys" 8,
  // together 11.
  ASSERT_EQ(size, 2u + 7u + 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), std::string("ab\0FileSys\0", 11));
  back.reset(KvDocId::newFromBytes(bytes, size));
  EXPECT_EQ(std::string(back->getDocString()), "ab");
  delete[] bytes;
  EXPECT_EQ(KvDocId::newFromBytes(nullptr, 0), nullptr);
  const BYTE unterminated[] = {'x', 'y'};
  // Reading is more tolerant than checking: bytes without terminators still give "xy", although
  // bytesAreOk rejects them.
  back.reset(KvDocId::newFromBytes(unterminated, 2));
  EXPECT_EQ(std::string(back->getDocString()), "xy");
  EXPECT_FALSE(KvDocId::bytesAreOk(unterminated, 2));
  EXPECT_FALSE(KvDocId::stringIsOk("x"));
}

TEST_F(DocIdTest, OdmaIdTexts) {
  struct Case {
    const char* text;
    bool odma;
    const char* dms;
  } cases[] = {
      {"::ODMA\\TollanDM\\1234", true, "TollanDM"},
      {"::ODMA\\ab", false, ""},  // nine characters in all
      {"::ODMA\\\\TollanDM\\1", false, ""},
      {"::ODMA\\QULPOST\\x", true, "QULPOST"},
      {"C:\\docs\\a.doc", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KvOdmaDocId::isOdmaId(c.text) != FALSE, c.odma) << c.text;
    EXPECT_EQ(std::string(KvOdmaDocId::getDMS(c.text)), c.dms) << c.text;
  }
  KvOdmaDocId stored(CString("::ODMA\\TollanDM\\doc1"));
  // Made from a text alone, the id gets mode 1 when the text ends in 1 and mode 0 when it ends in
  // A; the text itself keeps its last character.
  EXPECT_EQ(stored.getMode(), 1u);
  EXPECT_EQ(std::string(stored.getOdmDocIdStr()), "::ODMA\\TollanDM\\doc1");
  EXPECT_EQ(KvOdmaDocId(CString("::ODMA\\TollanDM\\docA")).getMode(), 0u);
  EXPECT_FALSE(stored.isOpen());

  // Copies and comparisons rebuild the generic form; they never grow it.
  KvOdmaDocId id("::ODMA\\TollanDM\\9", ODM_MODIFYMODE, "C:\\w\\9.doc");
  KvOdmaDocId first(id);
  KvOdmaDocId second(first);
  second = first;
  EXPECT_TRUE(first == second);
  EXPECT_TRUE(static_cast<KvDocId&>(first) == static_cast<KvDocId&>(second));
  // Repeated on purpose: if a comparison appended to the generic form, a second one would make it
  // longer than the text expected below.
  EXPECT_TRUE(static_cast<KvDocId&>(first) == static_cast<KvDocId&>(second));
  // The generic form joins the counted id, mode and path, in that order.
  std::string generic = counted("::ODMA\\TollanDM\\9") + counted("1") + counted("C:\\w\\9.doc");
  EXPECT_EQ(std::string(first.getDocString()), generic);
  EXPECT_EQ(std::string(second.getDocString()), generic);
  EXPECT_EQ(std::string(first.toString()), "::ODMA\\TollanDM\\9");
  EXPECT_EQ(std::string(first.getDocumentPath()), "C:\\w\\9.doc");
  // The mode takes part in the comparison, so the same document opened for viewing is a different
  // id.
  second.setMode(ODM_VIEWMODE);
  EXPECT_FALSE(first == second);
  EXPECT_EQ(first.clone(), nullptr);
}

TEST_F(DocIdTest, ArchivedOdmaIdKeepsItsFieldsAndTheLastGenericForm) {
  KvOdmaDocId id("::ODMA\\TollanDM\\9", ODM_VIEWMODE, "C:\\v.doc");
  std::string generic = counted("::ODMA\\TollanDM\\9") + counted("2") + counted("C:\\v.doc");
  KvDocId& base = id;
  (void)(base == base);  // builds the generic form
  // Each class level writes its own version before its fields, base class first. The generic form
  // belongs to KvDocId and so precedes the ODMA fields it was built from.
  std::string expected = ArchiveBytes()
                             .newClass(1, "KvOdmaDocId")
                             .version(1)  // KvBaseId
                             .version(1)  // KvDocId
                             .str(generic)
                             .u32(KVLOC_ODMA)
                             .version(1)  // KvOdmaDocId
                             .str("::ODMA\\TollanDM\\9")
                             .str("C:\\v.doc")
                             .u32(ODM_VIEWMODE)
                             .u32(0)
                             .str();
  EXPECT_EQ(hexOf(storeObject(&id)), hexOf(expected));
  auto loaded = loadObject<KvOdmaDocId>(expected);
  EXPECT_TRUE(*loaded == id);
  EXPECT_EQ(hexOf(storeObject(loaded.get())), hexOf(expected));

  // A plain id of the base class reads back as what it is.
  PlainDocId plain(KVLOC_FILESYS, "ab");
  // The record names KvDocId although the object is a PlainDocId, which declares no runtime class
  // of its own; loading therefore gives the base class.
  std::string plainRecord = ArchiveBytes().newClass(1, "KvDocId").version(1).version(1).str("ab").u32(1).str();
  EXPECT_EQ(hexOf(storeObject(&plain)), hexOf(plainRecord));
  auto plainBack = loadObject<KvDocId>(plainRecord);
  EXPECT_EQ(plainBack->getLocType(), KVLOC_FILESYS);
}
