// Regions and the clip of a device context. Regions are in device units:
// a region handed to SelectClipRgn is taken as it stands, whatever the
// mapping mode; rectangles given to the clip calls are logical.
#include "Inks.h"

using namespace vlm::gdi;

namespace {

// Puts a region into the object table and returns its handle; the region creators below hand out
// their handles through here.
HRGN addRegion(Rgn rgn) {
  auto region = std::make_shared<Region>();
  region->rgn = std::move(rgn);
  return static_cast<HRGN>(ObjectTable::add(region));
}

// The table is asked for a Region by type, and callers take a null result as a bad handle.
std::shared_ptr<Region> regionOf(HRGN h) { return ObjectTable::get<Region>(h); }

// The clip a context has, or the whole device when the program set none.
Rgn clipOf(DeviceContext& dc) { return dc.state.clip ? *dc.state.clip : dc.deviceArea(); }

// The kind the clip calls report is that of the clip cut down to the device, so a clip lying
// wholly off the device gives NULLREGION although it is stored as set.
int kindOfClip(DeviceContext& dc) {
  Rgn visible = dc.deviceArea();
  visible.intersect(clipOf(dc));
  return visible.kind();
}

}  // namespace

// Hands out a copy; on a bad handle *out keeps its old value.
bool vlm::gdi::regionOfHandle(HRGN hrgn, Rgn* out) {
  auto r = regionOf(hrgn);
  if (!r) return false;
  *out = r->rgn;
  return true;
}

// Replaces the contents behind the handle, so whoever holds the same handle sees the new area.
bool vlm::gdi::setRegionOfHandle(HRGN hrgn, const Rgn& rgn) {
  auto r = regionOf(hrgn);
  if (!r) return false;
  r->rgn = rgn;
  return true;
}

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) { return addRegion(Rgn(RECT{x1, y1, x2, y2})); }

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) {
  return lprect ? CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom) : nullptr;
}

HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2) { return addRegion(Rgn::ellipse({x1, y1, x2, y2})); }

HRGN WINAPI CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode) {
  // Zero to two points are accepted and give an empty region, since Rgn::polygon needs three for
  // an area.
  if (!pptl || cPoint < 0 || (iMode != ALTERNATE && iMode != WINDING)) return nullptr;
  return addRegion(Rgn::polygon(pptl, cPoint, iMode));
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  auto dst = regionOf(hrgnDst), a = regionOf(hrgnSrc1);
  if (!dst || !a) return ERROR;
  // The work is done on a copy, so the destination may also be a source, and a bad second handle
  // or mode leaves it unchanged.
  Rgn result = a->rgn;
  if (iMode != RGN_COPY) {
    // Looked up only here because RGN_COPY has no use for a second source.
    auto b = regionOf(hrgnSrc2);
    if (!b) return ERROR;
    switch (iMode) {
      case RGN_AND: result.intersect(b->rgn); break;
      case RGN_OR: result.unite(b->rgn); break;
      case RGN_XOR: result.exclusiveOr(b->rgn); break;
      case RGN_DIFF: result.subtract(b->rgn); break;
      default: return ERROR;
    }
  }
  dst->rgn = std::move(result);
  return dst->rgn.kind();
}

BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
  auto r = regionOf(hrgn);
  if (!r) return FALSE;
  // Corners may come in either order; the Rgn constructor sorts them.
  r->rgn = Rgn(RECT{left, top, right, bottom});
  return TRUE;
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
  auto r = regionOf(hrgn);
  if (!r) return ERROR;
  r->rgn.translate(x, y);
  return r->rgn.kind();
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
  auto r = regionOf(hrgn);
  return r && r->rgn.contains(x, y);
}

BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect) {
  auto r = regionOf(hrgn);
  return r && lprect && r->rgn.overlaps(*lprect);
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  auto a = regionOf(hrgn1), b = regionOf(hrgn2);
  return a && b && a->rgn == b->rgn;
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
  auto r = regionOf(hrgn);
  // An empty region isn't a failure: it gives an all-zero box and NULLREGION.
  if (!r || !lprc) return ERROR;
  *lprc = r->rgn.box();
  return r->rgn.kind();
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  auto dc = dcOf(hdc);
  auto r = regionOf(hrgn);
  auto colour = brushColour(hbr);
  if (!dc || !r || !colour) return FALSE;
  Drawing d(*dc);
  // The region is already in device units, so no mapping is applied; the context's raster
  // operation is passed over in favour of a plain copy.
  fillRegion(d.canvas(), r->rgn, *colour, R2_COPYPEN);
  return TRUE;
}

BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn) {
  auto dc = dcOf(hdc);
  auto r = regionOf(hrgn);
  if (!dc || !r) return FALSE;
  Drawing d(*dc);
  // Unlike FillRgn this follows the context's raster operation. With no brush colour to use,
  // nothing is painted and the call still succeeds.
  if (auto colour = selectedBrushColour(*dc)) fillRegion(d.canvas(), r->rgn, *colour, dc->state.rop2);
  return TRUE;
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) {
  auto dc = dcOf(hdc);
  if (!dc) return ERROR;
  if (!hrgn) {
    // A null handle removes the clip, which makes clipOf fall back to the whole device.
    dc->state.clip.reset();
  } else {
    auto r = regionOf(hrgn);
    if (!r) return ERROR;
    // The context keeps its own copy, so changing or deleting the region afterwards doesn't move
    // the clip. A bad handle returns before this and leaves the old clip in force.
    dc->state.clip = r->rgn;
  }
  return kindOfClip(*dc);
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = dcOf(hdc);
  if (!dc) return ERROR;
  // With no clip set this starts from the whole device, and the result is then stored as a clip,
  // so GetClipRgn answers 1 from here on.
  Rgn clip = clipOf(*dc);
  clip.intersect(Rgn(dc->state.map.rectToDevice({left, top, right, bottom})));
  dc->state.clip = clip;
  return kindOfClip(*dc);
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = dcOf(hdc);
  if (!dc) return ERROR;
  Rgn clip = clipOf(*dc);
  // The hole is mapped to device units before it is cut out, so a later change of mapping doesn't
  // shift it.
  clip.subtract(Rgn(dc->state.map.rectToDevice({left, top, right, bottom})));
  dc->state.clip = clip;
  return kindOfClip(*dc);
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
  auto dc = dcOf(hdc);
  if (!dc || !lprect) return ERROR;
  Rgn visible = dc->deviceArea();
  visible.intersect(clipOf(*dc));
  RECT box = visible.box();
  // In logical units, left <= right and top <= bottom as the device has them.
  POINT a = dc->state.map.toLogical({box.left, box.top}), b = dc->state.map.toLogical({box.right, box.bottom});
  *lprect = {a.x, a.y, b.x, b.y};
  return visible.kind();
}

int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
  auto dc = dcOf(hdc);
  auto r = regionOf(hrgn);
  if (!dc || !r) return -1;
  // 0 tells "no clip set" apart from the -1 of a bad handle; the caller's region isn't touched in
  // either case.
  if (!dc->state.clip) return 0;
  r->rgn = *dc->state.clip;
  return 1;
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  // The point is logical while the clip is in device units, so it has to be mapped before the
  // test.
  POINT p = dc->state.map.toDevice({x, y});
  Rgn visible = dc->deviceArea();
  visible.intersect(clipOf(*dc));
  return visible.contains(p.x, p.y);
}

BOOL WINAPI RectVisible(HDC hdc, const RECT* lprect) {
  auto dc = dcOf(hdc);
  if (!dc || !lprect) return FALSE;
  Rgn visible = dc->deviceArea();
  visible.intersect(clipOf(*dc));
  // One visible pixel inside the mapped rectangle is enough.
  return visible.overlaps(dc->state.map.rectToDevice(*lprect));
}
