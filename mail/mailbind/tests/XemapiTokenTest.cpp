// The mail token and the registry token: taken in one step, given back only
// by their holder, taken over from a holder that died, and waited for no
// longer than the setting allows.
#include "MailState.h"
#include "XemapiFixture.h"
#include "kernel/winbase.h"
#include "support/xetoken.h"

namespace {

using vlm::test::ChildProcess;

// Works on the library's shared memory from outside the library: each test writes a token's holder
// straight into the block, makes an XEMAPI call and reads the words again. The holder is a process
// id and 0 means free, so a test can pose as itself, as a live child or as a child that has ended.
class XemapiTokenTest : public XemapiFixture {
 protected:
  void SetUp() override {
    XemapiFixture::SetUp();
    // One second keeps the waiting tests short. It must be set before the first XEMAPI call below,
    // since a process reads the time-out only once.
    setting(XE_KEY_MAILTOKENTIMEOUT, "1");
    ASSERT_EQ(1u, XEMAPIIsMailRunning(0));
    block_ = static_cast<xe::MailBlock*>(map("Local\\XEMAPIS", sizeof(xe::MailBlock)));
    registryHolder_ = static_cast<volatile LONG*>(map("Local\\QPWF.MailToken", 4096));
    ASSERT_NE(nullptr, block_);
    ASSERT_NE(nullptr, registryHolder_);
  }
  void TearDown() override {
    for (auto& [view, mapping] : views_) {
      UnmapViewOfFile(view);
      CloseHandle(mapping);
    }
    XemapiFixture::TearDown();
  }
  // Answers null when the object or its view cannot be had, which the assertions in SetUp turn
  // into a failed test. A view that was made is listed in views_, and TearDown then owns both it
  // and its handle.
  void* map(const char* name, DWORD size) {
    HANDLE m = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    void* view = m ? MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr;
    if (view) views_.push_back({view, m});
    return view;
  }
  // The child is waited for before its id is handed out, so the id belongs to a process that has
  // ended.
  static DWORD deadPid() {
    ChildProcess child({"/bin/true"});
    child.wait();
    return DWORD(child.pid());
  }

  xe::MailBlock* block_ = nullptr;
  volatile LONG* registryHolder_ = nullptr;
  std::vector<std::pair<void*, HANDLE>> views_;
};

TEST_F(XemapiTokenTest, AHolderAskingAgainGetsTheDeadlockCodeInsteadOfWaiting) {
  // Poses as a call nested inside another call of this same process; waiting could not help, as
  // the holder is the waiter.
  block_->tokenHolder = LONG(GetCurrentProcessId());
  EXPECT_EQ(XEMAPI_E_MAILDEADLOCK, send("bob", "nested"));
  EXPECT_EQ(LONG(GetCurrentProcessId()), block_->tokenHolder) << "the refused call leaves the token alone";
  block_->tokenHolder = 0;
  EXPECT_EQ(0u, send("bob", "free again"));
  EXPECT_EQ(0, block_->tokenHolder);
  EXPECT_EQ(0, *registryHolder_);
  EXPECT_EQ("0", setting("QPWF\\MailToken"));
}

TEST_F(XemapiTokenTest, ATokenWhoseHolderDiedIsTakenOver) {
  block_->tokenHolder = LONG(deadPid());
  block_->mailTokenBusy = 1;
  *registryHolder_ = LONG(deadPid());
  // The registry value says "1" for taken as well, so the send has to clean up all four traces of
  // the dead holder.
  setting("QPWF\\MailToken", "1");
  EXPECT_EQ(0u, send("bob", "after a crash"));
  EXPECT_EQ(1u, office_.messagesOf("bob"));
  EXPECT_EQ(0, block_->tokenHolder);
  EXPECT_EQ(0, block_->mailTokenBusy);
  EXPECT_EQ(0, *registryHolder_);
  EXPECT_EQ("0", setting("QPWF\\MailToken"));
}

TEST_F(XemapiTokenTest, ALiveHolderIsWaitedForUntilTheTimeOut) {
  ChildProcess holder({"/bin/sleep", "60"});
  ASSERT_TRUE(holder.started());
  block_->tokenHolder = LONG(holder.pid());
  DWORD start = GetTickCount();
  EXPECT_EQ(XEMAPI_E_MAILDEADLOCK, send("bob", "waits"));
  // The unsigned difference stays right when the tick count wraps. The 1000 ms match the setting
  // of "1" second made in SetUp.
  EXPECT_GE(GetTickCount() - start, 1000u);
  EXPECT_EQ(LONG(holder.pid()), block_->tokenHolder) << "only its holder gives it back";
  EXPECT_EQ(0u, office_.messagesOf("bob"));

  // The same for the registry token alone; the mail token is not kept.
  block_->tokenHolder = 0;
  *registryHolder_ = LONG(holder.pid());
  EXPECT_EQ(XEMAPI_E_MAILDEADLOCK, send("bob", "waits"));
  // The send got the free mail token first and then failed on the registry token, so it must have
  // given the first one back.
  EXPECT_EQ(0, block_->tokenHolder);
  *registryHolder_ = 0;
  holder.kill();
}

TEST_F(XemapiTokenTest, ADataTokenOfALiveHolderIsGivenUpAfterTheTimeOutAndItsHolderLogged) {
  ChildProcess holder({"/bin/sleep", "60"});
  ASSERT_TRUE(holder.started());
  block_->dataTokenHolder = LONG(holder.pid());
  vlm::test::TempDirectory logs;
  std::string log = logs.path() + "/xe.dbg";
  setting("Velmora1.0\\Messaging\\MailDebug", "-1");
  setting("Velmora1.0\\Messaging\\DebugFile", vlm::windowsPath(log));
  auto run = vlm::test::runProgram({vlm::test::binDir() + "/../tests/xemapi_helper", "whoami"});
  EXPECT_FALSE(run.timedOut);
  // The code is printed in decimal: 0xC010 gives "49168", followed by two blanks and the line end.
  EXPECT_EQ(std::to_string(XEMAPI_E_DATADEADLOCK) + "  \n", run.output);
  EXPECT_NE(std::string::npos, vlm::test::readFile(log).find("GIVEN UP, held by process " + std::to_string(holder.pid())))
      << vlm::test::readFile(log);
  EXPECT_EQ(LONG(holder.pid()), block_->dataTokenHolder) << "only its holder gives it back";

  // The holder's stamp names another start of that process id: the process
  // that stamped it has ended, and the token is taken over.
  block_->dataTokenStamp = LONGLONG((ULONGLONG(holder.pid()) << 40) | 1);
  char name[XEMAPI_NAME_SIZE], address[XEMAPI_NAME_SIZE];
  EXPECT_EQ(0u, XEMAPIWhoami(name, address));
  EXPECT_EQ(0, block_->dataTokenHolder);
  holder.kill();
}

TEST_F(XemapiTokenTest, OnlyTheHolderReleasesATokenAndShutdownLeavesALiveHoldersToken) {
  ChildProcess holder({"/bin/sleep", "60"});
  // A plain local word will do, as the token functions work on whatever LONG they are given.
  volatile LONG word = LONG(holder.pid());
  EXPECT_FALSE(releaseToken(&word));
  EXPECT_EQ(LONG(holder.pid()), word);
  EXPECT_EQ(XeTokenTake::Busy, tryTakeToken(&word));

  *registryHolder_ = LONG(holder.pid());
  setting("QPWF\\MailToken", "1");
  EXPECT_FALSE(XeRegistryToken::release());
  // Shutdown still answers 0 although it has to leave the token behind.
  EXPECT_EQ(0u, XEMAPIShutdown());
  EXPECT_EQ("1", setting("QPWF\\MailToken")) << "a live holder keeps it";
  EXPECT_EQ(LONG(holder.pid()), *registryHolder_);
  *registryHolder_ = 0;
  holder.kill();
}

}  // namespace
