// The desktop's clipboard: within one process, and between this test and
// helper processes that own, promise and read formats.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "UserTestDesktop.h"
#include "link/Protocol.h"
#include "link/ServerLink.h"
#include "testsupport/tempdesktop.h"
#include "user/winuser.h"

namespace {

class ClipboardTest : public UserTestDesktop {
 protected:
  void SetUp() override {
    UserTestDesktop::SetUp();
    window_ = CreateWindowA("Static", "tester", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window_);
  }
  void TearDown() override {
    CloseClipboard();
    DestroyWindow(window_);
    helpers_.clear();
    UserTestDesktop::TearDown();
  }

  struct Helper {
    std::unique_ptr<vlm::test::ChildProcess> process;
    HWND window = nullptr;
    // Sends a command; its answer line (lines the helper says on its own,
    // such as "RENDER 49152", are kept in `heard`).
    std::string ask(const std::string& command) {
      process->writeLine(command);
      std::string line;
      while (process->readLine(line)) {
        if (line.rfind("RENDER", 0) == 0 || line == "LOST") {
          heard += line + ";";
          continue;
        }
        return line;
      }
      return "(no answer)";
    }
    std::string heard;
  };

  Helper& startHelper() {
    auto h = std::make_unique<Helper>();
    h->process = std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{binPath("clipboard_test_helper")});
    std::string line;
    if (h->process->readLine(line) && line.rfind("HWND ", 0) == 0) h->window = VLM_ULONG_TO_HWND(std::stoul(line.substr(5)));
    helpers_.push_back(std::move(h));
    return *helpers_.back();
  }

  static HGLOBAL block(const std::string& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
  }
  static std::string bytesOf(HANDLE h) {
    if (!h) return "(null)";
    std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
    return s;
  }
  // What this process reads of a format (opening and closing around it).
  std::string read(UINT format) {
    if (!OpenClipboard(window_)) return "(not open)";
    std::string s = bytesOf(GetClipboardData(format));
    CloseClipboard();
    return s;
  }

  HWND window_ = nullptr;
  std::vector<std::unique_ptr<Helper>> helpers_;
};

TEST_F(ClipboardTest, FormatsAreSetReadAndListedInOrderWhileOpen) {
  UINT mine = RegisterClipboardFormatA("Velmora1.0");
  EXPECT_GE(mine, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatA("VELMORA1.0"), mine) << "names ignore case";
  char name[32];
  EXPECT_EQ(GetClipboardFormatNameA(mine, name, sizeof name), 10);
  EXPECT_STREQ(name, "Velmora1.0");
  EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, name, sizeof name), 0);

  // Nothing is set or read without opening it.
  HGLOBAL text = block(std::string("hello\0", 6));
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));

  ASSERT_TRUE(OpenClipboard(window_));
  EXPECT_EQ(GetOpenClipboardWindow(), window_);
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), window_);
  DWORD before = GetClipboardSequenceNumber();
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
  std::string binary("\x01\x00\xFF\x00payload", 11);
  EXPECT_TRUE(SetClipboardData(mine, block(binary)));
  EXPECT_GT(GetClipboardSequenceNumber(), before);
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(EnumClipboardFormats(0), UINT(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), mine);
  EXPECT_EQ(EnumClipboardFormats(mine), 0u);
  UINT wanted[] = {CF_DIB, mine, CF_TEXT};
  EXPECT_EQ(GetPriorityClipboardFormat(wanted, 3), int(mine));
  // The process's own block answers, as set.
  EXPECT_EQ(GetClipboardData(CF_TEXT), text);
  EXPECT_EQ(bytesOf(GetClipboardData(mine)), binary);
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_TRUE(IsClipboardFormatAvailable(mine));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  // Not open, nothing to enumerate.
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
}

TEST_F(ClipboardTest, RefusesWhatItCannotHold) {
  ASSERT_TRUE(OpenClipboard(window_));
  ASSERT_TRUE(EmptyClipboard());
  int local = 0;
  EXPECT_EQ(SetClipboardData(CF_TEXT, &local), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  HGLOBAL huge = GlobalAlloc(GMEM_MOVEABLE, vlm::user::proto::kMaxClipboardFormat + 1);
  ASSERT_TRUE(huge);
  EXPECT_EQ(SetClipboardData(CF_TEXT, huge), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
  GlobalFree(huge);  // refused: still the caller's
  EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
  EXPECT_EQ(RegisterClipboardFormatA(std::string(256, 'x').c_str()), 0u);
}

TEST_F(ClipboardTest, AnotherProcesssFormatsReadTheSameBytesUnderTheSameNumber) {
  Helper& helper = startHelper();
  ASSERT_TRUE(helper.window);
  std::string set = helper.ask("set Velmora1.0 graph bytes");
  UINT format = RegisterClipboardFormatA("velmora1.0");
  EXPECT_EQ(set, "OK " + std::to_string(format));
  EXPECT_EQ(GetClipboardOwner(), helper.window);
  ASSERT_TRUE(OpenClipboard(window_));
  HANDLE first = GetClipboardData(format);
  EXPECT_EQ(bytesOf(first), "graph bytes");
  // Read again unchanged: the same block.
  EXPECT_EQ(GetClipboardData(format), first);
  CloseClipboard();

  // While one process holds it open, the others wait their turn.
  EXPECT_EQ(helper.ask("hold"), "OK");
  EXPECT_FALSE(OpenClipboard(window_));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(GetOpenClipboardWindow(), helper.window);
  EXPECT_EQ(helper.ask("release"), "OK");

  // Emptied here, the helper hears it lost the clipboard.
  ASSERT_TRUE(OpenClipboard(window_));
  ASSERT_TRUE(EmptyClipboard());
  SetClipboardData(CF_TEXT, block(std::string("mine\0", 5)));
  CloseClipboard();
  EXPECT_EQ(helper.ask("get 1"), "DATA mine");  // printed up to its NUL
  EXPECT_EQ(helper.heard, "LOST;");
}

// A close goes to the server unanswered: the process that is told to go
// ahead right after it still finds the clipboard free, both ways round.
TEST_F(ClipboardTest, AClosedClipboardIsFreeForTheNextProcessAtOnce) {
  Helper& helper = startHelper();
  ASSERT_TRUE(helper.window);
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(helper.ask("set 1 round " + std::to_string(round)).rfind("OK", 0), 0u);
    // Opened for no window, so that the helper's emptying has no owner here
    // to tell (this thread does not serve messages while it waits).
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(CF_TEXT, block("back " + std::to_string(round))));
    ASSERT_TRUE(CloseClipboard());
    ASSERT_EQ(helper.ask("get 1"), "DATA back " + std::to_string(round));
  }
}

// The names of the files in the desktop's clipboard block directory.
std::vector<std::string> blockFiles(const std::string& desktop) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir((desktop + "/run/clip").c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

TEST_F(ClipboardTest, LargeFormatsGoBetweenProcessesWholeAndTheirBlockFilesGoWithThem) {
  Helper& helper = startHelper();
  ASSERT_TRUE(helper.window);
  UINT format = RegisterClipboardFormatA("Velmora1.0");
  constexpr size_t kInline = vlm::user::proto::kInlineClipboardFormat;
  for (size_t size : {kInline, kInline + 1, size_t(1) << 20}) {
    SCOPED_TRACE(size);
    std::string bytes(size, ' ');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + size) % 26);
    // From here to the helper (set with no owner window: this thread
    // waits on the helper and could not hear that it lost the clipboard).
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(format, block(bytes)));
    CloseClipboard();
    EXPECT_EQ(helper.ask("get Velmora1.0"), "DATA " + bytes);
    EXPECT_EQ(blockFiles(dir_).size(), size > kInline ? 1u : 0u);
    // And back, turned round.
    std::string back(bytes.rbegin(), bytes.rend());
    ASSERT_EQ(helper.ask("set Velmora1.0 " + back), "OK " + std::to_string(format));
    EXPECT_EQ(read(format), back);
    EXPECT_EQ(blockFiles(dir_).size(), size > kInline ? 1u : 0u);
  }
  // Emptied, the last block goes. The emptying and the close go as notices;
  // a request after them is answered only once the server has served them.
  ASSERT_TRUE(OpenClipboard(window_));
  ASSERT_TRUE(EmptyClipboard());
  CloseClipboard();
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_TRUE(blockFiles(dir_).empty());
}

TEST_F(ClipboardTest, ABlockFileThatIsNotASettersOwnIsRefused) {
  using namespace vlm::user;
  std::string clip = dir_ + "/run/clip";
  std::string outside = dir_ + "/outside";
  ::mkdir((dir_ + "/run").c_str(), 0700);
  ::mkdir(clip.c_str(), 0700);
  std::ofstream(outside) << std::string(100000, 'o');
  std::ofstream(clip + "/in-00000000000000cc") << std::string(100, 'c');
  ASSERT_EQ(::symlink(outside.c_str(), (clip + "/in-00000000000000aa").c_str()), 0);
  struct Case {
    const char* block;
    uint32_t size;
    uint32_t status;
  } cases[] = {
      {"in-../outside", 100000, proto::kBadRequest},       // not a setter's name
      {"s-1", 100000, proto::kBadRequest},                 // a name of the server's own
      {"in-00000000000000aa", 100000, proto::kBadRequest}, // a link to a file elsewhere
      {"in-00000000000000cc", 200000, proto::kBadRequest}, // not the size it says
      {"in-00000000000000bb", 100000, proto::kBadRequest}, // not there
      {"in-00000000000000cc", proto::kMaxClipboardFormat + 1, proto::kTooLarge},
  };
  ASSERT_TRUE(OpenClipboard(window_));
  ASSERT_TRUE(EmptyClipboard());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    proto::ClipSet req;
    req.format = CF_TEXT;
    req.block = c.block;
    req.blockSize = c.size;
    auto r = ServerLink::current()->call(req);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(CountClipboardFormats(), 0);
  }
  CloseClipboard();
  std::ifstream kept(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), std::string(100000, 'o'));
}

TEST_F(ClipboardTest, APromiseIsRenderedByItsOwnerWhenFirstRead) {
  Helper& helper = startHelper();
  ASSERT_TRUE(helper.window);
  ASSERT_EQ(helper.ask("promise Velmora1.0 rendered late").rfind("OK", 0), 0u);
  UINT format = RegisterClipboardFormatA("Velmora1.0");
  EXPECT_TRUE(IsClipboardFormatAvailable(format));
  EXPECT_EQ(read(format), "rendered late");
  EXPECT_EQ(read(format), "rendered late");
  // The owner rendered it once; its answer line came while this test waited.
  EXPECT_EQ(helper.ask("get Velmora1.0"), "DATA rendered late");
  EXPECT_EQ(helper.heard, "RENDER " + std::to_string(format) + ";");
}

TEST_F(ClipboardTest, AnOwnerWindowThatGoesRendersItsPromisesFirst) {
  Helper& helper = startHelper();
  ASSERT_TRUE(helper.window);
  ASSERT_EQ(helper.ask("promise Velmora1.0 kept").rfind("OK", 0), 0u);
  EXPECT_EQ(helper.ask("destroy"), "OK");
  EXPECT_EQ(helper.heard, "RENDERALL;");
  UINT format = RegisterClipboardFormatA("Velmora1.0");
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  EXPECT_EQ(read(format), "kept");
}

TEST_F(ClipboardTest, APromiseOfAProcessThatDiedReadsAsNothingWhileItsDataStays) {
  Helper& promiser = startHelper();
  ASSERT_TRUE(promiser.window);
  ASSERT_EQ(promiser.ask("promise Velmora1.0 never").rfind("OK", 0), 0u);
  UINT format = RegisterClipboardFormatA("Velmora1.0");
  // Plain data beside the promise, added here while the promiser owns it.
  ASSERT_TRUE(OpenClipboard(window_));
  EXPECT_TRUE(SetClipboardData(CF_TEXT, block("text")));
  CloseClipboard();

  ::kill(promiser.process->pid(), SIGKILL);
  promiser.process->wait();
  // The dead owner cannot render: its promise reads as nothing, at once.
  ASSERT_TRUE(OpenClipboard(window_));
  EXPECT_EQ(GetClipboardData(format), nullptr);
  EXPECT_EQ(bytesOf(GetClipboardData(CF_TEXT)), "text");
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(format));
  EXPECT_EQ(GetClipboardOwner(), nullptr);
}

TEST_F(ClipboardTest, EditControlsCopyAndPasteThroughTheDesktopsClipboard) {
  Helper& helper = startHelper();
  ASSERT_TRUE(helper.window);
  EXPECT_EQ(helper.ask("copy from the helper"), "OK");
  EXPECT_EQ(read(CF_TEXT), std::string("from the helper\0", 16));

  HWND edit = CreateWindowA("Edit", "pasted here", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, window_, nullptr, nullptr, nullptr);
  SendMessageA(edit, EM_SETSEL, 0, 6);
  SendMessageA(edit, WM_COPY, 0, 0);
  EXPECT_EQ(helper.ask("paste"), "TEXT pasted");
  SetWindowTextA(edit, "");
  SendMessageA(edit, WM_PASTE, 0, 0);
  char text[64] = "";
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "pasted");
}

}  // namespace
