// CString: construction, editing, searching, comparison, formatting and the
// buffer protocol.
#include <gtest/gtest.h>

#include <string>

#include "afx/afx.h"

namespace {

// Each form of construction, assignment and concatenation is checked by the text it leaves, with
// the odd inputs (null, empty, self) among them.
TEST(CString, ConstructionAndAssignment) {
  EXPECT_TRUE(CString().IsEmpty());
  // A null pointer is taken as an empty string.
  EXPECT_EQ(CString(static_cast<LPCSTR>(nullptr)).GetLength(), 0);
  EXPECT_EQ(CString('x', 3), "xxx");
  EXPECT_EQ(CString("abcdef", 3), "abc");
  CString s = "text";
  CString t = s;
  t.SetAt(0, 'n');
  EXPECT_EQ(s, "text");  // copies are independent
  EXPECT_EQ(t, "next");
  s = 'c';
  EXPECT_EQ(s, "c");
  CString& same = s;
  s = same;  // self-assignment
  EXPECT_EQ(s, "c");
  s += "at";
  s += 's';
  s += CString("!");
  EXPECT_EQ(s, "cats!");
  EXPECT_EQ(CString("a") + "b" + 'c' + CString("d"), "abcd");
  EXPECT_EQ("x" + CString("y"), "xy");
  EXPECT_EQ('x' + CString("y"), "xy");
  s.Empty();
  EXPECT_STREQ(static_cast<LPCTSTR>(s), "");
  // An index equal to the length is allowed here and reads the terminator.
  EXPECT_EQ(s.GetAt(0), '\0');
}

TEST(CString, SubstringsAndSearch) {
  CString s = "Hello, World";
  EXPECT_EQ(s.Mid(7), "World");
  EXPECT_EQ(s.Mid(7, 2), "Wo");
  // A start past the end gives an empty string, and a negative start counts as 0, so Mid(-3, 2)
  // takes the first two characters.
  EXPECT_EQ(s.Mid(20), "");
  EXPECT_EQ(s.Mid(-3, 2), "He");
  EXPECT_EQ(s.Left(5), "Hello");
  EXPECT_EQ(s.Left(50), s);
  EXPECT_EQ(s.Right(5), "World");
  // The argument is a set of characters, not a text to match: the run H, e, l, l ends at the first
  // 'o'.
  EXPECT_EQ(s.SpanIncluding("leH"), "Hell");
  EXPECT_EQ(s.SpanExcluding(",!"), "Hello");
  EXPECT_EQ(s.Find('o'), 4);
  EXPECT_EQ(s.Find('o', 5), 8);
  EXPECT_EQ(s.Find('z'), -1);
  EXPECT_EQ(s.Find("World"), 7);
  // The search begins at index 4, but the result still counts from the start of the string: 'l'
  // stands at 2, 3 and 10.
  EXPECT_EQ(s.Find("l", 4), 10);
  EXPECT_EQ(s.Find("o", 100), -1);
  EXPECT_EQ(s.ReverseFind('o'), 8);
  // The earliest place in the string wins, whatever the order of the set: ',' at 5 comes before
  // 'W' at 7.
  EXPECT_EQ(s.FindOneOf(",W"), 5);
  EXPECT_EQ(s.FindOneOf("xyz"), -1);
  EXPECT_EQ(s[1], 'e');
}

TEST(CString, Editing) {
  CString s = "a-b-c";
  EXPECT_EQ(s.Replace('-', '+'), 2);
  EXPECT_EQ(s, "a+b+c");
  EXPECT_EQ(s.Replace("+", "--"), 2);
  EXPECT_EQ(s, "a--b--c");
  EXPECT_EQ(s.Replace("--", ""), 2);
  EXPECT_EQ(s, "abc");
  // An empty search text matches nothing, so the string stays as it is and the count is 0.
  EXPECT_EQ(s.Replace("", "x"), 0);
  EXPECT_EQ(s.Insert(1, "XY"), 5);
  EXPECT_EQ(s, "aXYbc");
  // An index past the end is cut back to the length, so this appends; the result is the new
  // length, 5 + 1.
  EXPECT_EQ(s.Insert(99, '!'), 6);
  EXPECT_EQ(s, "aXYbc!");
  EXPECT_EQ(s.Delete(1, 2), 4);
  EXPECT_EQ(s, "abc!");
  // The count is cut to what is left: only the '!' at index 3 goes, leaving 3 characters.
  EXPECT_EQ(s.Delete(3, 10), 3);
  EXPECT_EQ(s.Remove('b'), 1);
  EXPECT_EQ(s, "ac");
  s.MakeReverse();
  EXPECT_EQ(s, "ca");

  CString mixed = "MiXed \xC3\xA9";
  mixed.MakeUpper();
  EXPECT_EQ(mixed, "MIXED \xC3\xA9");  // ASCII only
  mixed.MakeLower();
  EXPECT_EQ(mixed, "mixed \xC3\xA9");

  CString t = " \t text \r\n";
  t.TrimLeft();
  t.TrimRight();
  EXPECT_EQ(t, "text");
  // Trimming stops at the first character outside the set. The right side loses 'x' and 'y' and
  // stops at 't', so the 'x' inside the word stays.
  t = "xxtextyx";
  t.TrimLeft('x');
  t.TrimRight("xy");
  EXPECT_EQ(t, "text");
  t = "..a..";
  t.TrimLeft(".");
  t.TrimRight('.');
  EXPECT_EQ(t, "a");
}

TEST(CString, Comparisons) {
  CString s = "abc";
  EXPECT_EQ(s.Compare("abc"), 0);
  EXPECT_LT(s.Compare("abd"), 0);
  // A string sorts after its own prefix.
  EXPECT_GT(s.Compare("ab"), 0);
  EXPECT_EQ(s.CompareNoCase("ABC"), 0);
  EXPECT_LT(s.CompareNoCase("ABD"), 0);
  EXPECT_NE(CString("\xC3\xA9").CompareNoCase("\xC3\x89"), 0);  // no folding beyond ASCII
  EXPECT_LT(s.Collate("b"), 0);
  EXPECT_TRUE(s == "abc");
  EXPECT_TRUE("abc" == s);
  EXPECT_TRUE(s != CString("abd"));
  EXPECT_TRUE(s < "abd");
  EXPECT_TRUE("abd" > s);
  EXPECT_TRUE(s <= CString("abc"));
  EXPECT_TRUE(s >= "abc");
}

TEST(CString, FormatHasNoLengthLimit) {
  CString s;
  // %05.1f pads to five characters, the point included: 3.14159 rounds to 3.1 and becomes 003.1.
  s.Format("%s=%d (%05.1f)", "n", 42, 3.14159);
  EXPECT_EQ(s, "n=42 (003.1)");
  std::string big(100000, 'x');
  s.Format("[%s]", big.c_str());
  EXPECT_EQ(s.GetLength(), 100002);
  s.Format("%s", "");
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, BufferProtocol) {
  CString s = "abc";
  // The text may be written through the pointer until ReleaseBuffer, which without an argument
  // finds the new length by looking for the terminator. That is why p[10] has to be set by hand.
  char* p = s.GetBuffer(10);
  memcpy(p, "longer tex", 10);  // room for 10 characters and the terminator
  p[10] = '\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s, "longer tex");
  EXPECT_EQ(s.GetLength(), 10);

  // Asking for 0 keeps the present text. The terminator put at index 3 then cuts "longer tex" to
  // "lon" on release.
  p = s.GetBuffer(0);
  p[3] = '\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_EQ(s, "lon");

  // Here the length is 5 at once, before any release. ReleaseBuffer(2) then sets the length it is
  // given instead of looking for a terminator.
  p = s.GetBufferSetLength(5);
  memcpy(p, "12345", 5);
  EXPECT_EQ(s.GetLength(), 5);
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, "12");

  CString empty;
  p = empty.GetBuffer(0);
  EXPECT_EQ(*p, '\0');
  empty.ReleaseBuffer();
  EXPECT_TRUE(empty.IsEmpty());

  CString locked = "lock";
  EXPECT_STREQ(locked.LockBuffer(), "lock");
  locked.UnlockBuffer();
  locked.FreeExtra();
  EXPECT_EQ(locked, "lock");
}

// A std::string gets the same appends and serves as the model to compare with.
TEST(CString, GrowingByAppendStaysCorrect) {
  CString s;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    char c = static_cast<char>('a' + i % 26);
    s += c;
    expected += c;
    // True at i = 6, 13, 20 and so on. At i = 6 the text "abcdefg" gains "efg".
    if (i % 7 == 6) {
      s += s.Right(3);  // appending part of itself
      expected += expected.substr(expected.size() - 3);
    }
  }
  EXPECT_EQ(std::string(static_cast<LPCTSTR>(s)), expected);
}

}  // namespace
