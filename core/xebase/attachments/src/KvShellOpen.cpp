#include "xebase/attachments/KvShellOpen.h"

#include "shell/shellapi.h"
#include "user/winuser.h"

BOOL kvShellOpen(const char* path, CWnd* window, HANDLE* process) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = window ? window->GetSafeHwnd() : GetActiveWindow();
  info.lpVerb = "open";
  info.lpFile = path;
  info.nShow = SW_SHOWNORMAL;
  if (!path || !ShellExecuteExA(&info)) return FALSE;
  if (!process) {
    if (info.hProcess) CloseHandle(info.hProcess);
    return TRUE;
  }
  *process = info.hProcess;
  // A program that already holds the file needs no process to watch: the
  // file itself tells while it is open.
  CFile probe;
  if (!probe.Open(path, CFile::modeRead | CFile::shareDenyRead)) {
    if (*process) CloseHandle(*process);
    *process = nullptr;
  }
  return TRUE;
}
