// Headless message boxes: logged and answered by the desktop's policy.
#include <chrono>

#include "msgbox/MsgBoxPolicy.h"
#include "link/ProcessInfo.h"
#include "user/winuser.h"

using namespace vlm::user;

int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  MsgBoxRecord r;
  r.timeMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  r.pid = static_cast<int>(currentProcessId());
  r.program = currentProgramName();
  r.type = uType;
  r.caption = lpCaption ? lpCaption : "Error";
  r.text = lpText ? lpText : "";
  MsgBoxPolicy policy = MsgBoxPolicy::current();
  appendMsgBoxRecord(r, [&](MsgBoxRecord& rec, const MsgBoxHistory& history) {
    policy.answer(rec, history);
  });
  return r.answer;
}
