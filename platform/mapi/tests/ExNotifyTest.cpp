// New-mail notifications through the message loop, and streams on files.
#include <filesystem>

#include "ExMapiFixture.h"
#include "kernel/winbase.h"
#include "postoffice/desktopmail.h"
#include "user/winuser.h"

namespace {

// Records the new-mail events it is told of. The three vectors run in parallel: entry i of each
// belongs to the same message, so a test can check its id, class and folder by one index.
class Sink : public IMAPIAdviseSink {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IMAPIAdviseSink)) return E_NOINTERFACE;
    AddRef();
    *out = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }  // lives on the test's stack
  ULONG STDMETHODCALLTYPE OnNotify(ULONG count, LPNOTIFICATION n) override {
    // One call may carry several events. Other types are passed over, since `info` is a union
    // whose `newmail` member holds only for fnevNewMail.
    for (ULONG i = 0; i < count; ++i)
      if (n[i].ulEventType == fnevNewMail) {
        const NEWMAIL_NOTIFICATION& m = n[i].info.newmail;
        // Entry ids are counted bytes, not C strings: the ones expected here begin with four zero
        // bytes, so building a string without the length would give an empty one.
        arrived.emplace_back(reinterpret_cast<char*>(m.lpEntryID), m.cbEntryID);
        classes.push_back(m.lpszMessageClass ? m.lpszMessageClass : "");
        parents.emplace_back(reinterpret_cast<char*>(m.lpParentID), m.cbParentID);
      }
    return 0;
  }
  // Starts at 1 for the test's own hold, so a count of 1 at the end of a test means that no advise
  // connection still holds the object.
  ULONG references = 1;
  std::vector<std::string> arrived, classes, parents;
};

class ExNotifyTest : public ExMapiTest {
 protected:
  void SetUp() override {
    ExMapiTest::SetUp();
    ASSERT_TRUE(vlm::po::writeMailValue("", "NewMailInterval", "50"));
  }
  // Runs the thread's message loop until `done` or a while has passed.
  template <typename Done>
  static bool pumpUntil(Done done, DWORD ms = 10000) {
    DWORD start = GetTickCount();
    MSG msg;
    // Unsigned subtraction keeps the wait right when the tick count wraps: from 0xFFFFFFF0 to 0x10
    // is 0x20, or 32 ms.
    while (!done() && GetTickCount() - start < ms) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(10);
    }
    // Asked once more, so a condition met in the last round counts even if the time is up.
    return done();
  }
  // Delivers as another desktop's sender would: straight into the mailbox.
  std::string deliver(const std::string& user, const std::string& cls) {
    std::string id;
    // The class travels in a header and the empty line ends the headers; `id` is filled in by the
    // mailbox and is what the tests look for in the announcement.
    po().mailbox(user).deliver("From: Bob <bob>\nX-Velmora-Message-Class: " + cls + "\nSubject: s\n\nbody\n", id);
    return id;
  }
};

TEST_F(ExNotifyTest, NewMailIsAnnouncedInTheMessageLoopOncePerMessage) {
  deliver("alice", "IPM.Note");  // there before: never announced
  Sink sink;
  std::string inboxId = text(inbox().get(), PR_ENTRYID);
  ULONG connection = 0;
  ASSERT_EQ(S_OK, store_->Advise(ULONG(inboxId.size()), reinterpret_cast<LPENTRYID>(inboxId.data()), fnevNewMail,
                                 &sink, &connection));
  std::string id = deliver("alice", "IPM.KORVANE VLM.READER");
  ASSERT_TRUE(pumpUntil([&] { return !sink.arrived.empty(); }));
  EXPECT_EQ(std::string(4, '\0') + id, sink.arrived[0]);
  EXPECT_EQ("IPM.KORVANE VLM.READER", sink.classes[0]);
  EXPECT_EQ(inboxId, sink.parents[0]);
  Ref<IMessage> m = message(sink.arrived[0]);
  EXPECT_EQ("s", text(m.get(), PR_SUBJECT)) << "the announced id opens the message";
  // Nothing twice, nothing of another folder, nothing after Unadvise.
  Ref<IMAPIFolder> other;
  ASSERT_EQ(S_OK, root()->CreateFolder(FOLDER_GENERIC, const_cast<char*>("Other"), nullptr, nullptr, 0, other.put()));
  std::string otherId = text(other.get(), PR_ENTRYID);
  ASSERT_EQ(S_OK, store_->SetReceiveFolder(const_cast<char*>("IPM.Other"), 0, ULONG(otherId.size()),
                                           reinterpret_cast<LPENTRYID>(otherId.data())));
  // Routed to Other by its class, while the advise names the Inbox. It goes out before the next
  // Inbox message, so a wrong announcement would show up in the count of two.
  ASSERT_EQ(S_OK, sendTo("alice", "elsewhere", "IPM.Other"));
  std::string last = deliver("alice", "IPM.Note");
  ASSERT_TRUE(pumpUntil([&] { return sink.arrived.size() >= 2; }));
  // A condition that is never met just runs the loop for 300 ms, giving a repeated or stray
  // announcement time to arrive.
  pumpUntil([] { return false; }, 300);
  ASSERT_EQ(2u, sink.arrived.size());
  EXPECT_EQ(std::string(4, '\0') + last, sink.arrived[1]);
  ASSERT_EQ(S_OK, store_->Unadvise(connection));
  EXPECT_EQ(MAPI_E_NOT_FOUND, store_->Unadvise(connection));
  deliver("alice", "IPM.Note");
  pumpUntil([] { return false; }, 300);
  EXPECT_EQ(2u, sink.arrived.size());
  EXPECT_EQ(1u, sink.references) << "the watch let the sink go";
}

TEST_F(ExNotifyTest, AStoreWideAdviseWatchesEveryFolder) {
  Sink sink;
  ULONG connection = 0;
  // No entry id means the whole store, so the sink has to learn of mail even in a folder that is
  // made after this call.
  ASSERT_EQ(S_OK, store_->Advise(0, nullptr, fnevNewMail, &sink, &connection));
  EXPECT_EQ(MAPI_E_NO_SUPPORT, store_->Advise(0, nullptr, fnevObjectCreated, &sink, &connection));
  Ref<IMAPIFolder> taskway;
  ASSERT_EQ(S_OK, root()->CreateFolder(FOLDER_GENERIC, const_cast<char*>("TaskwayInbox"), nullptr, nullptr, 0,
                                       taskway.put()));
  std::string id = text(taskway.get(), PR_ENTRYID);
  ASSERT_EQ(S_OK, store_->SetReceiveFolder(const_cast<char*>("IPM.KORVANE VLM"), 0, ULONG(id.size()),
                                           reinterpret_cast<LPENTRYID>(id.data())));
  ASSERT_EQ(S_OK, sendTo("alice", "routed", "IPM.KORVANE VLM.GRAPH"));
  ASSERT_TRUE(pumpUntil([&] { return !sink.arrived.empty(); }));
  EXPECT_EQ(id, sink.parents[0]);
  // No Unadvise comes first: releasing the store must drop the sink, a local that is about to go.
  // The count also shows that the refused Advise kept no reference.
  store_.reset();  // a store let go ends its notifications
  EXPECT_EQ(1u, sink.references);
}

TEST_F(ExNotifyTest, StreamsOnFilesReadCreateAndCleanUp) {
  std::string path = file("source.bin", std::string(100000, 'z'));
  Ref<IStream> s;
  ASSERT_EQ(S_OK, OpenStreamOnFile(MAPIAllocateBuffer, MAPIFreeBuffer, STGM_READ, path.c_str(), nullptr, s.put()));
  STATSTG stat{};
  ASSERT_EQ(S_OK, s->Stat(&stat, STATFLAG_NONAME));
  EXPECT_EQ(100000u, stat.cbSize.QuadPart);
  ULONG written = 0;
  EXPECT_EQ(STG_E_ACCESSDENIED, s->Write("x", 1, &written)) << "opened for reading";
  EXPECT_EQ(MAPI_E_NOT_FOUND, OpenStreamOnFile(MAPIAllocateBuffer, MAPIFreeBuffer, STGM_READ,
                                               (path + ".missing").c_str(), nullptr, s.put()));
  // A new file of a unique name, gone with the stream when asked.
  std::string dir = vlm::windowsPath(dir_.path());
  // With SOF_UNIQUEFILENAME the path names a directory, and "VLM" is the prefix of the file name
  // made there.
  ASSERT_EQ(S_OK, OpenStreamOnFile(MAPIAllocateBuffer, MAPIFreeBuffer,
                                   SOF_UNIQUEFILENAME | STGM_READWRITE | STGM_DELETEONRELEASE, dir.c_str(), "VLM",
                                   s.put()));
  ASSERT_EQ(S_OK, s->Write("abc", 3, &written));
  auto files = [&] {
    size_t n = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir_.path()))
      if (f.path().filename().string().rfind("VLM", 0) == 0) ++n;
    return n;
  };
  EXPECT_EQ(1u, files());
  s.reset();
  EXPECT_EQ(0u, files());
}

}  // namespace
