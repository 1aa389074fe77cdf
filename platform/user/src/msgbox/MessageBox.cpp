// Message boxes. Each is recorded in the desktop's box log with its
// answer. A box the desktop's policy has a rule for, and every box while
// no display shows the windows (headless), is answered by the policy at
// once; otherwise the box is a real modal dialog the user answers.
#include <chrono>

#include "display/Display.h"
#include "msgbox/MessageBoxDialog.h"
#include "msgbox/MsgBoxPolicy.h"
#include "link/ProcessInfo.h"
#include "user/winuser.h"

using namespace vlm::user;

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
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
  if (Display::current().onScreen() && !policy.hasRuleFor(r.text)) {
    int answer = runMessageBoxDialog(hWnd, r.text, r.caption, uType);
    appendMsgBoxRecord(r, [&](MsgBoxRecord& rec, const MsgBoxHistory&) { rec.answer = answer; });
    return answer;
  }
  appendMsgBoxRecord(r, [&](MsgBoxRecord& rec, const MsgBoxHistory& history) {
    policy.answer(rec, history);
  });
  return r.answer;
}
