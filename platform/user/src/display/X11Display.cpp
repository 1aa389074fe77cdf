#include "display/X11Display.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "gdi/devicetarget.h"
#include "keys/VirtualKeys.h"
#include "link/ProcessInfo.h"
#include "link/ServerLink.h"
#include "queue/ThreadQueue.h"
#include "windows/Geometry.h"

// Last: Xlib's headers define macros (Status, None, True, ...) that would
// change the names of the layer's own headers.
#include "display/X11Tray.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace vlm::user {

namespace {

// The key a key symbol stands for; 0 for one the system has no key for.
UINT vkOfKeysym(KeySym s) {
  if (s >= XK_a && s <= XK_z) return static_cast<UINT>('A' + (s - XK_a));
  if (s >= XK_A && s <= XK_Z) return static_cast<UINT>('A' + (s - XK_A));
  if (s >= XK_0 && s <= XK_9) return static_cast<UINT>('0' + (s - XK_0));
  if (s >= XK_F1 && s <= XK_F24) return static_cast<UINT>(VK_F1 + (s - XK_F1));
  if (s >= XK_KP_0 && s <= XK_KP_9) return static_cast<UINT>(VK_NUMPAD0 + (s - XK_KP_0));
  switch (s) {
    case XK_BackSpace: return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return:
    case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return VK_MENU;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Pause: return VK_PAUSE;
    case XK_Prior: return VK_PRIOR;
    case XK_Next: return VK_NEXT;
    case XK_End: return VK_END;
    case XK_Home: return VK_HOME;
    case XK_Left: return VK_LEFT;
    case XK_Up: return VK_UP;
    case XK_Right: return VK_RIGHT;
    case XK_Down: return VK_DOWN;
    case XK_Insert: return VK_INSERT;
    case XK_Delete: return VK_DELETE;
    case XK_Menu: return VK_APPS;
    default: break;
  }
  // The punctuation keys, by the character they type.
  if (s >= 0x20 && s < 0x7F) {
    bool shift = false;
    UINT vk = vkOfChar(static_cast<unsigned char>(s), &shift);
    return vk == VK_PACKET ? 0 : vk;
  }
  return 0;
}

class X11Display;

// The X connection as a source of a thread's queue: any thread that waits
// reads the events and hands each to the thread of its window.
class X11Source : public QueueSource {
 public:
  explicit X11Source(X11Display* display) : display_(display) {}
  void addFds(std::vector<pollfd>& fds) override;
  void ready(const pollfd*, size_t) override {}
  void serve() override;
  bool pending() const override;
  void idle() override;

 private:
  X11Display* display_;
};

class X11Display : public Display {
 public:
  explicit X11Display(::Display* dpy) : dpy_(dpy), tray_(dpy, DefaultScreen(dpy)) {
    root_ = DefaultRootWindow(dpy_);
    screen_ = DefaultScreen(dpy_);
    wmProtocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    wmDelete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    motifHints_ = XInternAtom(dpy_, "_MOTIF_WM_HINTS", False);
  }

  int fd() const { return ConnectionNumber(dpy_); }
  bool queued() const { return XEventsQueued(dpy_, QueuedAlready) > 0; }

  void shown(const WindowPtr& top) override {
    auto image = imageOf(top);
    ::Window xw = xwindowOf(*top);
    if (!xw) xw = create(top, *image->image);
    XMapRaised(dpy_, xw);
    watchThread();
    std::lock_guard lock(WindowTree::lock());
    image->dirty = gdi::Rgn(RECT{0, 0, top->width(), top->height()});
  }

  void hidden(const Window& top) override {
    if (::Window xw = xwindowOf(top)) {
      XUnmapWindow(dpy_, xw);
      XFlush(dpy_);
    }
  }

  void moved(const WindowPtr& top) override {
    if (!top->top) return;
    auto image = imageOf(top);
    if (::Window xw = xwindowOf(*top)) {
      XMoveResizeWindow(dpy_, xw, coordinate(top->rect.left), coordinate(top->rect.top),
                        static_cast<unsigned>(image->image->width()), static_cast<unsigned>(image->image->height()));
      std::lock_guard lock(WindowTree::lock());
      top->top->dirty = gdi::Rgn(RECT{0, 0, top->width(), top->height()});
    }
  }

  void retitled(const Window& top) override {
    if (::Window xw = xwindowOf(top)) XStoreName(dpy_, xw, top.title.c_str());
  }

  void destroyed(const Window& top) override {
    ::Window xw = xwindowOf(top);
    if (!xw) return;
    {
      std::lock_guard lock(mu_);
      handles_.erase(xw);
    }
    XDestroyWindow(dpy_, xw);
    XFlush(dpy_);
  }

  void present() override {
    bool any = false;
    for (const WindowPtr& w : WindowTree::ofThread(currentThreadId())) {
      if (w->isChild() || !w->top || !w->top->displayId) continue;
      std::vector<RECT> rects;
      {
        std::lock_guard lock(WindowTree::lock());
        if (w->top->dirty.empty()) continue;
        rects = w->top->dirty.rects();
        w->top->dirty = gdi::Rgn();
      }
      for (const RECT& r : rects) put(*w, r);
      any = true;
    }
    if (any) XFlush(dpy_);
  }

  void setCursor(HCURSOR cursor) override {
    Cursor shape = cursorFor(cursor);
    std::lock_guard lock(mu_);
    for (auto& [xw, h] : handles_)
      if (WindowPtr w = WindowTree::get(h); w && w->threadId == currentThreadId()) XDefineCursor(dpy_, xw, shape);
    XFlush(dpy_);
  }

  void warpPointer(POINT p) override {
    XWarpPointer(dpy_, None, root_, 0, 0, 0, 0, p.x, p.y);
    XFlush(dpy_);
  }

  void focus(const Window& top) override {
    ::Window xw = xwindowOf(top);
    if (!xw) return;
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy_, xw, &a) && a.map_state == IsViewable) {
      XRaiseWindow(dpy_, xw);
      // The focus events the server made before this request answer
      // earlier activations of the program's own: route() drops them.
      XLockDisplay(dpy_);
      focusSerial_ = NextRequest(dpy_);
      XSetInputFocus(dpy_, xw, RevertToParent, CurrentTime);
      XUnlockDisplay(dpy_);
      XFlush(dpy_);
    }
  }

  bool onScreen() const override { return true; }
  SIZE screenSize() const override { return SIZE{DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_)}; }

  void trayIconShown(const TrayEntry& entry) override {
    watchThread();
    tray_.shown(entry);
  }
  void trayIconGone(uint32_t owner, UINT id) override { tray_.gone(owner, id); }

  // Reads the events that have come and hands each to its window's thread.
  void readEvents() {
    while (XPending(dpy_) > 0) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      route(ev);
    }
  }

 private:
  ::Window xwindowOf(const Window& top) const {
    return top.top ? static_cast<::Window>(top.top->displayId) : 0;
  }

  // An X coordinate travels in 16 bits.
  static int coordinate(LONG v) { return static_cast<int>(std::clamp<LONG>(v, -32768, 32767)); }

  // The X window of a top-level window, the size of its image.
  ::Window create(const WindowPtr& top, const gdi::Image& image) {
    XSetWindowAttributes a{};
    a.background_pixmap = None;
    a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | FocusChangeMask | StructureNotifyMask;
    // A pop-up tool window without a caption (a menu, a combo box's list)
    // shows for a moment where it is put and never takes the focus: a
    // window manager leaves it alone.
    a.override_redirect = (top->style & WS_POPUP) && (top->style & WS_CAPTION) != WS_CAPTION &&
                          (top->exStyle & WS_EX_TOOLWINDOW);
    ::Window xw = XCreateWindow(dpy_, root_, coordinate(top->rect.left), coordinate(top->rect.top),
                                static_cast<unsigned>(image.width()), static_cast<unsigned>(image.height()), 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixmap | CWEventMask | CWOverrideRedirect, &a);
    XStoreName(dpy_, xw, top->title.c_str());
    XSetWMProtocols(dpy_, xw, &wmDelete_, 1);
    // The window draws its own frame and caption: no decoration.
    long hints[5] = {2, 0, 0, 0, 0};
    XChangeProperty(dpy_, xw, motifHints_, motifHints_, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
    // Placed where the window says, not where a window manager would.
    XSizeHints size{};
    size.flags = PPosition | USPosition;
    size.x = coordinate(top->rect.left);
    size.y = coordinate(top->rect.top);
    XSetWMNormalHints(dpy_, xw, &size);
    {
      std::lock_guard lock(WindowTree::lock());
      top->top->displayId = xw;
    }
    std::lock_guard lock(mu_);
    handles_[xw] = top->handle;
    return xw;
  }

  void watchThread() {
    static thread_local bool watching = false;
    if (watching) return;
    watching = true;
    ThreadQueue::current().addSource(std::make_shared<X11Source>(this));
  }

  // A part of a window's image onto its X window.
  void put(const Window& w, const RECT& r) {
    const gdi::Image& image = *w.top->image;
    int width = image.width(), height = image.height();
    RECT c = r;
    c.left = std::clamp<LONG>(c.left, 0, width);
    c.right = std::clamp<LONG>(c.right, c.left, width);
    c.top = std::clamp<LONG>(c.top, 0, height);
    c.bottom = std::clamp<LONG>(c.bottom, c.top, height);
    if (c.right <= c.left || c.bottom <= c.top) return;
    int stride = height > 1 ? static_cast<int>(reinterpret_cast<const char*>(image.row(1)) -
                                              reinterpret_cast<const char*>(image.row(0)))
                            : width * 4;
    XImage* xi = XCreateImage(dpy_, DefaultVisual(dpy_, screen_), 24, ZPixmap, 0,
                              const_cast<char*>(reinterpret_cast<const char*>(image.row(0))),
                              static_cast<unsigned>(width), static_cast<unsigned>(height), 32, stride);
    if (!xi) return;
    xi->byte_order = LSBFirst;
    GC gc = DefaultGC(dpy_, screen_);
    XPutImage(dpy_, static_cast<::Window>(w.top->displayId), gc, xi, c.left, c.top, c.left, c.top,
              static_cast<unsigned>(c.right - c.left), static_cast<unsigned>(c.bottom - c.top));
    xi->data = nullptr;  // the image's pixels are not Xlib's to free
    XDestroyImage(xi);
  }

  Cursor cursorFor(HCURSOR cursor) {
    struct Shape {
      LPCSTR id;
      unsigned glyph;
    };
    static const Shape shapes[] = {
        {IDC_IBEAM, XC_xterm},          {IDC_WAIT, XC_watch},
        {IDC_CROSS, XC_crosshair},      {IDC_UPARROW, XC_sb_up_arrow},
        {IDC_SIZENWSE, XC_bottom_right_corner}, {IDC_SIZENESW, XC_bottom_left_corner},
        {IDC_SIZEWE, XC_sb_h_double_arrow},     {IDC_SIZENS, XC_sb_v_double_arrow},
        {IDC_SIZEALL, XC_fleur},        {IDC_NO, XC_X_cursor},
        {IDC_APPSTARTING, XC_watch},    {IDC_HELP, XC_question_arrow},
    };
    unsigned glyph = XC_left_ptr;
    for (const Shape& s : shapes)
      if (cursor && cursor == LoadCursorA(nullptr, s.id)) glyph = s.glyph;
    std::lock_guard lock(mu_);
    auto it = cursors_.find(glyph);
    if (it != cursors_.end()) return it->second;
    Cursor c = XCreateFontCursor(dpy_, glyph);
    cursors_[glyph] = c;
    return c;
  }

  // The window an X window shows, and its thread's queue.
  WindowPtr windowOf(::Window xw) {
    uint32_t h = 0;
    {
      std::lock_guard lock(mu_);
      auto it = handles_.find(xw);
      if (it == handles_.end()) return nullptr;
      h = it->second;
    }
    return WindowTree::get(h);
  }

  void route(XEvent& ev) {
    if (tray_.handle(ev)) return;
    WindowPtr w = windowOf(ev.xany.window);
    if (!w) return;
    std::shared_ptr<ThreadQueue> queue =
        w->threadId == currentThreadId() ? nullptr : ThreadQueue::find(w->threadId);
    ThreadQueue* q = queue ? queue.get() : w->threadId == currentThreadId() ? &ThreadQueue::current() : nullptr;
    if (!q) return;
    InputEvent e;
    e.hwnd = w->handle;
    // Points as the window manager knows the window: its own rectangle.
    auto at = [&](int x, int y) {
      e.x = w->rect.left + x;
      e.y = w->rect.top + y;
    };
    switch (ev.type) {
      case Expose: {
        std::lock_guard lock(WindowTree::lock());
        if (w->top)
          w->top->dirty.unite(gdi::Rgn(RECT{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width,
                                            ev.xexpose.y + ev.xexpose.height}));
        q->wake();
        return;
      }
      case MotionNotify:
        e.kind = InputEvent::kMove;
        at(ev.xmotion.x, ev.xmotion.y);
        break;
      case ButtonPress:
      case ButtonRelease: {
        unsigned b = ev.xbutton.button;
        if (b > 3) return;  // the wheel
        e.kind = ev.type == ButtonPress ? InputEvent::kPress : InputEvent::kRelease;
        e.button = b == 1 ? InputEvent::kLeft : b == 2 ? InputEvent::kMiddle : InputEvent::kRight;
        at(ev.xbutton.x, ev.xbutton.y);
        break;
      }
      case KeyPress:
      case KeyRelease: {
        char text[8] = "";
        KeySym sym = NoSymbol;
        int n = XLookupString(&ev.xkey, text, sizeof text, &sym, nullptr);
        e.kind = ev.type == KeyPress ? InputEvent::kKeyDown : InputEvent::kKeyUp;
        e.vk = vkOfKeysym(sym);
        if (!e.vk) return;
        if (ev.type == KeyPress && n == 1) e.ch = static_cast<unsigned char>(text[0]);
        if (e.ch == '\n') e.ch = '\r';
        break;
      }
      case FocusIn:
      case FocusOut:
        if (ev.xfocus.mode != NotifyNormal && ev.xfocus.mode != NotifyWhileGrabbed) return;
        // Older than the program's last focus request: taking it would
        // undo that request, whose own events follow (two windows would
        // hand the activation back and forth for ever).
        if (static_cast<long>(ev.xfocus.serial - focusSerial_.load()) < 0) return;
        e.kind = InputEvent::kActivate;
        if (ev.type == FocusOut) e.button = 1;
        break;
      case ClientMessage:
        if (ev.xclient.message_type != wmProtocols_ || static_cast<Atom>(ev.xclient.data.l[0]) != wmDelete_) return;
        e.kind = InputEvent::kClose;
        break;
      default: return;
    }
    q->postInput({e});
  }

  ::Display* dpy_;
  ::Window root_;
  int screen_;
  Atom wmProtocols_, wmDelete_, motifHints_;
  X11Tray tray_;
  std::mutex mu_;
  std::map<::Window, uint32_t> handles_;
  std::map<unsigned, Cursor> cursors_;
  std::atomic<unsigned long> focusSerial_{0};  // of the program's last XSetInputFocus
};

void X11Source::addFds(std::vector<pollfd>& fds) { fds.push_back({display_->fd(), POLLIN, 0}); }
void X11Source::serve() { display_->readEvents(); }
bool X11Source::pending() const { return display_->queued(); }
void X11Source::idle() { display_->present(); }

// XOpenDisplay, bounded as the desktop server's calls are: an X server
// that takes the connection and never answers would hold the program for
// ever. It runs in a thread of its own; past the bound the program goes
// on without it, and the thread closes what it opens if it ever does.
::Display* openBounded() {
  struct Opening {
    std::mutex mu;
    std::condition_variable done;
    bool finished = false, abandoned = false;
    ::Display* dpy = nullptr;
  };
  auto o = std::make_shared<Opening>();
  std::thread([o] {
    ::Display* dpy = XOpenDisplay(nullptr);
    std::lock_guard lock(o->mu);
    if (o->abandoned) {
      if (dpy) XCloseDisplay(dpy);
      return;
    }
    o->dpy = dpy;
    o->finished = true;
    o->done.notify_all();
  }).detach();
  std::unique_lock lock(o->mu);
  int bound = ServerLink::serverTimeoutMs();
  if (!o->done.wait_for(lock, std::chrono::milliseconds(bound), [&] { return o->finished; })) {
    o->abandoned = true;
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "vlmuser: the X display %s did not answer within %d ms\n", name ? name : "", bound);
    return nullptr;
  }
  return o->dpy;
}

}  // namespace

Display* openX11Display() {
  static std::once_flag once;
  std::call_once(once, [] { XInitThreads(); });
  ::Display* dpy = openBounded();
  if (!dpy) return nullptr;
  int screen = DefaultScreen(dpy);
  if (DefaultDepth(dpy, screen) != 24 && DefaultDepth(dpy, screen) != 32) {
    XCloseDisplay(dpy);
    return nullptr;
  }
  return new X11Display(dpy);
}

}  // namespace vlm::user
