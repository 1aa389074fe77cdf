// Window classes: windows point at their class (extra bytes and what
// SetClassLong changes are the class's), a class of the process shadows a
// system class, and the calls that fail say why (GetLastError).
#include "WmFixture.h"

namespace {

class ClassTest : public WmTest {};

TEST_F(ClassTest, ClassValuesAreSharedByItsWindows) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.cbClsExtra = 8;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "Shared";
  ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  HWND a = make("a", WS_POPUP, {0, 0, 5, 5}, nullptr, 0, 0, "Shared");
  // Spelled in lower case on purpose: class names ignore case, so both windows share one class.
  HWND b = make("b", WS_POPUP, {0, 0, 5, 5}, nullptr, 0, 0, "shared");
  // Offset 4 is the second half of the 8 extra bytes. The call returns the value it replaces, 0
  // because extra bytes start zeroed.
  EXPECT_EQ(SetClassLongA(a, 4, 1234), 0u);
  EXPECT_EQ(GetClassLongA(b, 4), 1234u) << "one class, one set of extra bytes";
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  SetClassLongPtrA(a, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(wait));
  EXPECT_EQ(GetClassLongPtrA(b, GCLP_HCURSOR), reinterpret_cast<ULONG_PTR>(wait));
  // Written through "b" and read back below by class name, without a window, which shows that the
  // value lives in the class. A system colour index plus one stands in for a brush handle.
  SetClassLongPtrA(b, GCLP_HBRBACKGROUND, COLOR_BTNFACE + 1);
  WNDCLASSA info{};
  ASSERT_TRUE(GetClassInfoA(nullptr, "SHARED", &info));
  EXPECT_EQ(info.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  EXPECT_EQ(GetClassLongA(a, GCW_ATOM), atom);
  // A DWORD at offset 8 would need bytes 8 to 11 of an 8-byte area. Since 0 is also a valid value,
  // only the last error tells this failure from a read.
  EXPECT_EQ(GetClassLongA(a, 8), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX)) << "past the extra bytes";
  // A class with windows stays.
  EXPECT_FALSE(UnregisterClassA("Shared", nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_HAS_WINDOWS));
  // Both windows must go before the class can: the same unregistering was refused just above.
  DestroyWindow(a);
  DestroyWindow(b);
  EXPECT_TRUE(UnregisterClassA("Shared", nullptr));
}

TEST_F(ClassTest, AClassOfTheProcessShadowsTheSystemsOfTheSameName) {
  WNDCLASSA wc{};
  // The system's button answers BM_GETCHECK with 0, 1 or 2, so 42 shows that this procedure ran.
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    return m == BM_GETCHECK ? 42 : DefWindowProcA(h, m, w, l);
  };
  wc.lpszClassName = "button";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND mine = make("mine", WS_POPUP, {0, 0, 5, 5}, nullptr, 0, 0, "Button");
  EXPECT_EQ(SendMessageA(mine, BM_GETCHECK, 0, 0), 42);
  // Needed for the unregistering below to succeed, since a class with windows stays.
  DestroyWindow(mine);
  EXPECT_FALSE(RegisterClassA(&wc)) << "not twice";
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
  ASSERT_TRUE(UnregisterClassA("button", nullptr));
  HWND system = make("system", WS_POPUP | BS_AUTOCHECKBOX, {0, 0, 5, 5}, nullptr, 0, 0, "Button");
  EXPECT_EQ(SendMessageA(system, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "the system's again";
  EXPECT_FALSE(UnregisterClassA("Button", nullptr)) << "the system's classes stay";
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(ClassTest, FailuresSayWhy) {
  HWND t = top("t");
  // Keeps a handle that was valid once, for the rows that need a window that no longer exists.
  HWND gone = make("gone", WS_POPUP, {0, 0, 5, 5});
  DestroyWindow(gone);
  struct Case {
    const char* what;
    // Returns true when the call failed as expected. It is a std::function because some rows
    // capture "t" and "gone", which a plain function pointer could not do.
    std::function<bool()> fails;
    DWORD error;
  } cases[] = {
      {"unknown class", [] { return !CreateWindowA("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr); },
       ERROR_CANNOT_FIND_WND_CLASS},
      {"child without parent", [] { return !CreateWindowA("WmTestWindow", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr); },
       ERROR_TLW_WITH_WSCHILD},
      {"post to no window", [&] { return !PostMessageA(gone, WM_USER, 0, 0); }, ERROR_INVALID_WINDOW_HANDLE},
      {"send with time-out to no window",
       [&] {
         DWORD_PTR r;
         return !SendMessageTimeoutA(gone, WM_USER, 0, 0, SMTO_NORMAL, 100, &r);
       },
       ERROR_INVALID_WINDOW_HANDLE},
      {"destroy no window", [&] { return !DestroyWindow(gone); }, ERROR_INVALID_WINDOW_HANDLE},
      {"unregister unknown", [] { return !UnregisterClassA("NoSuchClass", nullptr); }, ERROR_CLASS_DOES_NOT_EXIST},
      {"index past the extra bytes", [&] { return SetWindowLongA(t, 64, 1) == 0; }, ERROR_INVALID_INDEX},
      {"scroll bar of a window without", [&] {
         // SB_CTL + 1 is 3, past SB_HORZ, SB_VERT and SB_CTL, so it selects no single bar.
         SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
         return !GetScrollInfo(t, SB_CTL + 1, &si);
       },
       ERROR_NO_SCROLLBARS},
      {"unknown hook", [] { return !SetWindowsHookExA(99, [](int, WPARAM, LPARAM) -> LRESULT { return 0; }, nullptr, 0); },
       ERROR_INVALID_HOOK_FILTER},
      {"bad GetWindow command", [&] { return !GetWindow(t, 9); }, ERROR_INVALID_GW_COMMAND},
  };
  for (auto& c : cases) {
    // Clears the code of the row before. Three rows in a run expect ERROR_INVALID_WINDOW_HANDLE,
    // and a stale one would let a call pass that set nothing. SetWindowLongA also needs this, as
    // its 0 may be an old value rather than a failure.
    SetLastError(0);
    EXPECT_TRUE(c.fails()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

}  // namespace
