// The file dialogs' names and filters, apart from any window.
#include <gtest/gtest.h>

#include "FileNames.h"

namespace {

using namespace vlm::commdlg;

TEST(FileNames, FiltersAreReadPairByPairWithinBounds) {
  // The literal's own NUL follows the one written at its end, and the two together end the list.
  // The blank after the semicolon does not become part of the second pattern.
  auto f = parseFilters("Text (*.txt)\0*.txt; *.log\0All\0*.*\0");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].description, "Text (*.txt)");
  EXPECT_EQ(f[0].patterns, (std::vector<std::string>{"*.txt", "*.log"}));
  EXPECT_EQ(f[1].patterns, std::vector<std::string>{"*.*"});
  // A description with no patterns after it makes no pair and is dropped.
  EXPECT_EQ(parseFilters("Lonely description\0").size(), 0u);
  EXPECT_TRUE(parseFilters(nullptr).empty());

  EXPECT_TRUE(matchesAny({"*.TXT"}, "notes.txt"));
  // As in DOS, *.* also takes names without a dot.
  EXPECT_TRUE(matchesAny({"*.*"}, "README"));
  EXPECT_FALSE(matchesAny({"*.txt", "*.log"}, "picture.bmp"));
}

TEST(FileNames, TypedNamesAndTheirValidity) {
  EXPECT_EQ(typedNames("  report.txt ", false), std::vector<std::string>{"report.txt"});
  EXPECT_EQ(typedNames("\"a b.txt\"", false), std::vector<std::string>{"a b.txt"});
  EXPECT_EQ(typedNames("\"a.txt\" \"b c.txt\"", true), (std::vector<std::string>{"a.txt", "b c.txt"}));
  // Without quotes the blank belongs to the name, even where several names are allowed.
  EXPECT_EQ(typedNames("plain name.txt", true), std::vector<std::string>{"plain name.txt"});
  EXPECT_TRUE(typedNames("   ", false).empty());
  EXPECT_EQ(namesText({"a.txt", "b.txt"}), "\"a.txt\" \"b.txt\"");

  for (const char* bad : {"", "a<b", "a|b", "what?", "ab:c", "tab\there"}) EXPECT_FALSE(validPathName(bad)) << bad;
  for (const char* good : {"a.txt", "C:\\docs\\a b.txt", "..\\up"}) EXPECT_TRUE(validPathName(good)) << good;
}

TEST(FileNames, PathsAreTakenApartJoinedAndNormalised) {
  EXPECT_EQ(joinPath("C:\\docs\\", "a.txt"), "C:\\docs\\a.txt");
  // A second path with its own drive replaces the folder.
  EXPECT_EQ(joinPath("C:\\docs\\", "Z:\\tmp\\b"), "Z:\\tmp\\b");
  EXPECT_EQ(folderOf("C:\\docs\\a.txt"), "C:\\docs\\");
  EXPECT_EQ(nameOf("C:\\docs\\a.txt"), "a.txt");
  EXPECT_EQ(parentOf("C:\\docs\\old\\"), "C:\\docs\\");
  EXPECT_EQ(parentOf("C:\\"), "C:\\");
  EXPECT_EQ(normalise("C:\\docs\\old\\..\\.\\new\\"), "C:\\docs\\new\\");
  // A ".." at the root stays at the root.
  EXPECT_EQ(normalise("C:\\..\\..\\x"), "C:\\x");
  // The last dot counts: it is at 3, so the extension begins at 4. 0 means there is none.
  EXPECT_EQ(extensionOffset("a.b.txt"), 4u);
  EXPECT_EQ(extensionOffset("README"), 0u);
}

TEST(FileNames, TheAnswerIsLaidOutAsTheCallerReadsIt) {
  Chosen one = layOut("C:\\docs\\", {"a.txt"});
  // The length is given because the text would otherwise end at its first NUL: 13 characters and a
  // NUL make 14.
  EXPECT_EQ(one.buffer, std::string("C:\\docs\\a.txt\0", 14));
  EXPECT_EQ(one.fileOffset, 8);
  EXPECT_EQ(one.extensionOffset, 10);
  Chosen two = layOut("C:\\docs\\", {"a.txt", "b"});
  // With several names the folder loses its last backslash and becomes a string of its own.
  EXPECT_EQ(two.buffer, std::string("C:\\docs\0a.txt\0b\0\0", 17));
  EXPECT_EQ(two.fileOffset, 8);
  Chosen root = layOut("C:\\", {"a", "b"});
  // The root keeps its backslash, since C: alone would not name the root folder.
  EXPECT_EQ(root.buffer, std::string("C:\\\0a\0b\0\0", 9));
}

}  // namespace
