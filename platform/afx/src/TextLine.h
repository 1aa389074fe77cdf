// Reading a text line byte by byte, shared by CArchive and CStdioFile.
// getByte(char&) answers false at the end of the data.
#pragma once

#include <string>

#include "afx/afxstr.h"

namespace vlm::afx {

// One line without its end ("\n" or "\r\n"); FALSE when the data had ended.
template <class GetByte>
BOOL ReadTextLine(CString& rString, GetByte getByte) {
  std::string line;
  bool bAny = false;
  char ch;
  while (getByte(ch)) {
    bAny = true;
    if (ch == '\n') break;
    line += ch;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  rString = CString(line.data(), static_cast<int>(line.size()));
  return bAny ? TRUE : FALSE;
}

// At most nMax - 1 characters, up to and with the line's "\n" ("\r\n" gives
// "\n"), always terminated; null when the data had ended.
template <class GetByte>
LPTSTR ReadTextLine(LPTSTR lpsz, UINT nMax, GetByte getByte) {
  if (lpsz == nullptr || nMax == 0) return nullptr;
  UINT n = 0;
  bool bAny = false;
  char ch;
  while (n + 1 < nMax && getByte(ch)) {
    bAny = true;
    if (ch == '\n' && n > 0 && lpsz[n - 1] == '\r') --n;
    lpsz[n++] = ch;
    if (ch == '\n') break;
  }
  lpsz[n] = '\0';
  return bAny ? lpsz : nullptr;
}

}  // namespace vlm::afx
