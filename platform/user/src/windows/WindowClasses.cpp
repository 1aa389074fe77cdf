/*
 * Keeps the process's window classes in two maps, its own and the system's, and answers the Win32
 * class calls from them. Registration copies a description into a WindowClass record that the
 * class's windows share, so a value changed through one window is seen through all of them. One
 * mutex guards the maps and the records' values; lookup and makeClass do not take it themselves,
 * so their callers hold it, except while the registry is first built.
 */
#include "windows/WindowClasses.h"

#include <cstring>
#include <map>
#include <mutex>

#include "kernel/asciicase.h"
#include "link/Errors.h"
#include "windows/Window.h"

namespace vlm::user {

namespace {

using ClassPtr = std::shared_ptr<WindowClass>;

// The mutex is not recursive: code that holds it must not call findWindowClass, addSystemClass or
// another function here that locks.
struct Registry {
  std::mutex mu;
  std::map<std::string, ClassPtr> process;  // by folded name
  std::map<std::string, ClassPtr> system;
  // One counter serves both maps, which the search by atom in lookup relies on. The built-in
  // classes are made first and take the numbers from 0xC000 on.
  ATOM nextAtom = 0xC000;
};

// Builds the record but does not enter it in a map; the caller does that under the folded name.
ClassPtr makeClass(Registry& r, const WNDCLASSEXA& wc, bool system) {
  auto c = std::make_shared<WindowClass>();
  c->name = wc.lpszClassName;
  c->atom = r.nextAtom++;
  c->system = system;
  c->info = wc;
  c->info.cbSize = sizeof(WNDCLASSEXA);
  // RegisterClassExA refuses negative sizes, but system classes come here unchecked, so a negative
  // size becomes 0 before it is used as a length.
  c->info.cbClsExtra = std::max(0, wc.cbClsExtra);
  c->info.cbWndExtra = std::max(0, wc.cbWndExtra);
  c->extra.assign(static_cast<size_t>(c->info.cbClsExtra), '\0');
  // A menu name can be a number in place of a string (MAKEINTRESOURCE). Only a string is copied; a
  // number stays in info as it was given.
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) c->menuName = wc.lpszMenuName;
  // The copied description still points at the caller's strings, which may go away after the call,
  // so the pointers are turned to the record's own copies. This also means name and menuName must
  // not change later.
  c->info.lpszClassName = c->name.c_str();
  if (!c->menuName.empty()) c->info.lpszMenuName = c->menuName.c_str();
  return c;
}

// Built on first use; the language runs the initialiser once even when threads race for it, so it
// needs no lock. The registry is never freed and thus stays usable while the process shuts down.
Registry& registry() {
  static auto* r = [] {
    auto* made = new Registry;
    for (const BuiltinClass& b : builtinClasses()) {
      WNDCLASSEXA wc = b.describe();
      made->system[lowerCase(wc.lpszClassName)] = makeClass(*made, wc, true);
    }
    return made;
  }();
  return *r;
}

// Finds a class by name or atom, the process's map first so that its class shadows a system class
// of the same name. With processOnly a name is not looked for among the system classes; an atom is
// searched for in both maps either way.
ClassPtr lookup(Registry& r, LPCSTR nameOrAtom, bool processOnly = false) {
  if (!nameOrAtom) return nullptr;
  if (IS_INTRESOURCE(nameOrAtom)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
    // The maps are keyed by name, so an atom takes a walk through all entries.
    for (auto* classes : {&r.process, &r.system})
      for (auto& [k, c] : *classes)
        if (c->atom == atom) return c;
    return nullptr;
  }
  std::string key = lowerCase(nameOrAtom);
  if (auto it = r.process.find(key); it != r.process.end()) return it->second;
  if (processOnly) return nullptr;
  auto it = r.system.find(key);
  return it == r.system.end() ? nullptr : it->second;
}

// The value at a class index (GCL_*), or at an offset into the extra bytes.
bool readClassValue(const WindowClass& c, int index, LONG_PTR* out) {
  const WNDCLASSEXA& i = c.info;
  switch (index) {
    case GCL_MENUNAME: *out = reinterpret_cast<LONG_PTR>(i.lpszMenuName); return true;
    case GCL_HBRBACKGROUND: *out = reinterpret_cast<LONG_PTR>(i.hbrBackground); return true;
    case GCL_HCURSOR: *out = reinterpret_cast<LONG_PTR>(i.hCursor); return true;
    case GCL_HICON: *out = reinterpret_cast<LONG_PTR>(i.hIcon); return true;
    case GCL_HICONSM: *out = reinterpret_cast<LONG_PTR>(i.hIconSm); return true;
    case GCL_HMODULE: *out = reinterpret_cast<LONG_PTR>(i.hInstance); return true;
    case GCL_CBWNDEXTRA: *out = i.cbWndExtra; return true;
    case GCL_CBCLSEXTRA: *out = i.cbClsExtra; return true;
    case GCL_WNDPROC: *out = reinterpret_cast<LONG_PTR>(i.lpfnWndProc); return true;
    case GCL_STYLE: *out = static_cast<LONG_PTR>(i.style); return true;
    case GCW_ATOM: *out = c.atom; return true;
    default: return false;
  }
}

// Takes fewer indices than readClassValue: the menu name, the two sizes and the atom cannot be
// written. The extra bytes were allocated from cbClsExtra at registration, so a later change of
// that size would not match them.
bool writeClassValue(WindowClass& c, int index, LONG_PTR v) {
  WNDCLASSEXA& i = c.info;
  switch (index) {
    case GCL_HBRBACKGROUND: i.hbrBackground = reinterpret_cast<HBRUSH>(v); return true;
    case GCL_HCURSOR: i.hCursor = reinterpret_cast<HCURSOR>(v); return true;
    case GCL_HICON: i.hIcon = reinterpret_cast<HICON>(v); return true;
    case GCL_HICONSM: i.hIconSm = reinterpret_cast<HICON>(v); return true;
    case GCL_HMODULE: i.hInstance = reinterpret_cast<HINSTANCE>(v); return true;
    case GCL_WNDPROC: i.lpfnWndProc = reinterpret_cast<WNDPROC>(v); return true;
    case GCL_STYLE: i.style = static_cast<UINT>(v); return true;
    default: return false;
  }
}

// Reads a class value through one of its windows, which may belong to any thread of the process. T
// sets how many extra bytes are read at an index of 0 or more; a negative index names a field and
// is read whole.
template <class T> LONG_PTR classValue(HWND hwnd, int index) {
  WindowPtr w = WindowTree::get(hwnd);
  if (!w) return fail<LONG_PTR>(0, ERROR_INVALID_WINDOW_HANDLE);
  std::lock_guard lock(registry().mu);
  const WindowClass& c = *w->cls;
  if (index >= 0) {
    // The whole value must fit: with 8 extra bytes a DWORD can be read at index 4 (4 + 4 = 8), but
    // not at 5.
    if (static_cast<size_t>(index) + sizeof(T) > c.extra.size()) return fail<LONG_PTR>(0, ERROR_INVALID_INDEX);
    T v;
    // The offset need not be a multiple of the value's size, so the bytes are copied instead of
    // read through a cast pointer.
    std::memcpy(&v, c.extra.data() + index, sizeof v);
    return static_cast<LONG_PTR>(v);
  }
  LONG_PTR v = 0;
  if (!readClassValue(c, index, &v)) return fail<LONG_PTR>(0, ERROR_INVALID_INDEX);
  return v;
}

// Swaps in a new value and answers the old one. Only the window's own thread may do this, though
// the change reaches the class's other windows too.
template <class T> LONG_PTR setClassValue(HWND hwnd, int index, LONG_PTR value) {
  WindowPtr w = WindowTree::own(hwnd);
  // The second look in the tree only picks the error: a window of another thread is denied, an
  // unknown handle is invalid.
  if (!w) return fail<LONG_PTR>(0, WindowTree::get(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
  std::lock_guard lock(registry().mu);
  WindowClass& c = *w->cls;
  // The old value may itself be 0, which is also the answer on failure. With the last error
  // cleared first, the caller can tell the two apart.
  SetLastError(ERROR_SUCCESS);
  if (index >= 0) {
    if (static_cast<size_t>(index) + sizeof(T) > c.extra.size()) return fail<LONG_PTR>(0, ERROR_INVALID_INDEX);
    T old;
    std::memcpy(&old, c.extra.data() + index, sizeof old);
    T v = static_cast<T>(value);
    std::memcpy(c.extra.data() + index, &v, sizeof v);
    return static_cast<LONG_PTR>(old);
  }
  LONG_PTR old = 0;
  // The old value is read before the write replaces it. A field that can be read but not written
  // fails here with nothing changed.
  if (!readClassValue(c, index, &old) || !writeClassValue(c, index, value))
    return fail<LONG_PTR>(0, ERROR_INVALID_INDEX);
  return old;
}

}  // namespace

// The description must have a class name string, as it is folded here without a check.
bool addSystemClass(const WNDCLASSEXA& wc) {
  auto& r = registry();
  std::lock_guard lock(r.mu);
  std::string key = lowerCase(wc.lpszClassName);
  if (r.system.count(key)) return false;
  r.system[key] = makeClass(r, wc, true);
  return true;
}

std::shared_ptr<WindowClass> findWindowClass(LPCSTR nameOrAtom) {
  auto& r = registry();
  std::lock_guard lock(r.mu);
  return lookup(r, nameOrAtom);
}

}  // namespace vlm::user

using namespace vlm::user;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc ||
      wc->cbClsExtra < 0 || wc->cbWndExtra < 0)
    return fail<ATOM>(0, ERROR_INVALID_PARAMETER);
  // The lock is held from the search to the insertion, so two threads cannot both register the
  // same name.
  auto& r = registry();
  std::lock_guard lock(r.mu);
  // A class of the process's own may shadow a system class, never another
  // of its own.
  if (lookup(r, wc->lpszClassName, true)) return fail<ATOM>(0, ERROR_CLASS_ALREADY_EXISTS);
  ClassPtr c = makeClass(r, *wc, false);
  r.process[vlm::lowerCase(c->name)] = c;
  return c->atom;
}

// Goes through RegisterClassExA so that both calls share its checks; hIconSm, which WNDCLASSA
// lacks, stays null.
ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return fail<ATOM>(0, ERROR_INVALID_PARAMETER);
  WNDCLASSEXA ex{};
  ex.cbSize = sizeof ex;
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return RegisterClassExA(&ex);
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
  auto& r = registry();
  std::lock_guard lock(r.mu);
  ClassPtr c = lookup(r, lpClassName, true);
  if (!c) return fail(FALSE, ERROR_CLASS_DOES_NOT_EXIST);
  // The windows count must be 0 before the class leaves the map. The key is folded from the
  // record's name, because the caller may have passed an atom.
  if (c->windows > 0) return fail(FALSE, ERROR_CLASS_HAS_WINDOWS);
  r.process.erase(vlm::lowerCase(c->name));
  return TRUE;
}

// The answer's class name, and a menu name given as a string, point into the class record, so they
// are good only while that record lives.
BOOL WINAPI GetClassInfoExA(HINSTANCE, LPCSTR lpClassName, LPWNDCLASSEXA out) {
  if (!out) return fail(FALSE, ERROR_INVALID_PARAMETER);
  auto& r = registry();
  std::lock_guard lock(r.mu);
  ClassPtr c = lookup(r, lpClassName);
  if (!c) return fail(FALSE, ERROR_CLASS_DOES_NOT_EXIST);
  *out = c->info;
  return TRUE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA out) {
  WNDCLASSEXA ex{};
  // The last error is set by GetClassInfoExA when the class is unknown; a null `out` returns
  // before that call and sets none.
  if (!out || !GetClassInfoExA(hInstance, lpClassName, &ex)) return FALSE;
  out->style = ex.style;
  out->lpfnWndProc = ex.lpfnWndProc;
  out->cbClsExtra = ex.cbClsExtra;
  out->cbWndExtra = ex.cbWndExtra;
  out->hInstance = ex.hInstance;
  out->hIcon = ex.hIcon;
  out->hCursor = ex.hCursor;
  out->hbrBackground = ex.hbrBackground;
  out->lpszMenuName = ex.lpszMenuName;
  out->lpszClassName = ex.lpszClassName;
  return TRUE;
}

DWORD WINAPI GetClassLongA(HWND hWnd, int nIndex) {
  // Named fields are read at full width and then cut to 32 bits; GetClassLongPtrA keeps the whole
  // value.
  return static_cast<DWORD>(classValue<DWORD>(hWnd, nIndex));
}
DWORD WINAPI SetClassLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  return static_cast<DWORD>(setClassValue<DWORD>(hWnd, nIndex, dwNewLong));
}
ULONG_PTR WINAPI GetClassLongPtrA(HWND hWnd, int nIndex) {
  return static_cast<ULONG_PTR>(classValue<LONG_PTR>(hWnd, nIndex));
}
ULONG_PTR WINAPI SetClassLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return static_cast<ULONG_PTR>(setClassValue<LONG_PTR>(hWnd, nIndex, dwNewLong));
}
