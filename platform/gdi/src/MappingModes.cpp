// Mapping modes, origins and extents, and conversions between logical and
// device points.
#include "DeviceContext.h"

using namespace vlm::gdi;

namespace {

// Runs `change` on the context's mapping, giving the old point or size
// first; FALSE for a handle that is no device context.
template <class T, class Change>
BOOL changeMapping(HDC hdc, T Mapping::*field, T* old, Change change) {
  // The old value is written before the change runs, so the Get functions are simply a change that
  // does nothing. It is also written when the change then refuses and the result is FALSE.
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->state.map.*field;
  return change(dc->state.map) ? TRUE : FALSE;
}

// The modes in which a program may set the extents itself; the others take them from setMode.
bool scalable(const Mapping& m) { return m.mode == MM_ISOTROPIC || m.mode == MM_ANISOTROPIC; }

}  // namespace

int WINAPI SetMapMode(HDC hdc, int iMode) {
  auto dc = dcOf(hdc);
  // The modes are consecutive numbers from MM_TEXT (1) to MM_ANISOTROPIC (8), so 0 is free to mean
  // failure.
  if (!dc || iMode < MM_TEXT || iMode > MM_ANISOTROPIC) return 0;
  int old = dc->state.map.mode;
  dc->state.map.setMode(iMode, dc->dpi);
  // Must follow setMode: it looks at the new mode, and evens out the extents carried over when
  // that is MM_ISOTROPIC.
  dc->state.map.fitIsotropic();
  return old;
}

int WINAPI GetMapMode(HDC hdc) {
  auto dc = dcOf(hdc);
  return dc ? dc->state.map.mode : 0;
}

BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return changeMapping(hdc, &Mapping::windowOrg, lppt, [&](Mapping& m) { return m.windowOrg = {x, y}, true; });
}

BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint) {
  return changeMapping(hdc, &Mapping::windowOrg, lppoint, [](Mapping&) { return true; });
}

BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return changeMapping(hdc, &Mapping::windowOrg, lppt, [&](Mapping& m) {
    // Window origins move in logical units, since they are subtracted before scaling; viewport
    // origins move in device units.
    m.windowOrg.x += x, m.windowOrg.y += y;
    return true;
  });
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return changeMapping(hdc, &Mapping::viewportOrg, lppt, [&](Mapping& m) { return m.viewportOrg = {x, y}, true; });
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint) {
  return changeMapping(hdc, &Mapping::viewportOrg, lppoint, [](Mapping&) { return true; });
}

BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return changeMapping(hdc, &Mapping::viewportOrg, lppt, [&](Mapping& m) {
    m.viewportOrg.x += x, m.viewportOrg.y += y;
    return true;
  });
}

BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
  return changeMapping(hdc, &Mapping::windowExt, lpsz, [&](Mapping& m) {
    if (!scalable(m)) return true;  // fixed modes keep their extents
    // Either extent serves as a divisor in one direction, so zero is refused and the mapping stays
    // as it was.
    if (x == 0 || y == 0) return false;
    m.windowExt = {x, y};
    // In MM_ISOTROPIC this can alter the viewport extent too, so GetViewportExtEx may report
    // another size after this call.
    m.fitIsotropic();
    return true;
  });
}

BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize) {
  return changeMapping(hdc, &Mapping::windowExt, lpsize, [](Mapping&) { return true; });
}

BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
  return changeMapping(hdc, &Mapping::viewportExt, lpsz, [&](Mapping& m) {
    // A fixed mode reports success and the current extent, but ignores the new one.
    if (!scalable(m)) return true;
    if (x == 0 || y == 0) return false;
    m.viewportExt = {x, y};
    // Fitting only shrinks, so the order of calls matters. With window 2 x 1 set first, viewport
    // 200 x 100 stays whole; set over window 1 x 1 it becomes 100 x 100, and a later window 2 x 1
    // cuts it to 100 x 50.
    m.fitIsotropic();
    return true;
  });
}

BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize) {
  return changeMapping(hdc, &Mapping::viewportExt, lpsize, [](Mapping&) { return true; });
}

BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c) {
  auto dc = dcOf(hdc);
  // A null array passes only with no points to convert, which counts as success.
  if (!dc || (!lppt && c > 0)) return FALSE;
  // Points are converted in place, overwriting the caller's array.
  for (int i = 0; i < c; ++i) lppt[i] = dc->state.map.toLogical(lppt[i]);
  return TRUE;
}

BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c) {
  auto dc = dcOf(hdc);
  if (!dc || (!lppt && c > 0)) return FALSE;
  for (int i = 0; i < c; ++i) lppt[i] = dc->state.map.toDevice(lppt[i]);
  return TRUE;
}
