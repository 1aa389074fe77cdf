// A program's language library made with vlm_language_library: it carries
// FLOWCORE's catalogue with the base library's texts beside its own.
#include <gtest/gtest.h>

#include "TextFixture.h"
#include "kernel/winbase.h"
#include "resources/winresrc.h"
#include "testsupport/tempdesktop.h"

namespace {

using namespace postres_test;

TEST(ProgramLanguageLibrary, CarriesTheCatalogueAndItsOwnTexts) {
  vlm::test::TempDesktop desktop;
  // Named by the rule: language, library code, "32".
  HMODULE module = LoadLibraryA((vlm::test::binDir() + "/USQZ32.DLL").c_str());
  ASSERT_NE(module, nullptr) << GetLastError();

  Texts expected;
  for (const auto& [id, text] : readFixture("postres_texts.txt"))
    if (inCatalogueRange(id)) expected.emplace(id, text);
  expected.merge(readFixture("written_texts.txt"));
  expected.emplace(20000, "A text of the program's own");
  expectSameTexts(allTexts(module), expected);

  // The string loader is the base library's alone.
  EXPECT_EQ(GetProcAddress(module, "XESTR_LoadString"), nullptr);
  FreeLibrary(module);
}

}  // namespace
