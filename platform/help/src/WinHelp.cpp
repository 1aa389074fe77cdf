// WinHelp as a recorder: the call is resolved as a viewer would resolve it
// (the context asked for, or the control's entry in the table) and written
// to the desktop's help log.
#include <chrono>
#include <cstring>

#include "help/helplog.h"
#include "help/winhelp.h"

namespace {

// A table longer than this is taken to have no end (a caller's mistake):
// it is read no further.
constexpr int kMaxTablePairs = 4096;
// The most of a key text kept.
constexpr size_t kMaxKey = 1024;

std::string programName() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

// The context the (id, context) table gives the control; none when its id
// is not there.
std::optional<DWORD> contextFor(int id, const DWORD* table) {
  for (int i = 0; i < kMaxTablePairs && (table[2 * i] || table[2 * i + 1]); ++i)
    if (table[2 * i] == static_cast<DWORD>(id)) return table[2 * i + 1];
  return std::nullopt;
}

}  // namespace

extern "C" BOOL WINAPI WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
  if (!lpszHelp && uCommand != HELP_QUIT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  vlm::help::HelpRecord r;
  r.timeMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  r.pid = static_cast<int>(GetCurrentProcessId());
  r.program = programName();
  r.command = uCommand;
  r.file = lpszHelp ? lpszHelp : "";
  switch (uCommand) {
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP:
    case HELP_SETCONTENTS: r.context = static_cast<DWORD>(dwData); break;
    case HELP_WM_HELP:
    case HELP_CONTEXTMENU: {
      const auto* table = reinterpret_cast<const DWORD*>(dwData);
      if (!table) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      r.controlId = GetDlgCtrlID(hWndMain);
      r.context = contextFor(r.controlId, table);
      break;
    }
    case HELP_KEY:
    case HELP_PARTIALKEY:
    case HELP_COMMAND:
      if (const char* key = reinterpret_cast<const char*>(dwData)) r.key.assign(key, strnlen(key, kMaxKey));
      break;
    default: break;
  }
  vlm::help::appendHelpRecord(r);
  return TRUE;
}
