// The program an attached file opens with, as the participant meets it:
// the desktop's association shown when the dialog opens, another program
// chosen with Browse, and the choice handed back on OK.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "KvAppAssocDlg.h"
#include "commdlg/dlgs.h"
#include "kernel/desktop.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"

namespace {

namespace fs = std::filesystem;

std::function<void(HWND)> g_script;

class AppAssocDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    library_ = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/USTR32.DLL").c_str());
    ASSERT_NE(library_, nullptr);
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(library_);
    fs::create_directories(desktop_->driveC() + "/Docs");
    fs::create_directories(desktop_->driveC() + "/Tools");
    std::ofstream(desktop_->driveC() + "/Docs/notes.txt") << "notes";
    std::ofstream(desktop_->driveC() + "/Tools/editor.exe") << "a program";
    RegSetValueA(HKEY_CLASSES_ROOT, ".txt", REG_SZ, "txtfile", 0);
    RegSetValueA(HKEY_CLASSES_ROOT, "txtfile\\shell\\open\\command", REG_SZ, "C:\\Tools\\viewer.exe \"%1\"", 0);
  }
  void TearDown() override {
    AfxSetResourceHandle(previous_);
    if (library_) FreeLibrary(library_);
    desktop_.reset();
  }
  // Runs the dialog modally; the script gets its window once it is up, and
  // a dialog the script leaves open is cancelled.
  static int run(KvAppAssocDlg& dlg, std::function<void(HWND)> script) {
    g_script = std::move(script);
    static KvAppAssocDlg* running;
    running = &dlg;
    ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      g_script(running->m_hWnd);
      if (::IsWindow(running->m_hWnd)) ::PostMessageA(running->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    return static_cast<int>(dlg.DoModal());
  }
  static std::string text(HWND dialog, int id) {
    char buffer[1024] = "";
    ::GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
  }

  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  HINSTANCE library_ = nullptr;
  HINSTANCE previous_ = nullptr;
};

TEST_F(AppAssocDlgTest, ShowsTheAssociatedProgramAndTakesAnotherChosenWithBrowse) {
  KvAppAssocDlg dlg("C:\\Docs\\notes.txt", nullptr, nullptr);
  EXPECT_EQ(run(dlg,
                [](HWND d) {
                  EXPECT_EQ(text(d, 11475), "C:\\Docs\\notes.txt");
                  EXPECT_EQ(text(d, 11477), "C:\\Tools\\viewer.exe");
                  // Browse: the open-file dialog, its title from the
                  // library; the program typed there and confirmed.
                  ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
                    ::KillTimer(nullptr, id);
                    HWND chooser = ::FindWindowA(nullptr, "Choose the Program");
                    ASSERT_NE(chooser, nullptr);
                    ::SetDlgItemTextA(chooser, edt1, "C:\\Tools\\editor.exe");
                    ::SendMessageA(chooser, WM_COMMAND, IDOK, 0);
                  });
                  ::SendMessageA(d, WM_COMMAND, 11471, 0);
                  EXPECT_EQ(text(d, 11477), "C:\\Tools\\editor.exe");
                  ::SendMessageA(d, WM_COMMAND, IDOK, 0);
                }),
            IDOK);
  EXPECT_EQ(dlg.m_program, "C:\\Tools\\editor.exe");
}

// A file the desktop does not have: no program is looked up for it.
TEST_F(AppAssocDlgTest, AFileThatIsNotThereLeavesTheProgramEmpty) {
  KvAppAssocDlg dlg("C:\\Docs\\gone.txt", nullptr, nullptr);
  EXPECT_EQ(run(dlg, [](HWND d) { EXPECT_EQ(text(d, 11477), ""); }), IDCANCEL);
  EXPECT_EQ(dlg.m_program, "");
}

}  // namespace
