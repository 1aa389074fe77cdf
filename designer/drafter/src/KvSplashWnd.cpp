/*
 * Keeps at most one splash window, reached through a shared pointer that is set once the window
 * stands and cleared by the destructor. The timer, a key and a mouse button all end in
 * hideSplashScreen, and the window's destruction deletes the object.
 */
#include "KvSplashWnd.h"

namespace {
constexpr UINT_PTR kHideTimer = 1;
constexpr UINT kShowMilliseconds = 750;
}  // namespace

BEGIN_MESSAGE_MAP(KvSplashWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_TIMER()
END_MESSAGE_MAP()

KvSplashWnd::~KvSplashWnd() {
  if (shown == this) shown = nullptr;
}

void KvSplashWnd::showSplashScreen(UINT bitmapId, CWnd* owner) {
  if (!enabled || shown != nullptr) return;
  auto* splash = new KvSplashWnd(bitmapId);
  if (!splash->create(owner)) {
    delete splash;
    return;
  }
  shown = splash;
}

BOOL KvSplashWnd::create(CWnd* owner) {
  if (!bitmap_.LoadBitmap(bitmapId_)) return FALSE;
  BITMAP bm{};
  bitmap_.GetBitmap(&bm);
  LPCTSTR wndClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
  if (!CreateEx(0, wndClass, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, bm.bmWidth, bm.bmHeight,
                owner ? owner->GetSafeHwnd() : nullptr, nullptr))
    return FALSE;
  CenterWindow();
  SetTimer(kHideTimer, kShowMilliseconds);
  // Paints at once, as start-up work may keep the message loop from running for a while.
  UpdateWindow();
  return TRUE;
}

void KvSplashWnd::preTranslateAppMessage(MSG* msg) {
  if (shown == nullptr || msg == nullptr) return;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      shown->hideSplashScreen();
      break;
    default:
      break;
  }
}

void KvSplashWnd::hideSplashScreen() {
  // PostNcDestroy deletes this object during the call, so nothing after it may touch a member.
  DestroyWindow();
  if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
}

void KvSplashWnd::PostNcDestroy() { delete this; }

void KvSplashWnd::OnPaint() {
  CPaintDC dc(this);
  CDC memory;
  if (!memory.CreateCompatibleDC(&dc)) return;
  BITMAP bm{};
  bitmap_.GetBitmap(&bm);
  CBitmap* old = memory.SelectObject(&bitmap_);
  dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
  // The bitmap has to leave the memory DC, or the next paint could not select it again.
  memory.SelectObject(old);
}

void KvSplashWnd::OnTimer(UINT_PTR) { hideSplashScreen(); }
