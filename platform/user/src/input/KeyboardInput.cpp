// Keys become window messages for the focus (or, without one, the active
// window as system keys). The character a key types travels in the scan
// code field of its message, where TranslateMessage finds it; the key
// state follows the messages as the thread takes them.
#include "input/Focus.h"
#include "input/Input.h"
#include "input/ThreadState.h"
#include "link/ProcessInfo.h"
#include "queue/ThreadQueue.h"
#include "windows/Window.h"

namespace vlm::user {

void mouseMessages(const InputEvent& e, std::vector<MSG>& out);

namespace {

BYTE& async(UINT vk) { return threadState().async[vk & 0xFF]; }

void keyMessages(const InputEvent& e, std::vector<MSG>& out) {
  ThreadState& s = threadState();
  bool down = e.kind == InputEvent::kKeyDown;
  bool wasDown = (async(e.vk) & 0x80) != 0;
  if (down) {
    if (!wasDown) async(e.vk) ^= 0x01;
    async(e.vk) |= 0x80;
  } else {
    async(e.vk) &= ~0x80;
  }
  WindowPtr target = WindowTree::get(s.focus);
  // Keys with Alt held are system keys, Alt's own release and F10 too
  // (both work the menu bar); with Ctrl held none is.
  bool menuKey = e.vk == VK_MENU || e.vk == VK_F10;
  bool system = !target || (((async(VK_MENU) & 0x80) || menuKey) && !(async(VK_CONTROL) & 0x80));
  if (!target) target = WindowTree::get(s.active);
  if (!target || target->destroyed || target->threadId != currentThreadId()) return;
  LPARAM lParam = 1 | (static_cast<LPARAM>(e.ch & 0xFF) << 16);
  if (async(VK_MENU) & 0x80) lParam |= 1 << 29;
  if (wasDown) lParam |= 1 << 30;
  if (!down) lParam |= (1 << 30) | (1u << 31);
  MSG m{};
  m.hwnd = target->hwnd();
  m.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  m.wParam = e.vk;
  m.lParam = static_cast<LPARAM>(static_cast<uint32_t>(lParam));
  m.time = tickCount();
  m.pt = cursorPosition();
  out.push_back(m);
}

}  // namespace

void messagesOfInput(const InputEvent& e, std::vector<MSG>& out) {
  switch (e.kind) {
    case InputEvent::kMove:
    case InputEvent::kPress:
    case InputEvent::kRelease: mouseMessages(e, out); return;
    case InputEvent::kKeyDown:
    case InputEvent::kKeyUp: keyMessages(e, out); return;
    case InputEvent::kActivate:
      if (e.button == 1)
        deactivateByInput(hwndOf(e.hwnd));
      else
        activateByInput(hwndOf(e.hwnd), false);
      return;
    case InputEvent::kFocus: {
      WindowPtr w = WindowTree::get(e.hwnd);
      if (!w || w->threadId != currentThreadId()) return;
      if (WindowPtr top = WindowTree::topLevelOf(w)) activateByInput(top->hwnd(), true);
      SetFocus(w->hwnd());
      return;
    }
    case InputEvent::kClose: {
      WindowPtr w = WindowTree::get(e.hwnd);
      if (!w || w->threadId != currentThreadId()) return;
      MSG m{};
      m.hwnd = w->hwnd();
      m.message = WM_SYSCOMMAND;
      m.wParam = SC_CLOSE;
      m.time = tickCount();
      out.push_back(m);
      return;
    }
    default: return;
  }
}

// Alt or F10 going down with no other key held may become the menu key;
// any other key or a button pressed meanwhile means it is not.
void noteMenuKey(ThreadState& s, const MSG& m) {
  UINT vk = m.wParam & 0xFF;
  bool repeat = (m.lParam & (1 << 30)) != 0;
  bool keyDown = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  if (keyDown && repeat && vk == s.menuKeyAlone) return;
  bool modifiers = (s.keys[VK_SHIFT] & 0x80) || (s.keys[VK_CONTROL] & 0x80) ||
                   (vk == VK_F10 && (s.keys[VK_MENU] & 0x80));
  s.menuKeyAlone = keyDown && (vk == VK_MENU || vk == VK_F10) && !modifiers ? vk : 0;
}

void noteInputTaken(const MSG& m) {
  ThreadState& s = threadState();
  BYTE* keys = s.keys;
  auto press = [&](UINT vk) {
    if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01;
    keys[vk] |= 0x80;
  };
  bool buttonDown = m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_MBUTTONDOWN ||
                    m.message == WM_NCLBUTTONDOWN || m.message == WM_NCRBUTTONDOWN;
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN || buttonDown) noteMenuKey(s, m);
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: press(m.wParam & 0xFF); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: keys[m.wParam & 0xFF] &= ~0x80; break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: press(VK_LBUTTON); break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: keys[VK_LBUTTON] &= ~0x80; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK: press(VK_RBUTTON); break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: keys[VK_RBUTTON] &= ~0x80; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: press(VK_MBUTTON); break;
    case WM_MBUTTONUP: keys[VK_MBUTTON] &= ~0x80; break;
    default: break;
  }
}

}  // namespace vlm::user

using namespace vlm::user;

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
  // F1 asks for help (WM_KEYF1, turned into WM_HELP by DefWindowProc).
  if (lpMsg->message == WM_KEYDOWN && lpMsg->wParam == VK_F1 && GetKeyState(VK_CONTROL) >= 0 &&
      GetKeyState(VK_MENU) >= 0) {
    MSG help = *lpMsg;
    help.message = WM_KEYF1;
    help.wParam = 0;
    help.lParam = 0;
    ThreadQueue::current().post(help);
    return TRUE;
  }
  UINT ch = (static_cast<uint32_t>(lpMsg->lParam) >> 16) & 0xFF;
  if (!ch) return FALSE;
  // The character comes next, before any later input.
  UINT msg = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  MSG c = *lpMsg;
  c.message = msg;
  c.wParam = ch;
  ThreadQueue::current().post(c);
  return TRUE;
}

SHORT WINAPI GetKeyState(int nVirtKey) {
  BYTE k = threadState().keys[nVirtKey & 0xFF];
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int vKey) {
  BYTE k = threadState().async[vKey & 0xFF];
  return static_cast<SHORT>((k & 0x80) ? 0x8000 : 0);
}

BOOL WINAPI GetKeyboardState(LPBYTE lpKeyState) {
  if (!lpKeyState) return FALSE;
  std::copy(std::begin(threadState().keys), std::end(threadState().keys), lpKeyState);
  return TRUE;
}

BOOL WINAPI SetKeyboardState(LPBYTE lpKeyState) {
  if (!lpKeyState) return FALSE;
  std::copy(lpKeyState, lpKeyState + 256, threadState().keys);
  return TRUE;
}
