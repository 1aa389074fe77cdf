// The animation control: the frames of an animation file or resource,
// shown one after another on a timer at the file's frame rate, over the
// parent's background. The file is read whole (bounded) and parsed by the
// animation file reader; nothing of it is trusted beyond what the reader
// checked.
#include <algorithm>
#include <optional>
#include <vector>

#include "AnimationFile.h"
#include "ControlClasses.h"
#include "ControlSupport.h"
#include "kernel/winbase.h"
#include "resources/winresrc.h"
#include "user/controlsupport.h"

namespace vlm::comctl {

namespace {

constexpr UINT_PTR kFrameTimer = 1;
// A file larger than the frames may take, with room for its headers.
constexpr DWORD kMaxFileBytes = static_cast<DWORD>(kMaxAnimationBytes + (1u << 20));

// One per window, made at WM_NCCREATE. While an animation is open, frame must be a valid index
// into its frames, because drawFrame uses it as it stands. Only nextFrame reads from, to and
// remaining, and only while playing is true.
struct AnimateState {
  int calls = 0;
  bool gone = false;
  std::optional<Animation> animation;
  int frame = 0;
  int from = 0, to = 0;
  int remaining = 0;  // plays of the range still to come; -1 without end
  bool playing = false;
};

using Held = vlm::user::HeldState<AnimateState>;

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// SendMessageA returns only after the parent has handled the notice, and its handler may send this
// control further messages, so the state can differ on return.
void tellParent(HWND hwnd, WORD code) {
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

std::optional<std::vector<uint8_t>> fileBytes(LPCSTR path) {
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return std::nullopt;  // the kernel's error stays
  DWORD high = 0, size = GetFileSize(f, &high);
  std::optional<std::vector<uint8_t>> bytes;
  // A nonzero high word means 4 GB or more. The limit, 64 MiB of pixels plus 1 MiB, is 68157440
  // bytes and is checked before the buffer is allocated.
  if (high == 0 && size != INVALID_FILE_SIZE && size <= kMaxFileBytes) {
    std::vector<uint8_t> data(size);
    DWORD got = 0;
    // A short read counts as a failure, or the parser would see zeros that the file did not hold.
    if (ReadFile(f, data.data(), size, &got, nullptr) && got == size) bytes = std::move(data);
  }
  CloseHandle(f);
  if (!bytes) SetLastError(ERROR_INVALID_DATA);
  return bytes;
}

std::optional<std::vector<uint8_t>> resourceBytes(HINSTANCE module, LPCSTR name) {
  // A null module stands for the program's own executable, here and in LoadResource and
  // SizeofResource alike.
  HRSRC found = FindResourceA(module ? module : GetModuleHandleA(nullptr), name, "AVI");
  if (!found) return std::nullopt;
  auto* p = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
  if (!p) return std::nullopt;
  return std::vector<uint8_t>(p, p + SizeofResource(module, found));
}

// Where the frames stand in the client area.
POINT origin(HWND hwnd, const Animation& a) {
  if (!(styleOf(hwnd) & ACS_CENTER)) return {0, 0};
  RECT c{};
  GetClientRect(hwnd, &c);
  // Negative when the frame is larger than the client area, which crops both sides alike: a frame
  // 160 wide in 100 pixels starts at (100 - 160) / 2 = -30.
  return {(c.right - a.width) / 2, (c.bottom - a.height) / 2};
}

// The timer is killed in any case, but the notice goes out only if a play was running. Since
// playing is cleared before the parent is told, a stop sent from the parent's handler gives no
// second notice.
void stop(HWND hwnd, AnimateState& s, bool tell) {
  KillTimer(hwnd, kFrameTimer);
  if (!s.playing) return;
  s.playing = false;
  if (tell) tellParent(hwnd, ACN_STOP);
}

void close(HWND hwnd, AnimateState& s) {
  stop(hwnd, s, true);
  s.animation.reset();
  // The next file may have fewer frames, so an old index must not outlive its animation.
  s.frame = 0;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The range is checked before stop, so a refused request leaves the current play running. An
// accepted one ends it, with its ACN_STOP, before anything new starts.
BOOL play(HWND hwnd, AnimateState& s, int times, int from, int to) {
  if (!s.animation) return FALSE;
  int last = static_cast<int>(s.animation->frames.size()) - 1;
  // 0xFFFF cannot be a real index, as the reader takes at most 4096 frames.
  if (to == 0xFFFF || to == -1) to = last;
  if (from < 0 || from > last || to < from || to > last) return FALSE;
  stop(hwnd, s, true);
  s.from = from;
  s.to = to;
  s.frame = from;
  InvalidateRect(hwnd, nullptr, FALSE);
  // One frame asked for is shown, not played.
  if (from == to || times == 0) return TRUE;
  s.remaining = times < 0 ? -1 : times;
  s.playing = true;
  tellParent(hwnd, ACN_START);
  // SetTimer counts in milliseconds and the division drops the rest: 100000 microseconds give 100,
  // 66666 give 66.
  SetTimer(hwnd, kFrameTimer, std::max<UINT>(1, s.animation->microsecondsPerFrame / 1000), nullptr);
  return TRUE;
}

// Playing 0 to 2 twice starts with remaining 2. After frame 2 the next tick makes it 1 and goes
// back to frame 0; after frame 2 again it becomes 0 and the play stops, with frame 2 left on show.
void nextFrame(HWND hwnd, AnimateState& s) {
  // KillTimer does not take back a WM_TIMER already posted, so a tick can still come after a stop.
  if (!s.playing || !s.animation) return;
  if (s.frame < s.to) {
    ++s.frame;
  } else if (s.remaining > 0 && --s.remaining == 0) {
    stop(hwnd, s, true);
    return;
  } else {
    s.frame = s.from;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
}

BOOL open(HWND hwnd, AnimateState& s, HINSTANCE module, LPCSTR name) {
  // The old animation goes even if the new one then fails to load. A null name asks for no more
  // than this.
  close(hwnd, s);
  if (!name) return TRUE;
  std::optional<std::vector<uint8_t>> bytes;
  // With a module, a string name is tried as a resource first and then as a path. An integer name
  // is no path, so it can only be a resource.
  if (IS_INTRESOURCE(name) || module) bytes = resourceBytes(module, name);
  if (!bytes && !IS_INTRESOURCE(name)) bytes = fileBytes(name);
  if (!bytes) return FALSE;
  s.animation = readAnimation(bytes->data(), bytes->size());
  if (!s.animation) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  if (!(styleOf(hwnd) & ACS_CENTER)) {
    RECT w{}, c{};
    GetWindowRect(hwnd, &w);
    GetClientRect(hwnd, &c);
    // The window keeps what it has beyond its client area: 104 wide with a client of 100, it
    // becomes 164 for a frame 160 wide.
    SetWindowPos(hwnd, nullptr, 0, 0, s.animation->width + (w.right - w.left - c.right),
                 s.animation->height + (w.bottom - w.top - c.bottom), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  if (styleOf(hwnd) & ACS_AUTOPLAY) play(hwnd, s, -1, 0, -1);
  return TRUE;
}

// The frame with the key colour (the first frame's top-left pixel) put
// to `back` when the control is transparent.
void drawFrame(HWND hwnd, HDC dc, const AnimateState& s, COLORREF back) {
  const Animation& a = *s.animation;
  std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = a.width;
  info->bmiHeader.biHeight = a.height;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = static_cast<WORD>(a.bitCount);
  info->bmiHeader.biCompression = BI_RGB;
  auto* colours = reinterpret_cast<RGBQUAD*>(header.data() + sizeof(BITMAPINFOHEADER));
  bool transparent = styleOf(hwnd) & ACS_TRANSPARENT;
  const std::vector<uint8_t>& first = a.frames.front();
  // Rows are stored bottom-up, so the top-left pixel begins the last row.
  const uint8_t* corner = first.data() + static_cast<size_t>(a.height - 1) * a.stride();
  RGBQUAD backQuad{GetBValue(back), GetGValue(back), GetRValue(back), 0};
  // A copy, so that recolouring leaves the stored frames, and the key pixel in the first of them,
  // as they were.
  std::vector<uint8_t> bits = a.frames[static_cast<size_t>(s.frame)];
  if (a.bitCount == 8) {
    info->bmiHeader.biClrUsed = static_cast<DWORD>(a.palette.size());
    // The match is by colour, not by index, so other entries of the same colour turn transparent
    // too. 0xFFFFFFFF equals no entry, as entries have a zero top byte.
    uint32_t key = *corner < a.palette.size() ? a.palette[*corner] : 0xFFFFFFFF;
    for (size_t i = 0; i < a.palette.size(); ++i) {
      uint32_t c = a.palette[i];
      colours[i] = RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
      if (transparent && c == key) colours[i] = backQuad;
    }
  } else if (transparent) {
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        uint8_t* p = bits.data() + static_cast<size_t>(y) * a.stride() + 3 * static_cast<size_t>(x);
        if (p[0] == corner[0] && p[1] == corner[1] && p[2] == corner[2]) {
          p[0] = backQuad.rgbBlue;
          p[1] = backQuad.rgbGreen;
          p[2] = backQuad.rgbRed;
        }
      }
  }
  POINT at = origin(hwnd, a);
  StretchDIBits(dc, at.x, at.y, a.width, a.height, 0, 0, a.width, a.height, bits.data(), info, DIB_RGB_COLORS, SRCCOPY);
}

void paint(HWND hwnd, AnimateState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT c{};
  GetClientRect(hwnd, &c);
  // By the WM_CTLCOLORSTATIC convention the answer may also set the background colour of dc, which
  // GetBkColor reads below, so this must come before drawFrame.
  HBRUSH back = vlm::user::controlBrush(hwnd, WM_CTLCOLORSTATIC, dc);
  if (!s.gone) {
    FillRect(dc, &c, back ? back : GetSysColorBrush(COLOR_BTNFACE));
    if (s.animation) drawFrame(hwnd, dc, s, GetBkColor(dc));
  }
  EndPaint(hwnd, &ps);
}

// Messages whose parameters point to the sender's data (a name, a module).
bool carriesPointer(UINT msg) {
  switch (msg) {
    case ACM_OPENA:
      return true;
    default: return false;
  }
}

LRESULT CALLBACK animateProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // An address from another process means nothing in this one, so such a request is answered 0
  // before any state is touched.
  if (carriesPointer(msg) && fromAnotherProcess()) return 0;
  if (msg == WM_NCCREATE) {
    Held::attach(hwnd, new AnimateState);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  Held held(hwnd);
  AnimateState* s = held.get();
  // Some messages, WM_GETMINMAXINFO among them, come before WM_NCCREATE, when no state is attached
  // yet.
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_DESTROY: stop(hwnd, *s, false); return 0;
    case WM_NCDESTROY: held.detach(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT: paint(hwnd, *s); return 0;
    // paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
      if (wParam == kFrameTimer) nextFrame(hwnd, *s);
      return 0;
    case ACM_OPENA: return open(hwnd, *s, reinterpret_cast<HINSTANCE>(wParam), reinterpret_cast<LPCSTR>(lParam));
    case ACM_PLAY:
      // The cast to LONG turns a count of 0xFFFFFFFF into -1, which play takes as without end.
      return play(hwnd, *s, static_cast<int>(static_cast<LONG>(wParam)), LOWORD(lParam), static_cast<short>(HIWORD(lParam)) == -1 ? -1 : HIWORD(lParam));
    case ACM_STOP: stop(hwnd, *s, true); return TRUE;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

WNDCLASSEXA animateClass() {
  return describeControl(ANIMATE_CLASSA, animateProc, static_cast<int>(sizeof(LONG_PTR)), CS_DBLCLKS);
}

}  // namespace vlm::comctl
