// The test program's automation object driven from another process (this
// one): a start by the user registers its class, a creation by program id
// starts a hidden program of its own, whose document the calls change (names
// in any case, arguments converted, a refused size raised as the program's
// error), and the program ends once its object is let go.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "UserTestDesktop.h"
#include "afx/afxdisp.h"
#include "testsupport/tempdesktop.h"
#include "user/vlmtable.h"
#include "user/winuser.h"

namespace {

using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class DemoAutomationTest : public UserTestDesktop {
 protected:
  void SetUp() override {
    UserTestDesktop::SetUp();
    CoInitialize(nullptr);
  }
  void TearDown() override {
    // A server that a failed test left running must not outlive the test.
    if (serverPid_ > 0 && !vlm::test::processEnds(serverPid_, 0ms)) ::kill(serverPid_, SIGKILL);
    CoUninitialize();
    UserTestDesktop::TearDown();
  }

  // A start by the user writes the class's registry entries.
  void startAndCloseAsTheUser() {
    vlm::test::ChildProcess user({binPath("afxdemo")});
    HWND frame = nullptr;
    ASSERT_TRUE(eventually([&] { return (frame = FindWindowA(nullptr, "Shapes - AfxDemo")) != nullptr; }));
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(user.wait(10s), 0);
  }

  // The process of the (only) program whose hidden frame has the title the
  // object answers.
  pid_t serverOf(COleDispatchDriver& app) {
    CString title;
    app.GetProperty(idOf(app.m_lpDispatch, u"Title"), VT_BSTR, &title);
    DWORD pid = 0;
    GetWindowThreadProcessId(FindWindowA(nullptr, CString(title + " - AfxDemo")), &pid);
    return static_cast<pid_t>(pid);
  }

  DISPID idOf(IDispatch* d, const char16_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    return id;
  }

  pid_t serverPid_ = 0;
};

TEST_F(DemoAutomationTest, AnotherProgramDrivesTheHiddenProgramUntilItLetsGo) {
  ASSERT_NO_FATAL_FAILURE(startAndCloseAsTheUser());

  COleDispatchDriver app;
  COleException error;
  ASSERT_TRUE(app.CreateDispatch("AfxDemo.Application", &error)) << std::hex << error.m_sc;

  DISPID count = idOf(app.m_lpDispatch, u"shapecount");
  DISPID title = idOf(app.m_lpDispatch, u"TITLE");
  DISPID visible = idOf(app.m_lpDispatch, u"Visible");
  DISPID add = idOf(app.m_lpDispatch, u"addShape");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(add, 4);

  CString text;
  app.GetProperty(title, VT_BSTR, &text);
  HWND frame = FindWindowA(nullptr, CString(text + " - AfxDemo"));
  ASSERT_NE(frame, nullptr) << text;
  serverPid_ = serverOf(app);
  BOOL shown = TRUE;
  app.GetProperty(visible, VT_BOOL, &shown);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(IsWindowVisible(frame));

  // Longs where the members take shorts: converted.
  LONG after = 0;
  static const BYTE longs[] = VTS_I4 VTS_I4 VTS_I4;
  app.InvokeHelper(add, DISPATCH_METHOD, VT_I4, &after, longs, LONG{100}, LONG{-100}, LONG{40});
  app.InvokeHelper(add, DISPATCH_METHOD, VT_I4, &after, longs, LONG{200}, LONG{-200}, LONG{60});
  EXPECT_EQ(after, 2);
  LONG n = 0;
  app.GetProperty(count, VT_I4, &n);
  EXPECT_EQ(n, 2);

  // A refused size comes back as the program's error, and changes nothing.
  try {
    app.InvokeHelper(add, DISPATCH_METHOD, VT_I4, &after, longs, LONG{0}, LONG{0}, LONG{500});
    ADD_FAILURE() << "a size of 500 was taken";
  } catch (COleDispatchException* e) {
    EXPECT_EQ(e->m_wCode, 0xFFFF);
    EXPECT_STREQ(e->m_strDescription, "The size must be from 10 to 200.");
    EXPECT_STREQ(e->m_strSource, "AfxDemo");
    e->Delete();
  }
  // A read-only property refuses a value.
  try {
    app.SetProperty(count, VT_I4, LONG{7});
    ADD_FAILURE() << "ShapeCount was set";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_MEMBERNOTFOUND);
    e->Delete();
  }
  app.GetProperty(count, VT_I4, &n);
  EXPECT_EQ(n, 2);

  // Hidden and not the user's: letting go ends the program.
  app.ReleaseDispatch();
  EXPECT_TRUE(vlm::test::processEnds(serverPid_, 10s));
}

TEST_F(DemoAutomationTest, EachCreationGetsAProgramOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(startAndCloseAsTheUser());
  COleDispatchDriver first, second;
  ASSERT_TRUE(first.CreateDispatch("AfxDemo.Application"));
  serverPid_ = serverOf(first);
  ASSERT_GT(serverPid_, 0);
  ASSERT_TRUE(second.CreateDispatch("afxdemo.application"));

  DISPID add = idOf(first.m_lpDispatch, u"AddShape"), count = idOf(second.m_lpDispatch, u"ShapeCount");
  static const BYTE shorts[] = VTS_I2 VTS_I2 VTS_I2;
  LONG n = 0;
  first.InvokeHelper(add, DISPATCH_METHOD, VT_I4, &n, shorts, 10, -10, 50);
  EXPECT_EQ(n, 1);
  second.GetProperty(count, VT_I4, &n);
  EXPECT_EQ(n, 0);

  // The first program ends with its object; the other still answers.
  first.ReleaseDispatch();
  EXPECT_TRUE(vlm::test::processEnds(serverPid_, 10s));
  second.GetProperty(count, VT_I4, &n);
  EXPECT_EQ(n, 0);
  serverPid_ = serverOf(second);
  second.ReleaseDispatch();
  EXPECT_TRUE(vlm::test::processEnds(serverPid_, 10s));
}

TEST_F(DemoAutomationTest, AProgramShownToTheUserStaysWhenLetGo) {
  ASSERT_NO_FATAL_FAILURE(startAndCloseAsTheUser());
  COleDispatchDriver app;
  ASSERT_TRUE(app.CreateDispatch("AfxDemo.Application"));
  DISPID visible = idOf(app.m_lpDispatch, u"Visible");
  CString text;
  app.GetProperty(idOf(app.m_lpDispatch, u"Title"), VT_BSTR, &text);
  HWND frame = FindWindowA(nullptr, CString(text + " - AfxDemo"));
  ASSERT_NE(frame, nullptr);
  serverPid_ = serverOf(app);

  app.SetProperty(visible, VT_BOOL, TRUE);
  EXPECT_TRUE(eventually([&] { return IsWindowVisible(frame) != FALSE; }));
  app.ReleaseDispatch();
  EXPECT_FALSE(vlm::test::processEnds(serverPid_, 1500ms));
  // The user closes it.
  PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_TRUE(vlm::test::processEnds(serverPid_, 10s));
}

// A program started for its objects ends with exit code 0 whichever way it
// goes, its class object still registered at the end: let go by the program
// that drove it (the registration used once), or closed before any program
// came. Its class is gone from the desktop's table once it has ended.
TEST_F(DemoAutomationTest, AProgramStartedForItsObjectsEndsCleanlyWithItsClassRegistered) {
  ASSERT_NO_FATAL_FAILURE(startAndCloseAsTheUser());
  const std::string classKey = "ole.class:{5D2F6A10-3C41-4E8B-9A07-612B4C8D1E53}";
  for (bool driven : {true, false}) {
    SCOPED_TRACE(driven ? "let go by its driver" : "closed unused");
    vlm::test::ChildProcess server({binPath("afxdemo"), "/Automation"});
    serverPid_ = server.pid();
    ASSERT_TRUE(eventually([&] { return vlm::user::tableGet(classKey).has_value(); }));
    if (driven) {
      COleDispatchDriver app;
      ASSERT_TRUE(app.CreateDispatch("AfxDemo.Application"));
      ASSERT_EQ(serverOf(app), server.pid());
      app.ReleaseDispatch();
    } else {
      HWND frame = FindWindowA(nullptr, "Shapes - AfxDemo");
      DWORD pid = 0;
      GetWindowThreadProcessId(frame, &pid);
      ASSERT_EQ(static_cast<pid_t>(pid), server.pid());
      PostMessageA(frame, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(server.wait(10s), 0);
    EXPECT_FALSE(vlm::user::tableGet(classKey).has_value());
  }
}

// The shapes' sizes walked from this process through the object's _NewEnum:
// more of them than one call to the program carries, in order, with Skip,
// Reset and a Clone that starts where its original stood. The enumerators
// hold the program after its object has gone, until the last is let go.
TEST_F(DemoAutomationTest, AnotherProgramWalksTheShapesThroughNewEnum) {
  ASSERT_NO_FATAL_FAILURE(startAndCloseAsTheUser());
  COleDispatchDriver app;
  ASSERT_TRUE(app.CreateDispatch("AfxDemo.Application"));
  serverPid_ = serverOf(app);
  DISPID add = idOf(app.m_lpDispatch, u"AddShape");
  static const BYTE shorts[] = VTS_I2 VTS_I2 VTS_I2;
  const int kShapes = 70;
  LONG n = 0;
  for (int i = 0; i < kShapes; ++i) app.InvokeHelper(add, DISPATCH_METHOD, VT_I4, &n, shorts, i, -i, 10 + i);
  ASSERT_EQ(n, kShapes);

  DISPPARAMS none{};
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(app.m_lpDispatch->Invoke(DISPID_NEWENUM, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &r,
                                     nullptr, nullptr),
            S_OK);
  ASSERT_EQ(r.vt, VT_UNKNOWN);
  IEnumVARIANT* e = nullptr;
  ASSERT_EQ(r.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e)), S_OK);
  VariantClear(&r);

  // Asks for more than there are: all of them, in order, and S_FALSE.
  std::vector<VARIANT> items(kShapes + 10);
  ULONG fetched = 0;
  EXPECT_EQ(e->Next(static_cast<ULONG>(items.size()), items.data(), &fetched), S_FALSE);
  ASSERT_EQ(fetched, static_cast<ULONG>(kShapes));
  for (int i = 0; i < kShapes; ++i) {
    EXPECT_EQ(items[i].vt, VT_I4) << i;
    EXPECT_EQ(items[i].lVal, 10 + i) << i;
    VariantClear(&items[i]);
  }
  EXPECT_EQ(e->Next(1, items.data(), &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);

  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(kShapes - 2), S_OK);
  IEnumVARIANT* copy = nullptr;
  ASSERT_EQ(e->Clone(&copy), S_OK);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(e->Next(5, items.data(), &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(items[0].lVal, 10 + kShapes - 2);
  EXPECT_EQ(items[1].lVal, 10 + kShapes - 1);
  EXPECT_EQ(copy->Next(1, items.data(), nullptr), S_OK);
  EXPECT_EQ(items[0].lVal, 10 + kShapes - 2);
  EXPECT_EQ(copy->Skip(5), S_FALSE);
  EXPECT_EQ(copy->Next(1, items.data(), &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);

  app.ReleaseDispatch();
  EXPECT_FALSE(vlm::test::processEnds(serverPid_, 1s));
  e->Release();
  EXPECT_FALSE(vlm::test::processEnds(serverPid_, 500ms));
  copy->Release();
  EXPECT_TRUE(vlm::test::processEnds(serverPid_, 10s));
}

}  // namespace
