// Shell drops: the windows that accept files, and reading a drop's block.
#include <cstring>

#include "shell/shellapi.h"
#include "user/dropfiles.h"

namespace {

// Marks windows as accepting files and answers questions about a drop. Each query parses the
// drop's block afresh through readDropFiles, so nothing is kept between calls, and the handle
// stays usable until DragFinish frees its block.
HGLOBAL blockOf(HDROP h) { return reinterpret_cast<HGLOBAL>(h); }

}  // namespace

extern "C" void DragAcceptFiles(HWND hWnd, BOOL fAccept) {
  LONG ex = GetWindowLongA(hWnd, GWL_EXSTYLE);
  LONG want = fAccept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES);
  if (want != ex) SetWindowLongA(hWnd, GWL_EXSTYLE, want);
}

extern "C" UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) {
  auto drop = vlm::user::readDropFiles(blockOf(hDrop));
  if (!drop) return 0;
  if (iFile == 0xFFFFFFFF) return static_cast<UINT>(drop->files.size());
  if (iFile >= drop->files.size()) return 0;
  const std::string& path = drop->files[iFile];
  if (!lpszFile) return static_cast<UINT>(path.size());
  if (cch == 0) return 0;
  // One place is kept for the closing zero: with cch 5, a 14-character path is cut to 4
  // characters, and 4 is returned.
  size_t n = std::min<size_t>(path.size(), cch - 1);
  std::memcpy(lpszFile, path.data(), n);
  lpszFile[n] = '\0';
  return static_cast<UINT>(n);
}

extern "C" BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt) {
  auto drop = vlm::user::readDropFiles(blockOf(hDrop));
  if (!drop || !lppt) return FALSE;
  *lppt = drop->pt;
  return drop->nonClient ? FALSE : TRUE;
}

extern "C" void DragFinish(HDROP hDrop) { GlobalFree(blockOf(hDrop)); }
