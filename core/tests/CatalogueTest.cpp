// FLOWCORE's texts read from the real base language library (USFC32): the
// catalogue through KvXebaseStr, and every error code and class the
// exceptions name.
#include <memory>
#include <set>
#include <string>

#include "CoreTest.h"
#include "kernel/winbase.h"
#include "xebase/foundation/KvException.h"
#include "xebase/foundation/KvException32.h"
#include "xebase/foundation/KvXebaseStr.h"
#include "xeglobal/Errreg.h"

// Compares catalogue strings with fixed expected texts, then checks that exceptions build their
// messages from the same source. The first test looks strings up by number; the second runs
// through lists of codes and class ids and uses sets to show that no two share a text; the last
// reads the finished strings of real exceptions. The class adds nothing to its base fixture, and
// the tests pass no state to one another.
class CatalogueTest : public LanguageLibraryTest {};

TEST_F(CatalogueTest, KvXebaseStrReadsTheCatalogue) {
  struct Case {
    UINT id;
    const char* text;
  } cases[] = {
      {8001, "<Untitled>"},  {8025, "::ODMAWF\\Korvane\\"}, {8901, "on"},
      {10002, "%x %X"},      {10059, " -s"},                {10400, "Missing attachment - %s."},
      {18551, "The document's temporary file is open."},    {18604, "Velmora1.0"},
      {18605, "Meridane1.0"}, {11754, "roles"},             {11728, ".loc"},
      {11764, "Originator"},
  };
  for (const Case& c : cases) {
    // This form of getString hands over a new string that the caller must delete; the other form,
    // used below, fills a string the caller already has.
    std::unique_ptr<CString> text(KvXebaseStr::getString(c.id));
    EXPECT_EQ(*text, c.text) << "string " << c.id;
    EXPECT_TRUE(KvXebaseStr::isStrEqual(c.text, c.id)) << "string " << c.id;
  }
  // Starts with text in it, so a call that left the string untouched would fail the check.
  CString none = "left over";
  KvXebaseStr::getString(none, 8024);
  EXPECT_EQ(none, "");
}

TEST_F(CatalogueTest, EveryErrorCodeAndClassHasItsOwnText) {
  std::vector<LONG> codes = {1010};
  for (LONG c = 5701; c <= 5721; ++c) codes.push_back(c);
  for (LONG c = 5800; c <= 5813; ++c) codes.push_back(c);
  codes.push_back(5817);
  for (LONG c = 5825; c <= 5832; ++c) codes.push_back(c);
  for (LONG c = 6001; c <= 6017; ++c) codes.push_back(c);
  std::set<std::string> messages;
  for (LONG code : codes) {
    KvException e(FALSE, code);
    CString text = e.getErrorString();
    EXPECT_EQ(text.Find("Cannot load"), -1) << text;
    messages.insert(static_cast<const char*>(text));
  }
  // The lists hold 1 + 21 + 14 + 1 + 8 + 17 = 62 distinct codes, so two codes with the same text
  // would leave fewer than 62 messages in the set.
  EXPECT_EQ(messages.size(), codes.size()) << "each code reads as itself";

  std::set<std::string> classes;
  std::vector<BYTE> ids = {151, 152, 153, 154, 155, 156, 157, 158, 159, 201, 202, 203, 204, 205};
  for (BYTE id : ids) {
    KvGenericException e;
    e.setErrorClassID(id);
    CString text = e.getErrorClass();
    EXPECT_EQ(text.Find("Korvane Exception class"), -1) << text;
    classes.insert(static_cast<const char*>(text));
  }
  EXPECT_EQ(classes.size(), ids.size());
}

TEST_F(CatalogueTest, ThrownExceptionsCarryTheirTexts) {
  try {
    throwRegistryError(5, __LINE__, __FILE__);
    ADD_FAILURE() << "nothing thrown";
  } catch (CException* e) {
    KvException* kv = static_cast<KvException*>(e);
    // The second number is the class id and the third the error code, both from the ranges above:
    // 202 and 6009 here, 153 and 5817 for the file exception below.
    EXPECT_EQ(kv->getErrorString(), "<217, 202, 6009> - Access to the registry key is denied.\n");
    EXPECT_EQ(kv->getErrorClass(), "Registry exception\n");
  }

  CFileException endOfFile(CFileException::endOfFile);
  KvGenericException wrapper;
  wrapper = &endOfFile;
  EXPECT_EQ(wrapper.getErrorString(),
            "<217, 153, 5817> - The end of the file was reached unexpectedly.\n");
  EXPECT_EQ(wrapper.getErrorClass(), "File exception\n");

  KvOdmaException odma;
  try {
    odma.throwError("Odmadll", 7, 18503, TRUE, nullptr);
  } catch (KvOdmaException& caught) {
    EXPECT_EQ(caught.getErrorString(), "The ODMA DMS is not registered. |  ODMA exception\n");
  }
}
