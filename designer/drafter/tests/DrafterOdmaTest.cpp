// DRAFTER with a document-management provider connected: a new workflow is
// saved as a new document of the provider, checked in when the designer
// closes, and opened again from its document id on the command line.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "DrafterTestDesktop.h"
#include "odma/odmastore.h"
#include "user/msgboxlog.h"
#include "user/vlmdrive.h"
#include "user/winuser.h"

namespace {

using namespace std::chrono_literals;

// Drives the real designer as a child process and judges it from outside, by its window title, its
// exit code, the message box log and the journal the provider's store keeps. Each test saves a new
// workflow with a key press, cuts the new document's id out of the journal, closes the designer
// and starts it again to open that document. Because the designer works in its own process,
// results are polled for rather than read at once. This constant is the part of the title by which
// the frame is recognised.
const std::string kAuthor = "QuillPost Velmora Professional Author";

// Polls every 20 ms for about ten seconds. The condition is tested before the clock, so it runs at
// least once, and once more after the last sleep even if the limit passed meanwhile.
bool eventually(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class DrafterOdmaTest : public DrafterTestDesktop {
 protected:
  // The provider is registered and made the default before any test starts the designer.
  void SetUp() override {
    DrafterTestDesktop::SetUp();
    std::filesystem::create_directories(dir_ + "/dms");
    store_ = vlm::windowsPath(dir_ + "/dms");
    vlm::odma::StoreSettings settings;
    settings.dmsId = "ODMADEMO";
    settings.store = store_;
    ASSERT_TRUE(vlm::odma::writeStoreSettings(settings));
    ASSERT_TRUE(vlm::odma::setDefaultDms("ODMADEMO"));
  }
  void TearDown() override {
    // The child goes before the desktop it runs on. Left to the fixture's destructor, it would
    // outlive the base class's TearDown.
    drafter_.reset();
    DrafterTestDesktop::TearDown();
  }

  // Starts the designer and returns its top-level frame, or null if none appears in time. The
  // previous child object is replaced, so a test waits for the earlier designer to exit before
  // calling this again.
  HWND start(const std::vector<std::string>& args) {
    std::vector<std::string> argv{binPath("drafter"), "-s"};
    argv.insert(argv.end(), args.begin(), args.end());
    drafter_ = std::make_unique<vlm::test::ChildProcess>(argv);
    HWND frame = nullptr;
    eventually([&] {
      // When the window tree can't be had, an empty list stands in for it and the next poll tries
      // again.
      for (const auto& w : vlm::user::drive::tree().value_or(std::vector<vlm::user::drive::WindowNode>{}))
        if (w.depth == 0 && w.text.find(kAuthor) != std::string::npos) return (frame = w.hwnd) != nullptr;
      return false;
    });
    return frame;
  }
  static std::string title(HWND frame) {
    char text[256] = "";
    GetWindowTextA(frame, text, sizeof text);
    return text;
  }
  // Runs the control tool to its end and returns its exit code. That covers only the sending of
  // the key or message; what the designer makes of it has to be waited for separately.
  static int vlmctl(std::vector<std::string> args) {
    args.insert(args.begin(), binPath("vlmctl"));
    return vlm::test::runProgram(args).exitCode;
  }
  static std::string id(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }
  // The journal lines of the store that begin with `call`.
  std::vector<std::string> calls(const std::string& call) {
    std::vector<std::string> lines;
    // The journal is read afresh at each call, so this can be polled. The added space keeps a
    // longer call name with the same beginning from matching.
    for (const std::string& line : vlm::odma::readJournal(store_))
      if (line.rfind(call + " ", 0) == 0) lines.push_back(line);
    return lines;
  }

  std::string store_;
  std::unique_ptr<vlm::test::ChildProcess> drafter_;
};

TEST_F(DrafterOdmaTest, ANewWorkflowBecomesADocumentOfTheProviderAndOpensFromItsId) {
  HWND frame = start({});
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ("Workflow - " + kAuthor, title(frame));

  // Save of a new workflow: a new document, checked out, written, saved.
  EXPECT_EQ(vlmctl({"key", id(frame), "ctrl+S"}), 0);
  ASSERT_TRUE(eventually([&] { return !calls("SaveDoc").empty(); }));
  // The count must be exactly one: a second entry would mean that a single save had made two
  // documents.
  ASSERT_EQ(1u, calls("NewDoc").size());
  std::string newDoc = calls("NewDoc").front();
  size_t at = newDoc.find("::ODMA\\ODMADEMO\\");
  ASSERT_NE(std::string::npos, at) << newDoc;
  EXPECT_NE(std::string::npos, newDoc.find("-> 0")) << newDoc;
  // The id runs from "::ODMA" to the next space. If it starts at 7 and the space is at 25, 18
  // characters are taken.
  std::string docId = newDoc.substr(at, newDoc.find(' ', at) - at);
  EXPECT_TRUE(eventually([&] { return title(frame) != "Workflow - " + kAuthor; })) << title(frame);

  // Closing checks the document in.
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
  EXPECT_EQ(drafter_->wait(10s), 0);
  // No polling here, since the designer has exited and can write nothing more.
  EXPECT_FALSE(calls("CloseDoc").empty());

  // The id on the command line: opened through the provider.
  size_t opens = calls("OpenDoc").size();
  // The journal still holds the first run's entries, so OpenDoc calls are counted before this
  // start and only a higher count proves a new one.
  frame = start({docId});
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(eventually([&] { return calls("OpenDoc").size() > opens; }));
  // The title of a new workflow contains no dot, so a dot shows that another name has replaced it.
  EXPECT_TRUE(eventually([&] { return title(frame).find(".") != std::string::npos; })) << title(frame);
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
  EXPECT_EQ(drafter_->wait(10s), 0);
}

// File Open picks a document of the provider; picking the one already open
// says so and keeps it.
TEST_F(DrafterOdmaTest, FileOpenTakesThePickedDocumentAndKeepsTheOpenOneWhenPickedAgain) {
  HWND frame = start({});
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(vlmctl({"key", id(frame), "ctrl+S"}), 0);
  ASSERT_TRUE(eventually([&] { return !calls("SaveDoc").empty(); }));
  std::string newDoc = calls("NewDoc").front();
  size_t at = newDoc.find("::ODMA\\ODMADEMO\\");
  ASSERT_NE(std::string::npos, at) << newDoc;
  std::string docId = newDoc.substr(at, newDoc.find(' ', at) - at);
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
  EXPECT_EQ(drafter_->wait(10s), 0);

  vlm::odma::StoreSettings settings;
  // The settings are read back first so that only the picked document changes and the other values
  // are written as they were.
  ASSERT_TRUE(vlm::odma::readStoreSettings("ODMADEMO", settings));
  settings.selectDoc = docId;
  ASSERT_TRUE(vlm::odma::writeStoreSettings(settings));
  frame = start({});
  ASSERT_NE(frame, nullptr);
  // Taken before the key is sent, as the title to compare with; a change is the sign that the
  // picked document has been opened.
  std::string fresh = title(frame);
  EXPECT_EQ(vlmctl({"key", id(frame), "ctrl+O"}), 0);
  EXPECT_TRUE(eventually([&] { return title(frame) != fresh; })) << title(frame);
  std::string opened = title(frame);

  // Counted before the second pick, so that a box logged earlier can't satisfy the wait.
  size_t boxes = vlm::user::readMsgBoxLog().size();
  EXPECT_EQ(vlmctl({"key", id(frame), "ctrl+O"}), 0);
  EXPECT_TRUE(eventually([&] { return vlm::user::readMsgBoxLog().size() > boxes; }));
  EXPECT_EQ("This workflow is already open.", vlm::user::readMsgBoxLog().back().text);
  // Checked after the box has appeared, when the second pick has been dealt with; an unchanged
  // title shows that the open workflow stayed.
  EXPECT_EQ(opened, title(frame));
  EXPECT_EQ(vlmctl({"post", id(frame), "WM_CLOSE"}), 0);
  EXPECT_EQ(drafter_->wait(10s), 0);
}

}  // namespace
