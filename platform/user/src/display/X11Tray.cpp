#include "display/X11Tray.h"

#include <algorithm>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace vlm::user {

namespace {

constexpr long kRequestDock = 0;   // SYSTEM_TRAY_REQUEST_DOCK
constexpr long kXembedMapped = 1;  // XEMBED_MAPPED: the embedder shows the window
constexpr int kDefaultSize = 22;   // until the tray gives the icon its size

// The tray is another program's window and may go at any moment: the
// requests on it are made with X errors trapped (and waited for), so a
// tray that left in between costs nothing but the request.
int trappedErrors = 0;
int trapError(::Display*, XErrorEvent*) {
  ++trappedErrors;
  return 0;
}
template <class F> bool trapped(::Display* dpy, F requests) {
  XSync(dpy, False);
  trappedErrors = 0;
  auto previous = XSetErrorHandler(trapError);
  requests();
  XSync(dpy, False);
  XSetErrorHandler(previous);
  return trappedErrors == 0;
}

}  // namespace

void X11Tray::start() {
  if (started_) return;
  started_ = true;
  selection_ = XInternAtom(dpy_, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen_)).c_str(), False);
  opcode_ = XInternAtom(dpy_, "_NET_SYSTEM_TRAY_OPCODE", False);
  managerAtom_ = XInternAtom(dpy_, "MANAGER", False);
  xembedInfo_ = XInternAtom(dpy_, "_XEMBED_INFO", False);
  netWmName_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
  utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
  // A tray that starts announces itself to the root window's listeners.
  XSelectInput(dpy_, RootWindow(dpy_, screen_), StructureNotifyMask);
}

::Window X11Tray::manager() const { return XGetSelectionOwner(dpy_, selection_); }

void X11Tray::create(Icon& icon) {
  XSetWindowAttributes a{};
  // No background of its own: where the picture is transparent the tray's
  // shows.
  a.background_pixmap = None;
  a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  icon.xw = XCreateWindow(dpy_, RootWindow(dpy_, screen_), 0, 0, kDefaultSize, kDefaultSize, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &a);
  long info[2] = {0, kXembedMapped};  // XEMBED version 0, shown
  XChangeProperty(dpy_, icon.xw, xembedInfo_, xembedInfo_, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(info), 2);
  XClassHint cls{const_cast<char*>("velmora"), const_cast<char*>("Velmora")};
  XSetClassHint(dpy_, icon.xw, &cls);
  name(icon);
}

void X11Tray::name(const Icon& icon) {
  // The tip is the window's name, which trays show as the icon's tip.
  const std::string& tip = (icon.entry.flags & kTrayTip) ? icon.entry.tip : std::string();
  XStoreName(dpy_, icon.xw, tip.c_str());
  XChangeProperty(dpy_, icon.xw, netWmName_, utf8_, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(tip.data()), static_cast<int>(tip.size()));
}

void X11Tray::shown(const TrayEntry& entry) {
  std::lock_guard lock(mu_);
  start();
  Icon& icon = icons_[Key{entry.owner, entry.id}];
  icon.entry = entry;
  if (icon.xw)
    name(icon);
  else
    create(icon);
  if (!icon.docked)
    if (::Window tray = manager()) dock(icon, tray);
  paint(icon);
  XFlush(dpy_);
}

void X11Tray::gone(uint32_t owner, UINT id) {
  std::lock_guard lock(mu_);
  auto it = icons_.find(Key{owner, id});
  if (it == icons_.end()) return;
  if (it->second.xw) XDestroyWindow(dpy_, it->second.xw);
  icons_.erase(it);
  XFlush(dpy_);
}

void X11Tray::dock(Icon& icon, ::Window tray) {
  bool watched = tray == tray_;
  bool ok = trapped(dpy_, [&] {
    // Its end is watched: the icons wait for the next tray then.
    if (!watched) XSelectInput(dpy_, tray, StructureNotifyMask);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = tray;
    ev.xclient.message_type = opcode_;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = CurrentTime;
    ev.xclient.data.l[1] = kRequestDock;
    ev.xclient.data.l[2] = static_cast<long>(icon.xw);
    XSendEvent(dpy_, tray, False, NoEventMask, &ev);
  });
  if (!ok) return;  // the tray left meanwhile
  tray_ = tray;
  icon.docked = true;
}

X11Tray::Icon* X11Tray::iconOf(::Window xw) {
  for (auto& [key, icon] : icons_)
    if (icon.xw == xw) return &icon;
  return nullptr;
}

void X11Tray::paint(const Icon& icon) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy_, icon.xw, &a)) return;
  XClearWindow(dpy_, icon.xw);
  if (!(icon.entry.flags & kTrayIcon) || !icon.entry.picture) return;
  const res::IconImage& picture = *icon.entry.picture;
  int pw = picture.colour.width, ph = picture.colour.height;
  int size = std::min(a.width, a.height);
  if (size <= 0 || pw <= 0 || ph <= 0 || picture.colour.pixels.size() < size_t(pw) * size_t(ph)) return;
  // The picture fitted into the window (nearest pixel), centred, and the
  // pixels it shows as a clip mask.
  std::vector<uint32_t> pixels(size_t(size) * size_t(size));
  int rowBytes = (size + 7) / 8;
  std::vector<char> shown(size_t(rowBytes) * size_t(size), 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      size_t from = size_t(y * ph / size) * size_t(pw) + size_t(x * pw / size);
      uint32_t p = picture.colour.pixels[from];
      bool opaque = picture.colour.hasAlpha ? (p >> 24) >= 0x80
                                            : from >= picture.mask.size() || picture.mask[from] == 0;
      pixels[size_t(y) * size_t(size) + size_t(x)] = p & 0xFFFFFF;
      if (opaque) shown[size_t(y) * size_t(rowBytes) + size_t(x / 8)] |= static_cast<char>(1 << (x % 8));
    }
  XImage* xi = XCreateImage(dpy_, DefaultVisual(dpy_, screen_), 24, ZPixmap, 0, reinterpret_cast<char*>(pixels.data()),
                            static_cast<unsigned>(size), static_cast<unsigned>(size), 32, size * 4);
  if (!xi) return;
  xi->byte_order = LSBFirst;
  Pixmap clip = XCreateBitmapFromData(dpy_, icon.xw, shown.data(), static_cast<unsigned>(size),
                                      static_cast<unsigned>(size));
  int x0 = (a.width - size) / 2, y0 = (a.height - size) / 2;
  GC gc = XCreateGC(dpy_, icon.xw, 0, nullptr);
  XSetClipMask(dpy_, gc, clip);
  XSetClipOrigin(dpy_, gc, x0, y0);
  XPutImage(dpy_, icon.xw, gc, xi, 0, 0, x0, y0, static_cast<unsigned>(size), static_cast<unsigned>(size));
  XFreeGC(dpy_, gc);
  XFreePixmap(dpy_, clip);
  xi->data = nullptr;  // the pixels are the vector's
  XDestroyImage(xi);
}

void X11Tray::mouse(Icon& icon, const XButtonEvent& b) {
  struct Buttons {
    unsigned button;
    UINT down, up, dbl;
  };
  static const Buttons kButtons[] = {{Button1, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                     {Button2, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
                                     {Button3, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK}};
  const Buttons* which = nullptr;
  for (const Buttons& k : kButtons)
    if (k.button == b.button) which = &k;
  if (!which || !(icon.entry.flags & kTrayMessage)) return;
  UINT message = which->up;
  if (b.type == ButtonPress) {
    // A second press of the same button soon after the first is a double
    // click, as the shell reports it.
    auto now = std::chrono::steady_clock::now();
    bool dbl = icon.lastButton == b.button &&
               now - icon.lastPress <= std::chrono::milliseconds(GetDoubleClickTime());
    message = dbl ? which->dbl : which->down;
    icon.lastButton = dbl ? 0 : b.button;
    icon.lastPress = now;
  }
  PostMessageA(VLM_ULONG_TO_HWND(icon.entry.owner), icon.entry.callbackMessage, icon.entry.id,
               static_cast<LPARAM>(message));
}

bool X11Tray::handle(const XEvent& ev) {
  std::lock_guard lock(mu_);
  if (!started_) return false;
  if (ev.type == ClientMessage && ev.xclient.message_type == managerAtom_ &&
      static_cast<Atom>(ev.xclient.data.l[1]) == selection_) {
    // A tray has started: every icon docks into it.
    ::Window tray = static_cast<::Window>(ev.xclient.data.l[2]);
    for (auto& [key, icon] : icons_) {
      if (!icon.xw) create(icon);
      icon.docked = false;
      dock(icon, tray);
    }
    XFlush(dpy_);
    return true;
  }
  if (ev.type == DestroyNotify && tray_ && ev.xdestroywindow.window == tray_) {
    tray_ = 0;
    for (auto& [key, icon] : icons_) icon.docked = false;
    return true;
  }
  Icon* icon = iconOf(ev.xany.window);
  if (!icon) return false;
  switch (ev.type) {
    case Expose:
      if (ev.xexpose.count == 0) paint(*icon);
      break;
    case ConfigureNotify: paint(*icon); break;
    case ButtonPress:
    case ButtonRelease: mouse(*icon, ev.xbutton); break;
    case DestroyNotify:
      // Destroyed by someone else (a tray that went without handing it
      // back): made anew for the next tray.
      if (ev.xdestroywindow.window == icon->xw) {
        icon->xw = 0;
        icon->docked = false;
      }
      break;
    case ReparentNotify:
      // Handed back to the root window by a tray that has gone: out of
      // sight until the next tray takes it.
      if (ev.xreparent.parent == RootWindow(dpy_, screen_)) {
        XUnmapWindow(dpy_, icon->xw);
        icon->docked = false;
      }
      break;
    default: break;
  }
  XFlush(dpy_);
  return true;
}

}  // namespace vlm::user
