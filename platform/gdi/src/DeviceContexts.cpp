// Device contexts: making and ending them, their state, saving and restoring
// it, selecting objects, and the display contexts the window layer lends.
#include <algorithm>

#include "DeviceContext.h"
#include "ImageImpl.h"
#include "PrintJob.h"
#include "kernel/winbase.h"
#include "kernel/winerror.h"

namespace vlm::gdi {

namespace {

// The 1 by 1 monochrome bitmap every memory context starts with.
std::shared_ptr<Bitmap> defaultBitmap(HGDIOBJ* handle) {
  // Made once, on the first call, and shared by all memory contexts. It is added as a stock
  // object, so the selection mark is not applied to it and many contexts can hold it at once.
  static HGDIOBJ h = [] {
    auto b = std::make_shared<Bitmap>();
    b->image = Image::create(1, 1);
    b->bitsPixel = 1;
    return ObjectTable::add(b, true);
  }();
  *handle = h;
  return ObjectTable::get<Bitmap>(h);
}

// Each selection is kept twice: the handle to answer to the program, and the shared pointer that
// keeps the object alive while it is selected. Both must change together. Only memory contexts get
// a bitmap; for the other kinds it stays null.
void initialState(DeviceContext& dc) {
  DcState& s = dc.state;
  s.penHandle = GetStockObject(BLACK_PEN);
  s.brushHandle = GetStockObject(WHITE_BRUSH);
  s.fontHandle = GetStockObject(SYSTEM_FONT);
  s.pen = ObjectTable::get<Pen>(s.penHandle);
  s.brush = ObjectTable::get<Brush>(s.brushHandle);
  s.font = ObjectTable::get<Font>(s.fontHandle);
  if (dc.kind == DeviceContext::Memory) s.bitmap = defaultBitmap(&s.bitmapHandle);
}

// Selecting a bitmap marks it, so it sits in one context at a time.
void markBitmaps(DcState& from, DcState& to) {
  // A bitmap present in both states keeps its mark. The stock bitmap is skipped on both sides
  // because several contexts share it.
  if (from.bitmap && from.bitmap != to.bitmap && !ObjectTable::isStock(from.bitmapHandle)) from.bitmap->selected = false;
  if (to.bitmap && !ObjectTable::isStock(to.bitmapHandle)) to.bitmap->selected = true;
}

}  // namespace

// The result points at device x 0, which lies outside the row's pixels when origin.x is negative.
// Index it only with x values inside `allowed`.
uint32_t* Canvas::row(int deviceY) const { return pixelsOf(*image).row(deviceY + origin.y) + origin.x; }

DeviceContext::DeviceContext(Kind k) : kind(k) {}

// Clears the mark so that the bitmap can be selected into another context once this one is gone.
DeviceContext::~DeviceContext() {
  if (state.bitmap && !ObjectTable::isStock(state.bitmapHandle)) state.bitmap->selected = false;
}

// Builds the drawing surface afresh from the current state on each call. An early return leaves
// `image` null, which makes the canvas empty, so callers have to test for that before touching
// pixels.
Canvas DeviceContext::canvas() {
  Canvas c;
  switch (kind) {
    case Display:
      if (!target.image) return c;
      c.image = target.image.get();
      c.origin = target.origin;
      c.allowed = Rgn::ofRects(target.visible);
      // The visible area is cut to the image, expressed in device units: an image 200 pixels wide
      // with origin.x 30 allows device x from -30 up to, but not including, 170.
      c.allowed.intersect(Rgn(RECT{-c.origin.x, -c.origin.y, c.image->width() - c.origin.x,
                                   c.image->height() - c.origin.y}));
      break;
    case Memory:
      c.image = state.bitmap->image.get();
      c.allowed = Rgn(RECT{0, 0, c.image->width(), c.image->height()});
      break;
    case Printer:
      // Between pages there is no surface, so the canvas stays empty.
      if (!print || !print->pageOpen) return c;
      c.image = print->page.get();
      c.allowed = Rgn(RECT{0, 0, c.image->width(), c.image->height()});
      break;
    case Information: return c;
  }
  // The program's clip can only narrow the area; without one the whole surface stays allowed.
  if (state.clip) c.allowed.intersect(*state.clip);
  return c;
}

// Unlike canvas(), this ignores the program's clip and needs no surface to draw on: a printer
// answers its page size even when no page is open.
Rgn DeviceContext::deviceArea() {
  switch (kind) {
    case Display: return Rgn::ofRects(target.visible);
    case Memory: return Rgn(RECT{0, 0, state.bitmap->image->width(), state.bitmap->image->height()});
    case Printer:
      return print ? Rgn(RECT{0, 0, print->widthPixels, print->heightPixels}) : Rgn();
    case Information: return Rgn(RECT{0, 0, 1, 1});
  }
  return Rgn();
}

std::shared_ptr<DeviceContext> dcOf(HDC hdc) { return ObjectTable::get<DeviceContext>(hdc); }

// The DIB's pixels are loaded before the canvas is taken and direct access begins, so drawing
// starts from what the program last wrote there.
Drawing::Drawing(DeviceContext& dc) : dc_(dc) {
  if (dc_.state.bitmap && dc_.state.bitmap->dib) dc_.state.bitmap->loadFromDib();
  canvas_ = dc_.canvas();
  if (canvas_.image) pixelsOf(*canvas_.image).beginDirect();
}

// Undoes the constructor's steps in reverse, ending direct access before the pixels go back to the
// DIB. The bitmap is looked up again here, so the selection must not change while a Drawing is
// open, or the load and the store would concern different bitmaps.
Drawing::~Drawing() {
  if (canvas_.image) pixelsOf(*canvas_.image).endDirect();
  if (dc_.state.bitmap && dc_.state.bitmap->dib) dc_.state.bitmap->storeToDib();
}

HDC openDeviceContext(DeviceTarget target) {
  auto dc = std::make_shared<DeviceContext>(DeviceContext::Display);
  dc->target = std::move(target);
  initialState(*dc);
  return static_cast<HDC>(ObjectTable::add(dc));
}

// The condition accepts only a display context lent to this same owner. DeleteDC has the opposite
// condition, so a program cannot end a lent context through it.
bool closeDeviceContext(HDC hdc, const void* owner) {
  return ObjectTable::remove(hdc, [owner](const GdiObject& o) {
    auto* dc = dynamic_cast<const DeviceContext*>(&o);
    return dc && dc->kind == DeviceContext::Display && dc->target.owner == owner;
  });
}

// Null stands for a bad handle as well as for a context that is not a display one.
const void* deviceContextOwner(HDC hdc) {
  auto dc = dcOf(hdc);
  return dc && dc->kind == DeviceContext::Display ? dc->target.owner : nullptr;
}

// Used by the printer's CreateDC.
HDC addDeviceContext(std::shared_ptr<DeviceContext> dc) {
  initialState(*dc);
  return static_cast<HDC>(ObjectTable::add(std::move(dc)));
}

}  // namespace vlm::gdi

using namespace vlm::gdi;

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  auto dc = dcOf(hdc);
  if (!dc) return 0;
  bool printer = dc->kind == DeviceContext::Printer;
  // 1024 by 768 is the answer for contexts with no size of their own to report, memory contexts
  // included; a display context with an image replaces it below.
  int width = printer ? dc->print->widthPixels : 1024, height = printer ? dc->print->heightPixels : 768;
  if (dc->kind == DeviceContext::Display && dc->target.image)
    width = dc->target.image->width(), height = dc->target.image->height();
  switch (index) {
    case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case LOGPIXELSX:
    case LOGPIXELSY: return dc->dpi;
    case HORZRES:
    case PHYSICALWIDTH: return width;
    case VERTRES:
    case PHYSICALHEIGHT: return height;
    // Millimetres from pixels at 25.4 to the inch, with both factors multiplied by ten to stay in
    // integers: 1024 pixels at 96 dpi is 1024 * 254 / 960, about 271.
    case HORZSIZE: return scaleRounded(width, 254, dc->dpi * 10);
    case VERTSIZE: return scaleRounded(height, 254, dc->dpi * 10);
    case BITSPIXEL:
      return dc->kind == DeviceContext::Memory && dc->state.bitmap->monochrome() ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_STRETCHBLT | RC_STRETCHDIB;
    default: return 0;
  }
}

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  // A null handle is allowed and gives 96 dpi, while a handle that is no context fails. Only the
  // resolution is taken from the model context; everything else starts in its initial state.
  int dpi = 96;
  if (hdc) {
    auto like = dcOf(hdc);
    if (!like) return nullptr;
    dpi = like->dpi;
  }
  auto dc = std::make_shared<DeviceContext>(DeviceContext::Memory);
  dc->dpi = dpi;
  return addDeviceContext(std::move(dc));
}

BOOL WINAPI DeleteDC(HDC hdc) {
  return ObjectTable::remove(hdc, [](const GdiObject& o) {
    auto* dc = dynamic_cast<const DeviceContext*>(&o);
    return dc && dc->kind != DeviceContext::Display;
  });
}

// The answer is the new depth of the stack, so levels start at 1 and 0 is free to mean failure.
// The copy shares the selected objects, which keeps them alive while saved.
int WINAPI SaveDC(HDC hdc) {
  auto dc = dcOf(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  return int(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  int count = int(dc->saved.size());
  // Negative levels count back from the newest: with three saved, -1 is level 3 and -3 is level 1.
  // Level 0 and anything beyond the stack are refused with the state untouched.
  int level = nSavedDC < 0 ? count + nSavedDC + 1 : nSavedDC;
  if (level < 1 || level > count) return FALSE;
  DcState restored = dc->saved[size_t(level - 1)];
  // The marks have to move before the state is overwritten, since the current state still names
  // the bitmap to release.
  markBitmaps(dc->state, restored);
  dc->state = std::move(restored);
  // The restored level goes too, along with all above it: restoring level 2 of 3 leaves one saved.
  dc->saved.resize(size_t(level - 1));
  return TRUE;
}

// The object's own type decides which slot it goes into. Pens, brushes, fonts and bitmaps answer
// the handle they replace, so that the caller can put it back later.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  auto dc = dcOf(hdc);
  auto object = ObjectTable::get(h);
  if (!dc || !object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  DcState& s = dc->state;
  // Replaces the object and its handle in one step, keeping the pair in agreement.
  auto swap = [&](auto& held, HGDIOBJ& heldHandle, auto next) {
    HGDIOBJ old = heldHandle;
    held = std::move(next);
    heldHandle = h;
    return old;
  };
  if (auto pen = std::dynamic_pointer_cast<Pen>(object)) return swap(s.pen, s.penHandle, pen);
  if (auto brush = std::dynamic_pointer_cast<Brush>(object)) return swap(s.brush, s.brushHandle, brush);
  if (auto font = std::dynamic_pointer_cast<Font>(object)) return swap(s.font, s.fontHandle, font);
  // A region becomes the clip and takes no slot, so the answer is the kind of region from
  // SelectClipRgn, cast to a handle, and not an earlier selection.
  if (auto region = std::dynamic_pointer_cast<Region>(object)) {
    int kind = SelectClipRgn(hdc, static_cast<HRGN>(h));
    return kind == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(intptr_t(kind));
  }
  if (auto bitmap = std::dynamic_pointer_cast<Bitmap>(object)) {
    // Selecting the bitmap already held changes nothing and answers its own handle. This has to
    // come before the test of `selected`, which that bitmap would fail.
    if (dc->kind != DeviceContext::Memory || h == s.bitmapHandle) return h == s.bitmapHandle ? h : nullptr;
    if (bitmap->selected) return nullptr;
    // The copy exists only to give markBitmaps a state before and a state after to compare.
    DcState next = s;
    next.bitmap = bitmap;
    next.bitmapHandle = h;
    markBitmaps(s, next);
    HGDIOBJ old = s.bitmapHandle;
    s.bitmap = bitmap;
    s.bitmapHandle = h;
    return old;
  }
  return nullptr;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  auto dc = dcOf(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->state.penHandle;
    case OBJ_BRUSH: return dc->state.brushHandle;
    case OBJ_FONT: return dc->state.fontHandle;
    // Null for every context but a memory one, since only those are given a bitmap.
    case OBJ_BITMAP: return dc->state.bitmapHandle;
    default: return nullptr;
  }
}

namespace {

// Sets a field of the state and answers the old value; `failed` for a
// handle that is no device context or a value refused by `valid`.
template <class T, class Valid>
T exchangeState(HDC hdc, T DcState::*field, T value, T failed, Valid valid) {
  // The field comes as a pointer to member, so one body serves all the setters below. A refused
  // value leaves the state as it was.
  auto dc = dcOf(hdc);
  if (!dc || !valid(value)) return failed;
  T old = dc->state.*field;
  dc->state.*field = value;
  return old;
}

template <class T>
T readState(HDC hdc, T DcState::*field, T failed) {
  auto dc = dcOf(hdc);
  return dc ? dc->state.*field : failed;
}

auto anyValue = [](auto) { return true; };

}  // namespace

// Dropping the top byte keeps each stored colour different from CLR_INVALID, so a returned old
// colour cannot be mistaken for failure.
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF c) {
  return exchangeState(hdc, &DcState::textColor, c & 0xFFFFFF, CLR_INVALID, anyValue);
}
COLORREF WINAPI GetTextColor(HDC hdc) { return readState(hdc, &DcState::textColor, CLR_INVALID); }
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF c) {
  return exchangeState(hdc, &DcState::bkColor, c & 0xFFFFFF, CLR_INVALID, anyValue);
}
COLORREF WINAPI GetBkColor(HDC hdc) { return readState(hdc, &DcState::bkColor, CLR_INVALID); }
// Neither accepted mode is 0, which leaves 0 to signal failure; the other setters that fail with 0
// rely on the same.
int WINAPI SetBkMode(HDC hdc, int mode) {
  return exchangeState(hdc, &DcState::bkMode, mode, 0, [](int m) { return m == TRANSPARENT || m == OPAQUE; });
}
int WINAPI GetBkMode(HDC hdc) { return readState(hdc, &DcState::bkMode, 0); }
int WINAPI SetROP2(HDC hdc, int rop2) {
  return exchangeState(hdc, &DcState::rop2, rop2, 0, [](int r) { return r >= R2_BLACK && r <= R2_WHITE; });
}
int WINAPI GetROP2(HDC hdc) { return readState(hdc, &DcState::rop2, 0); }
UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
  return exchangeState(hdc, &DcState::textAlign, align, UINT(GDI_ERROR), anyValue);
}
UINT WINAPI GetTextAlign(HDC hdc) { return readState(hdc, &DcState::textAlign, UINT(GDI_ERROR)); }
int WINAPI SetPolyFillMode(HDC hdc, int mode) {
  return exchangeState(hdc, &DcState::polyFill, mode, 0, [](int m) { return m == ALTERNATE || m == WINDING; });
}
int WINAPI GetPolyFillMode(HDC hdc) { return readState(hdc, &DcState::polyFill, 0); }
int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  return exchangeState(hdc, &DcState::stretchMode, mode, 0, [](int m) { return m >= BLACKONWHITE && m <= HALFTONE; });
}
int WINAPI GetStretchBltMode(HDC hdc) { return readState(hdc, &DcState::stretchMode, 0); }
