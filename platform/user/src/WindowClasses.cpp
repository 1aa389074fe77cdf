/*
 * Keeps one table of window classes for the whole process, keyed by lower-cased name and guarded
 * by one mutex. The table is made on first use with the button class already in it. Both register
 * calls end in addClass, and finding, querying and unregistering all go through lookup, which
 * takes a name or an atom. Neither helper locks, so the public functions take the mutex before
 * calling them.
 */
#include "WindowClasses.h"

#include <map>
#include <mutex>

#include "Button.h"
#include "kernel/asciicase.h"

namespace vlm::user {

namespace {

// Map entries stay in place when others are added or removed, so a pointer to a class holds until
// that class is erased. Atoms are handed out counting up and are not given back on unregistration.
struct Registry {
  std::mutex mu;
  std::map<std::string, WindowClass> byName;
  ATOM nextAtom = 0xC000;
};

// Names differing only in ASCII case collide, and the second registration answers 0 without
// touching the first.
ATOM addClass(Registry& r, const WNDCLASSEXA* wc) {
  std::string key = vlm::lowerCase(wc->lpszClassName);
  if (r.byName.count(key)) return 0;  // ERROR_CLASS_ALREADY_EXISTS
  WindowClass c;
  c.name = wc->lpszClassName;
  c.atom = r.nextAtom++;
  c.info = *wc;
  // A menu given as an integer resource is a number, not text, so it stays in info as it is and
  // menuName stays empty.
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c.menuName = wc->lpszMenuName;
  auto& stored = r.byName[key] = std::move(c);
  // The copied info still points at the caller's strings. It is redirected only after the move
  // into the map, because a short std::string keeps its text inside the object and moving it
  // changes the address.
  stored.info.lpszClassName = stored.name.c_str();
  if (!stored.menuName.empty()) stored.info.lpszMenuName = stored.menuName.c_str();
  return stored.atom;
}

// Every process starts with the system's control classes.
Registry& registry() {
  // The static initialiser runs once even if threads race here, and nobody else can see the table
  // yet, so addClass needs no lock. The table is not deleted, which keeps it usable during process
  // exit.
  static auto* r = [] {
    auto* made = new Registry;
    WNDCLASSEXA button = buttonClass();
    addClass(*made, &button);
    return made;
  }();
  return *r;
}

WindowClass* lookup(Registry& r, LPCSTR nameOrAtom) {
  if (!nameOrAtom) return nullptr;
  if (IS_INTRESOURCE(nameOrAtom)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
    // The map is ordered by name, so an atom is found by going through the entries.
    for (auto& [k, c] : r.byName)
      if (c.atom == atom) return &c;
    return nullptr;
  }
  auto it = r.byName.find(vlm::lowerCase(nameOrAtom));
  return it == r.byName.end() ? nullptr : &it->second;
}

}  // namespace

// The pointer outlives the lock: it refers to the table's own entry and holds until
// UnregisterClassA erases that class.
const WindowClass* findWindowClass(LPCSTR nameOrAtom) {
  auto& r = registry();
  std::lock_guard lock(r.mu);
  return lookup(r, nameOrAtom);
}

}  // namespace vlm::user

using namespace vlm::user;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc)
    return 0;
  auto& r = registry();
  std::lock_guard lock(r.mu);
  return addClass(r, wc);
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return 0;
  // Zeroing covers hIconSm, which WNDCLASSA does not have.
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
  WindowClass* c = lookup(r, lpClassName);
  if (!c) return FALSE;
  // The key is rebuilt from the stored name because the caller may have passed an atom. The erase
  // also ends the life of c.
  r.byName.erase(vlm::lowerCase(c->name));
  return TRUE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR lpClassName, LPWNDCLASSA out) {
  auto& r = registry();
  std::lock_guard lock(r.mu);
  WindowClass* c = lookup(r, lpClassName);
  if (!c || !out) return FALSE;
  out->style = c->info.style;
  out->lpfnWndProc = c->info.lpfnWndProc;
  out->cbClsExtra = c->info.cbClsExtra;
  out->cbWndExtra = c->info.cbWndExtra;
  out->hInstance = c->info.hInstance;
  out->hIcon = c->info.hIcon;
  out->hCursor = c->info.hCursor;
  out->hbrBackground = c->info.hbrBackground;
  // Both name pointers lead into the table's entry, not to copies for the caller, so they last as
  // long as the registration.
  out->lpszMenuName = c->info.lpszMenuName;
  out->lpszClassName = c->info.lpszClassName;
  return TRUE;
}
