// The block a shell drop hands a window (WM_DROPFILES, wParam its handle):
// a DROPFILES header, then the dropped files' paths, each ended by a NUL,
// the list ended by another. The window layer makes it when a drop is
// raised on a window that accepts files (WS_EX_ACCEPTFILES, see
// DragAcceptFiles); the shell's DragQueryFile and DragQueryPoint read it.
// The layout is written here once, for both.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "user/winuser.h"

typedef struct _DROPFILES {
  DWORD pFiles;  // where the paths start, from the block's start
  POINT pt;      // the drop point, in the window's client area (or on its frame)
  BOOL fNC;      // the point is on the window's frame
  BOOL fWide;    // the paths are UTF-16 (never here: this layer writes 8-bit paths)
} DROPFILES, *LPDROPFILES;

namespace vlm::user {

// At most so many files, each path shorter than MAX_PATH, in one drop.
constexpr size_t kMaxDropFiles = 4096;

// A new moveable block for the drop; null (ERROR_INVALID_PARAMETER) for no
// files, too many, or a path that is empty, too long or holds a NUL.
HGLOBAL makeDropFiles(const std::vector<std::string>& files, POINT pt, bool nonClient);

struct DroppedFiles {
  std::vector<std::string> files;
  POINT pt{};
  bool nonClient = false;
};
// What a block holds; nullopt for a handle that is none or a block that is
// not laid out as above (read within its size, whoever wrote it).
std::optional<DroppedFiles> readDropFiles(HGLOBAL block);

}  // namespace vlm::user
