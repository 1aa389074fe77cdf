// CMemFile: growth, seeking, lengths, attached buffers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "afx/afx.h"

namespace {

// Exercises CMemFile over memory it grows itself, over a caller's fixed array, and after Detach
// has given the memory away. The first test is one long chain: each step starts from the position
// and length the step before left, so an added call shifts the later expectations. Failures arrive
// as exception pointers, which the handlers must Delete.
TEST(CMemFile, WriteSeekRead) {
  CMemFile file(16);
  const char text[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  file.Write(text, 36);
  EXPECT_EQ(file.GetLength(), 36u);
  EXPECT_EQ(file.GetPosition(), 36u);
  EXPECT_EQ(file.Seek(-6, CFile::end), 30);
  char buf[40] = {};
  EXPECT_EQ(file.Read(buf, sizeof buf), 6u);
  EXPECT_STREQ(buf, "uvwxyz");
  EXPECT_EQ(file.Read(buf, sizeof buf), 0u);
  file.Seek(10, CFile::begin);
  file.Seek(-5, CFile::current);
  EXPECT_EQ(file.GetPosition(), 5u);

  // Writing past the end leaves zeros in the gap.
  file.Seek(40, CFile::begin);
  file.Write("!", 1);
  EXPECT_EQ(file.GetLength(), 41u);
  file.Seek(36, CFile::begin);
  char gap[5];
  file.Read(gap, 5);
  EXPECT_EQ(std::string(gap, 5), std::string("\0\0\0\0!", 5));

  file.SetLength(3);
  EXPECT_EQ(file.GetLength(), 3u);
  // Reading the gap left the position at 41; cutting the file to 3 bytes pulls it back to the new
  // end.
  EXPECT_EQ(file.GetPosition(), 3u);
  EXPECT_EQ(file.SeekToEnd(), 3u);

  bool badSeek = false;
  try {
    file.Seek(-1, CFile::begin);
  } catch (CFileException* e) {
    badSeek = e->m_cause == CFileException::badSeek;
    e->Delete();
  }
  EXPECT_TRUE(badSeek);
}

TEST(CMemFile, FixedBufferDoesNotGrow) {
  BYTE buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  CMemFile file(buffer, sizeof buffer);
  EXPECT_EQ(file.GetLength(), 8u);  // a fixed buffer holds data to read
  BYTE b[8];
  EXPECT_EQ(file.Read(b, 8), 8u);
  EXPECT_EQ(b[7], 8);
  file.SeekToBegin();
  file.Write("ab", 2);
  EXPECT_EQ(buffer[0], 'a');
  file.SeekToEnd();
  bool full = false;
  try {
    file.Write("x", 1);
  } catch (CMemoryException* e) {
    full = true;
    e->Delete();
  }
  EXPECT_TRUE(full);
  // Gives back the caller's own array, so there is nothing to free.
  EXPECT_EQ(file.Detach(), buffer);
}

TEST(CMemFile, DetachHandsOverTheMemory) {
  CMemFile file;
  file.Write("data", 4);
  BYTE* p = file.Detach();
  EXPECT_EQ(memcmp(p, "data", 4), 0);
  EXPECT_EQ(file.GetLength(), 0u);
  // The memory belongs to the caller after Detach and is released with free, not delete.
  free(p);
  file.Write("more", 4);  // usable again after Detach
  EXPECT_EQ(file.GetLength(), 4u);
  EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CFile)));
}

}  // namespace
