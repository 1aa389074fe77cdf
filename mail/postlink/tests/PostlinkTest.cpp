// POSTLINK between two desktops of one post office: a workflow sent as a
// task with a due date, the receiver's inbox poll into the command queue
// with the delivery window told, reading, marks, deletion with purge,
// resolving, validation and the client's refresh.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "cmdqueue/cmdqueue.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "ole/oleauto.h"
#include "postlink/postlink.h"
#include "postoffice/mailmessage.h"
#include "postoffice/testpostoffice.h"
#include "quillpost/qpobjects.h"
#include "registry/winreg.h"
#include "support/xeshared.h"
#include "support/xewindows.h"
#include "user/winuser.h"

using vlm::test::readFile;

namespace {

// The client's extension object: executing its command counts a refresh.
class FakeClient : public IDispatch {
 public:
  // Clears the out pointer before the interface check, so a refused request leaves null behind.
  // Only IUnknown and IDispatch are answered, and each success adds a reference.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDispatch)) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IDispatch*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Does not delete at zero, because the test keeps the object on its stack. The count starts at 1
  // for that owner.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Names are not resolved, so a caller reaches the command only by its fixed dispatch id.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Only the execute id raises the count. Another id gets an error and leaves refreshes alone, so
  // the number tells exactly how often the command was run.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != QPCOMMAND_DISPID_EXECUTE) return DISP_E_MEMBERNOTFOUND;
    ++refreshes;
    return S_OK;
  }
  std::atomic<ULONG> refs{1};
  int refreshes = 0;
};

// The entry points, taken by name as MAILBIND takes them.
struct Postlink {
  HMODULE module = nullptr;
  // F must match the signature of the entry point, since the cast checks nothing. A name the
  // library does not export gives null, which must not be called.
  template <class F>
  F fn(const char* name) const {
    return reinterpret_cast<F>(GetProcAddress(module, name));
  }
};

// Builds the record a poll should have written. The callers compare it byte for byte, so each byte
// has to be settled here.
KvEmailCommand expectedRecord(const std::string& id, BYTE kind, const std::string& messageClass) {
  KvEmailCommand c;
  // Zeroes the padding and the unused tails of the texts as well, because memcmp looks at those
  // too.
  memset(&c, 0, sizeof c);
  c.startMethod = CMD_START_DELIVERY;
  c.kind = kind;
  c.status = CMD_STATUS_NEW;
  // Copying at most one byte less than the field leaves the last zero from memset as the
  // terminator, even for a text that is too long.
  strncpy(c.msgId, id.c_str(), sizeof c.msgId - 1);
  strncpy(c.msgClass, messageClass.c_str(), sizeof c.msgClass - 1);
  return c;
}

// Holds one post office and two desktops in a single process. The VELMORA_DESKTOP variable selects
// the desktop, so a test goes through use or on before it works for the other user. Mail is
// inspected through the post office and the queue through its file, not through the library being
// tested.
class PostlinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("VELMORA_MSGBOX");
    // Bob's desktop is made first, then Alice's; each gets the installation,
    // mail type 4, its mail user and the client's objects.
    prepare(bob_, "bob");
    prepare(alice_, "alice");
  }
  // Runs before the members are destroyed, so the library lets go while the temporary desktops
  // still exist. Each handle is shut down with its own desktop selected.
  void TearDown() override {
    for (auto& [desk, pl] : loaded_) {
      use(*desk);
      pl.fn<LONG (*)()>("QPXTDShutdown")();
    }
  }

  void use(vlm::test::TempDesktop& desk) { ::setenv("VELMORA_DESKTOP", desk.path().c_str(), 1); }

  // The desktop must be selected before the installation and the settings, which are made for the
  // current one. A failed assertion ends only this function: SetUp still goes on to the next
  // desktop, and googletest then skips the test body.
  void prepare(vlm::test::TempDesktop& desk, const char* user) {
    use(desk);
    install_.install();
    vlm::test::MailInstallation::setting("Velmora1.0\\Messaging\\Type", "4");
    // The database path is the desktop's drive C, the directory where queueOf later looks for
    // queue1.db.
    vlm::test::MailInstallation::setting("Velmora1.0\\Path\\DB", vlm::windowsPath(desk.driveC()));
    ASSERT_TRUE(office_.useAs(user));
    HMODULE objects = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/qpobjects.so").c_str());
    ASSERT_NE(objects, nullptr);
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(objects, "DllRegisterServer"));
    ASSERT_EQ(registerServer(), S_OK);
  }

  // POSTLINK on a desktop: the library is loaded once per process; a
  // shut-down drops the manager, so the next call logs on afresh.
  Postlink on(vlm::test::TempDesktop& desk, const char* library = "postlink.so") {
    use(desk);
    // A handle for the same desktop is passed over, so calling this twice for Bob keeps his logon.
    // After a send by Alice, on(bob_) shuts her logon down first; otherwise Bob's calls would go
    // on under her manager.
    for (auto& [d, pl] : loaded_)
      if (d != &desk) pl.fn<LONG (*)()>("QPXTDShutdown")();
    // The list therefore holds at most one entry, the handle used last, and that is the one
    // TearDown shuts down.
    loaded_.clear();
    Postlink pl{LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/" + library).c_str())};
    loaded_.push_back({&desk, pl});
    return pl;
  }

  // Alice sends Bob a work item with a file and a due date in its body.
  LONG sendWorkItem(const std::string& subject, const char* type = "IPM.KORVANE VLM.READER") {
    // Leaves Alice's desktop selected. A test that goes on as Bob has to call on(bob_) after each
    // send.
    Postlink pl = on(alice_);
    std::string file = alice_.driveC() + "/flow.twy";
    vlm::test::writeFile(file, "workflow bytes");
    std::string path = vlm::windowsPath(file);
    MapiFileDesc files[1] = {};
    files[0].lpszPathName = path.data();
    // The full path is given as the file name too. The first test expects only the last part,
    // flow.twy, to travel with the task.
    files[0].lpszFileName = path.data();
    MapiRecipDesc to[1] = {};
    to[0].lpszName = const_cast<char*>("Bob Baker");
    to[0].lpszAddress = const_cast<char*>("ZQP:bob");
    // The marked line carries year, month, day, hour and minute. The numbers 1997 5 17 14 30
    // become the due date 1997-05-17 14:30:00.
    std::string body = "Please approve.\r\n[::D::] 1997 5 17 14 30\r\n";
    MapiMessage m = {};
    m.lpszSubject = const_cast<char*>(subject.c_str());
    m.lpszNoteText = body.data();
    m.lpszMessageType = const_cast<char*>(type);
    m.nRecipCount = 1;
    m.lpRecips = to;
    m.nFileCount = 1;
    m.lpFiles = files;
    return pl.fn<LONG (*)(ULONG_PTR, lpMapiMessage, FLAGS, ULONG, ULONG)>("QPXTDSendMail")(0, &m, 0, 0, 0);
  }

  // Lists the mailbox anew at each call, so flags changed by the library show up. An entry kept
  // from an earlier call does not follow later changes.
  std::vector<vlm::po::MessageEntry> mailOf(const char* user) {
    return office_.postOffice().mailbox(user).list();
  }
  // Parses the stored message itself, so a test sees the class, due date and attachments as they
  // lie in the mailbox, not as QPXTDReadMail presents them.
  vlm::po::MailMessage read(const char* user, const std::string& id) {
    std::string bytes, why;
    office_.postOffice().mailbox(user).read(id, bytes);
    vlm::po::MailMessage m;
    vlm::po::readMime(bytes, m, why);
    return m;
  }
  // The file is a plain run of fixed-size records, so its length divided by the record size gives
  // their number. With no file the text is empty and the result has no records.
  std::vector<KvEmailCommand> queueOf(vlm::test::TempDesktop& desk) {
    std::string bytes = readFile(desk.driveC() + "/queue1.db");
    std::vector<KvEmailCommand> records(bytes.size() / sizeof(KvEmailCommand));
    memcpy(static_cast<void*>(records.data()), bytes.data(), records.size() * sizeof(KvEmailCommand));
    return records;
  }

  vlm::test::MailInstallation install_;
  vlm::test::TempPostOffice office_;
  vlm::test::TempDesktop bob_;
  vlm::test::TempDesktop alice_;
  std::vector<std::pair<vlm::test::TempDesktop*, Postlink>> loaded_;
};

}  // namespace

TEST_F(PostlinkTest, AWorkItemTravelsAsATaskAndThePollQueuesExactlyOneRecord) {
  ASSERT_EQ(sendWorkItem("Approve budget"), 0);

  // The sender keeps a hidden, read copy of the task.
  auto sent = mailOf("alice");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].hasFlag('h'));
  EXPECT_TRUE(sent[0].hasFlag('g'));

  auto inbox = mailOf("bob");
  ASSERT_EQ(inbox.size(), 1u);
  vlm::po::MailMessage task = read("bob", inbox[0].id);
  // Sending puts QP.MESSAGE.TASK. before the caller's type. Reading takes it off again, as the
  // next test shows.
  EXPECT_EQ(task.messageClass, "QP.MESSAGE.TASK.IPM.KORVANE VLM.READER");
  EXPECT_EQ(task.taskDue, "1997-05-17 14:30:00");
  EXPECT_EQ(task.subject, "Approve budget");
  // The line with the due date stays in the body, and the sender's library adds its own ending.
  EXPECT_EQ(task.body, "Please approve.\r\n[::D::] 1997 5 17 14 30\r\n.32QP.");
  ASSERT_EQ(task.attachments.size(), 1u);
  EXPECT_EQ(task.attachments[0].name, "flow.twy");

  // Bob's delivery program polls with its window.
  Postlink pl = on(bob_);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = XE_DELIVERY_CLASS;
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, XE_DELIVERY_CLASS, "delivery", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  auto poll = pl.fn<LONG (*)(ULONG_PTR, ULONG)>("QPXTDDeliverByPollingInbox");
  // The window goes in as the first argument. Its message waits in this thread's queue until
  // PeekMessageA fetches it below, so no message loop has to run during the poll.
  ASSERT_EQ(poll(reinterpret_cast<ULONG_PTR>(window), 0), 0);

  std::vector<KvEmailCommand> queue = queueOf(bob_);
  ASSERT_EQ(queue.size(), 1u);
  KvEmailCommand want = expectedRecord(inbox[0].id, CMD_KIND_READER, "QP.MESSAGE.TASK.IPM.KORVANE VLM.READER");
  // Compares the whole record with its padding and unused text, so the poll must write zeros
  // wherever it has nothing to say.
  EXPECT_EQ(memcmp(&queue[0], &want, sizeof want), 0);
  MSG msg;
  // The filter admits only the wake-up message, and the loop empties the queue of it. A poll that
  // posted twice would give 2 here.
  int wakes = 0;
  while (PeekMessageA(&msg, window, WM_DELIVERY_PROCESS_QUEUE, WM_DELIVERY_PROCESS_QUEUE, PM_REMOVE)) ++wakes;
  EXPECT_EQ(wakes, 1);

  // A second poll finds the same unread task; the queue merges it.
  ASSERT_EQ(poll(0, 0), 0);
  EXPECT_EQ(queueOf(bob_).size(), 1u);
  // A finished poll must leave this setting at 0, also when it found nothing new.
  EXPECT_EQ(vlm::test::MailInstallation::setting("QPWF\\Purging"), "0");
  DestroyWindow(window);
}

TEST_F(PostlinkTest, ReadingMarksAndTheRefreshOfTheClient) {
  ASSERT_EQ(sendWorkItem("Review"), 0);
  char aliceName[256] = "", aliceAddress[256] = "";
  // Asked while Alice's desktop is selected, since on(bob_) below switches away. The answer is
  // compared later with the originator Bob sees.
  ASSERT_EQ(on(alice_).fn<LONG (*)(LPSTR, LPSTR)>("QPXTDWhoami")(aliceName, aliceAddress), 0);
  std::string id = mailOf("bob")[0].id;
  Postlink pl = on(bob_);
  FakeClient client;
  DWORD cookie = 0;
  // A strong registration holds a reference to the object on the stack, so it is revoked further
  // down, before the object goes out of scope.
  ASSERT_EQ(RegisterActiveObject(&client, CLSID_QPClientExtension, ACTIVEOBJECT_STRONG, &cookie), S_OK);

  auto readMail = pl.fn<LONG (*)(ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiMessage*)>("QPXTDReadMail");
  auto freeBuffer = pl.fn<LONG (*)(LPVOID)>("QPXTDFreeBuffer");
  lpMapiMessage m = nullptr;
  // A peek leaves the message unread.
  ASSERT_EQ(readMail(0, id.data(), 0x80, 0, &m), 0);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->lpszSubject, "Review");
  EXPECT_STREQ(m->lpszMessageType, "IPM.KORVANE VLM.READER");
  ASSERT_EQ(m->nFileCount, 1u);
  EXPECT_EQ(readFile(vlm::hostPath(m->lpFiles[0].lpszPathName)), "workflow bytes");
  // Both fields carry the full path of the temporary file, so a caller may open either one.
  EXPECT_EQ(m->lpFiles[0].lpszPathName, std::string(m->lpFiles[0].lpszFileName));
  EXPECT_EQ(std::string(m->lpszDateReceived).size(), 16u);  // "YYYY/MM/DD HH:MM"
  EXPECT_FALSE(mailOf("bob")[0].hasFlag('S'));
  EXPECT_EQ(freeBuffer(m), 0);
  EXPECT_NE(freeBuffer(reinterpret_cast<LPVOID>(&client)), 0);  // not a block of ours

  // Envelope only, and a plain read that marks. The envelope names the
  // sender with the address the sender's own desktop answers as its own.
  ASSERT_EQ(readMail(0, id.data(), 0x40 | 0x800, 0, &m), 0);
  EXPECT_EQ(m->lpszSubject, nullptr);
  EXPECT_EQ(m->nFileCount, 0u);
  ASSERT_NE(m->lpOriginator, nullptr);
  EXPECT_STREQ(m->lpOriginator->lpszName, "Alice Able");
  EXPECT_STREQ(m->lpOriginator->lpszAddress, aliceAddress);
  freeBuffer(m);
  ASSERT_EQ(readMail(0, id.data(), 0, 0, &m), 0);
  freeBuffer(m);
  EXPECT_TRUE(mailOf("bob")[0].hasFlag('S'));
  // Reading does not refresh the client, not even the read that set the S flag. Only the mark
  // calls below do.
  EXPECT_EQ(client.refreshes, 0);

  // Marks: each refreshes the client's view.
  EXPECT_EQ(pl.fn<LONG (*)(LPSTR)>("QPXTDMarkAsUnread")(id.data()), 0);
  EXPECT_FALSE(mailOf("bob")[0].hasFlag('S'));
  EXPECT_EQ(pl.fn<LONG (*)(LPSTR)>("QPXTDMarkAsRead")(id.data()), 0);
  EXPECT_TRUE(mailOf("bob")[0].hasFlag('S'));
  EXPECT_TRUE(mailOf("bob")[0].hasFlag('a'));  // a task read is accepted
  EXPECT_EQ(pl.fn<LONG (*)(LPSTR, ULONG)>("QPXTDMarkHidden")(id.data(), 1), 0);
  EXPECT_TRUE(mailOf("bob")[0].hasFlag('h'));
  EXPECT_EQ(pl.fn<LONG (*)(LPSTR, ULONG)>("QPXTDMarkCompleted")(id.data(), 1), 0);
  EXPECT_TRUE(mailOf("bob")[0].hasFlag('c'));
  auto deadline = pl.fn<LONG (*)(LPSTR, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG)>("QPXTDMarkDeadline");
  EXPECT_EQ(deadline(id.data(), 2027, 1, 31, 9, 15, 30), 0);
  // The six numbers are year, month, day, hour, minute and second, and they are stored padded: 1
  // becomes 01 and 9 becomes 09.
  EXPECT_EQ(read("bob", mailOf("bob")[0].id).taskDue, "2027-01-31 09:15:30");
  EXPECT_TRUE(mailOf("bob")[0].hasFlag('c'));  // the rewrite keeps the marks
  // One refresh for each call that marked something: unread, read, hidden, completed and deadline
  // make five.
  EXPECT_EQ(client.refreshes, 5);

  // Without the client's object the marks still work.
  RevokeActiveObject(cookie, nullptr);
  EXPECT_EQ(pl.fn<LONG (*)(LPSTR)>("QPXTDMarkAsUnread")(id.data()), 0);
  // The count stays at five because the call no longer finds an object to run the command on.
  EXPECT_EQ(client.refreshes, 5);

  // An unknown id is an error, not a crash.
  char missing[] = "no-such-message";
  EXPECT_LT(pl.fn<LONG (*)(LPSTR)>("QPXTDMarkAsRead")(missing), 0);
  EXPECT_LT(readMail(0, missing, 0, 0, &m), 0);
  // Before this call m still held the address of the block freed above, so null proves that a
  // failed read clears the caller's pointer.
  EXPECT_EQ(m, nullptr);
}

TEST_F(PostlinkTest, DeleteWithPurgeRemovesOnlyTheMessageDeleted) {
  ASSERT_EQ(sendWorkItem("First"), 0);
  ASSERT_EQ(sendWorkItem("Second"), 0);
  Postlink pl = on(bob_);
  auto del = pl.fn<LONG (*)(ULONG_PTR, LPSTR, FLAGS, ULONG)>("QPXTDDeleteMail");
  auto before = mailOf("bob");
  ASSERT_EQ(before.size(), 2u);
  // The user has put the second one in the trash: it stays there.
  ASSERT_TRUE(office_.postOffice().mailbox("bob").setFlags(before[1].id, "T", "") == vlm::po::Status::Ok);
  ASSERT_EQ(del(0, before[0].id.data(), 0, 0), 0);
  auto after = mailOf("bob");
  // Deleting puts the first message in the trash and purges it from there. Emptying the whole
  // trash would leave 0 messages instead of 1.
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].id, before[1].id);

  // While another live process polls or purges, the deleted message stays
  // in the trash; a marker left by a process that died is taken over.
  ASSERT_EQ(sendWorkItem("Third"), 0);
  // The send switched to Alice's desktop and shut down Bob's logon, so the desktop is selected
  // again and the entry point fetched anew.
  pl = on(bob_);
  del = pl.fn<LONG (*)(ULONG_PTR, LPSTR, FLAGS, ULONG)>("QPXTDDeleteMail");
  std::string third = mailOf("bob").back().id;
  // The shared block begins with the process id of whoever is polling or purging, and 0 means
  // nobody. Opening it by the same name lets the test play another process.
  XeSharedBlock marker("QPWF.Purging", 4096);
  auto* holder = static_cast<volatile LONG*>(marker.get());
  ASSERT_NE(holder, nullptr);
  // The child does nothing but live, which gives the marker a process id that belongs to a running
  // process other than this one.
  vlm::test::ChildProcess other({"/bin/sleep", "30"});
  *holder = LONG(other.pid());
  ASSERT_EQ(del(0, third.data(), 0, 0), 0);
  // The second and the third message are both in the trash now. The delete itself succeeded and
  // only the purge was left out.
  EXPECT_EQ(mailOf("bob").size(), 2u);
  EXPECT_TRUE(mailOf("bob").back().hasFlag('T'));
  other.kill();
  // A killed child keeps its process id until it is waited for, and could still pass for a living
  // holder without this.
  other.wait();
  ASSERT_EQ(sendWorkItem("Fourth"), 0);
  pl = on(bob_);
  del = pl.fn<LONG (*)(ULONG_PTR, LPSTR, FLAGS, ULONG)>("QPXTDDeleteMail");
  std::string fourth = mailOf("bob").back().id;
  ASSERT_EQ(del(0, fourth.data(), 0, 0), 0);
  EXPECT_EQ(mailOf("bob").size(), 2u);  // the fourth is gone, the third waits in the trash
  // The delete took over the dead child's marker and must set it back to 0 when done, or later
  // purges would find it held.
  EXPECT_EQ(*holder, 0);
}

TEST_F(PostlinkTest, WhoamiResolveValidateAndTheAddressBook) {
  Postlink pl = on(bob_);
  char name[256], address[256];
  ASSERT_EQ(pl.fn<LONG (*)(LPSTR, LPSTR)>("QPXTDWhoami")(name, address), 0);
  EXPECT_STREQ(name, "Bob Baker");
  EXPECT_STREQ(address, "bob");  // "ZQP:bob" in the system's form

  auto resolve = pl.fn<LONG (*)(ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiRecipDesc*)>("QPXTDResolveName");
  lpMapiRecipDesc r = nullptr;
  // The part stands in the middle of Bobby Tables and in mixed case, so the match has to ignore
  // both position and case.
  char part[] = "tAbL";
  ASSERT_EQ(resolve(0, part, 0, 0, &r), 0);
  EXPECT_STREQ(r->lpszName, "Bobby Tables");
  EXPECT_STREQ(r->lpszAddress, "ZQP:bobby");
  pl.fn<LONG (*)(LPVOID)>("QPXTDFreeBuffer")(r);
  char nobody[] = "Zelda";
  EXPECT_EQ(resolve(0, nobody, 0, 0, &r), E_FAIL);
  // r still held the freed recipient, so a failed lookup must have reset it.
  EXPECT_EQ(r, nullptr);

  // The three pairs are a right one, a known name with someone else's address, and an unknown
  // name. The second and third address also lack the ZQP: prefix.
  char n1[] = "Alice Able", a1[] = "ZQP:alice", n2[] = "Bob Baker", a2[] = "alice", n3[] = "Zelda", a3[] = "zelda";
  LPSTR names[] = {n1, n2, n3}, addresses[] = {a1, a2, a3};
  // Starting from 9, which is none of the expected results, shows that each entry is really
  // written. The pairs give 0 for a match, 2 for the wrong address and 4 for the unknown name.
  ULONG results[3] = {9, 9, 9};
  auto validate = pl.fn<LONG (*)(LPSTR*, LPSTR*, ULONG, ULONG*)>("QPXTDValidateNamesAndAddresses");
  ASSERT_EQ(validate(names, addresses, 3, results), 0);
  EXPECT_EQ(results[0], 0u);
  EXPECT_EQ(results[1], 2u);
  EXPECT_EQ(results[2], 4u);

  // The count and the pointer start with values other than the expected ones, so 0 and null can
  // come only from the call.
  ULONG count = 7;
  lpMapiRecipDesc chosen = reinterpret_cast<lpMapiRecipDesc>(&count);
  auto addressBook = pl.fn<LONG (*)(ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc, FLAGS, ULONG, LPULONG,
                                    lpMapiRecipDesc*)>("QPXTDAddress");
  EXPECT_EQ(addressBook(0, nullptr, 0, nullptr, 0, nullptr, 0, 0, &count, &chosen), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(chosen, nullptr);
}

TEST_F(PostlinkTest, PollQueriesProxiedAccountsAndClasses) {
  ASSERT_EQ(sendWorkItem("Work"), 0);
  ASSERT_EQ(sendWorkItem("Status", "IPC.KORVANE VLM.MONITOR"), 0);
  ASSERT_EQ(sendWorkItem("Not ours", "IPC.KORVANE VLM.READER"), 0);
  Postlink pl = on(bob_);
  auto poll = pl.fn<LONG (*)(ULONG_PTR, ULONG)>("QPXTDDeliverByPollingInbox");
  // A stored query that does not parse is skipped; the built-in one runs.
  vlm::test::MailInstallation::setting("Velmora1.0\\Messaging\\IPCQuery", "(CLASS_NAME MATCHES");
  ASSERT_EQ(poll(0, 0), 0);
  std::vector<KvEmailCommand> queue = queueOf(bob_);
  // Two of the three messages qualify. The IPC type with READER is left out, though the IPM type
  // with READER and the IPC type with MONITOR are taken.
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].kind, CMD_KIND_READER);
  EXPECT_EQ(queue[1].kind, CMD_KIND_MONITOR);
  EXPECT_STREQ(queue[1].msgClass, "QP.MESSAGE.TASK.IPC.KORVANE VLM.MONITOR");
  EXPECT_EQ(vlm::test::MailInstallation::setting("QPWF\\Purging"), "0");

  // Read messages are not found again by the built-in query.
  unlink((bob_.driveC() + "/queue1.db").c_str());
  for (const auto& e : mailOf("bob")) office_.postOffice().mailbox("bob").setFlags(e.id, "S", "");
  ASSERT_EQ(poll(0, 0), 0);
  EXPECT_EQ(queueOf(bob_).size(), 0u);
  // A stored query finds them.
  vlm::test::MailInstallation::setting("Velmora1.0\\Messaging\\IPMQuery",
                                       "(CLASS_NAME MATCHES \"*IPM.KORVANE VLM.*\" AND BOX_TYPE = INCOMING)");
  ASSERT_EQ(poll(0, 0), 0);
  // The stored query does not ask for unread mail, so it finds the one IPM message although it is
  // read. The two IPC messages stay out, since the broken IPC query still falls back to the
  // built-in one.
  EXPECT_EQ(queueOf(bob_).size(), 1u);
}

TEST_F(PostlinkTest, AProxiedAccountIsNotPolled) {
  ASSERT_EQ(sendWorkItem("Work"), 0);
  // Bob's desktop opens Alice's mailbox by proxy; her sent copy is no
  // matter, the poll does not look.
  use(bob_);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, vlm::po::kDesktopMailKey, &key), ERROR_SUCCESS);
  // The size of a REG_SZ value counts the terminator: five letters and the zero make 6.
  RegSetValueExA(key, "Proxy", 0, REG_SZ, reinterpret_cast<const BYTE*>("alice"), 6);
  RegCloseKey(key);
  // The proxy must be written before this. The library logs on afresh after the switch from Alice
  // and takes up the setting then.
  Postlink pl = on(bob_);
  ASSERT_EQ(pl.fn<LONG (*)(ULONG_PTR, ULONG)>("QPXTDDeliverByPollingInbox")(0, 0), 0);
  // The poll reports success and still queues nothing, although Bob's own inbox holds an unread
  // task.
  EXPECT_EQ(queueOf(bob_).size(), 0u);
  char name[256], address[256];
  ASSERT_EQ(pl.fn<LONG (*)(LPSTR, LPSTR)>("QPXTDWhoami")(name, address), 0);
  EXPECT_STREQ(address, "alice");
}

TEST_F(PostlinkTest, TheLauncherBuildFilesWhatItPolledAndQueuesNothing) {
  ASSERT_EQ(sendWorkItem("One"), 0);
  ASSERT_EQ(sendWorkItem("Two"), 0);
  Postlink pl = on(bob_, "linkpost.so");
  ASSERT_NE(pl.module, nullptr);
  // Fifteen calls: no deadlines, no completion, no command queue.
  EXPECT_EQ(GetProcAddress(pl.module, "QPXTDMarkDeadline"), nullptr);
  EXPECT_EQ(GetProcAddress(pl.module, "QPXTDMarkCompleted"), nullptr);
  EXPECT_EQ(GetProcAddress(pl.module, "enqueueCmd"), nullptr);
  EXPECT_EQ(pl.fn<LONG (*)()>("QPXTDIsMailRunning")(), 1);
  // Every message of the inbox, and no more, is marked and filed.
  ASSERT_EQ(pl.fn<LONG (*)(ULONG_PTR, ULONG)>("QPXTDDeliverByPollingInbox")(0, 0), 0);
  EXPECT_EQ(mailOf("bob").size(), 0u);
  // The filed messages lie in a folder below Bob's mailbox, opened here as a mailbox of its own.
  // The list of the inbox does not include them.
  vlm::po::Mailbox failed(office_.postOffice().mailbox("bob").directory() + "/.FAILED");
  auto filed = failed.list();
  ASSERT_EQ(filed.size(), 2u);
  // Compares the whole flag text, so a further flag would fail the test as well as a lacking one.
  for (const auto& e : filed) EXPECT_EQ(e.flags, "So");
  EXPECT_EQ(readFile(bob_.driveC() + "/queue1.db"), "");
}

TEST_F(PostlinkTest, TheLauncherBuildSendsMailNotTasks) {
  Postlink pl = on(alice_, "linkpost.so");
  MapiRecipDesc to[1] = {};
  to[0].lpszName = const_cast<char*>("Bob Baker");
  to[0].lpszAddress = const_cast<char*>("ZQP:bob");
  MapiMessage m = {};
  m.lpszSubject = const_cast<char*>("Plain");
  // The same kind of line that gives a task its due date in the other build. Here it must stay
  // ordinary text, with the due date left empty.
  m.lpszNoteText = const_cast<char*>("[::D::] 1997 5 17 14 30");
  m.lpszMessageType = const_cast<char*>("IPM.KORVANE VLM.READER");
  m.nRecipCount = 1;
  m.lpRecips = to;
  ASSERT_EQ(pl.fn<LONG (*)(ULONG_PTR, lpMapiMessage, FLAGS, ULONG, ULONG)>("QPXTDSendMail")(0, &m, 0, 0, 0), 0);
  auto inbox = mailOf("bob");
  ASSERT_EQ(inbox.size(), 1u);
  vlm::po::MailMessage got = read("bob", inbox[0].id);
  EXPECT_EQ(got.messageClass, "QP.MESSAGE.MAIL.IPM.KORVANE VLM.READER");
  EXPECT_EQ(got.taskDue, "");
  // The sender's copy stays visible, unlike the hidden copy of a task in the first test.
  EXPECT_FALSE(mailOf("alice")[0].hasFlag('h'));
}

TEST_F(PostlinkTest, AReceivedAttachmentNameBecomesAPlainTemporaryFileName) {
  // Mail from elsewhere may name its attachment with a path.
  vlm::po::MailMessage evil;
  evil.from = {"alice", "Alice Able"};
  evil.to = {{"bob", "Bob Baker"}};
  evil.subject = "Odd name";
  evil.messageClass = "QP.MESSAGE.TASK.IPM.KORVANE VLM.READER";
  evil.attachments.push_back({"..\\..\\..\\outside.twy", "bytes"});
  evil.attachments.push_back({"C:\\WINDOWS\\outside.twy", "more bytes"});
  std::string id;
  // Delivered straight into the mailbox, because QPXTDSendMail would already have cut the names
  // down to their last part.
  ASSERT_EQ(office_.postOffice().mailbox("bob").deliver(vlm::po::writeMime(evil), id), vlm::po::Status::Ok);
  Postlink pl = on(bob_);
  lpMapiMessage m = nullptr;
  ASSERT_EQ(pl.fn<LONG (*)(ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiMessage*)>("QPXTDReadMail")(0, id.data(), 0, 0, &m), 0);
  ASSERT_EQ(m->nFileCount, 2u);
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  EXPECT_EQ(std::string(m->lpFiles[0].lpszPathName), std::string(temp) + "outside.twy");
  // Both names come down to outside.twy. The first file has it, so the second gets a number in
  // place of its extension, outside.0.
  EXPECT_EQ(std::string(m->lpFiles[1].lpszPathName), std::string(temp) + "outside.0");  // the name was taken
  EXPECT_EQ(readFile(vlm::hostPath(m->lpFiles[1].lpszPathName)), "more bytes");
  pl.fn<LONG (*)(LPVOID)>("QPXTDFreeBuffer")(m);
}

TEST_F(PostlinkTest, TwoProcessesReadingAttachmentsOfOneNameEachGetTheirOwnFile) {
  // Two messages whose attachments have one name, each read 200 times by a
  // process of its own on Bob's desktop at the same time.
  std::vector<std::string> ids;
  // The contents differ while the file name is the same, so a reader that gets the other's file
  // counts it as wrong.
  for (const char* bytes : {"the first message's attachment", "the second message's attachment"}) {
    vlm::po::MailMessage m;
    m.from = {"alice", "Alice Able"};
    m.to = {{"bob", "Bob Baker"}};
    m.subject = bytes;
    m.messageClass = "QP.MESSAGE.TASK.IPM.KORVANE VLM.READER";
    m.attachments.push_back({"DATA.BIN", bytes});
    std::string id;
    ASSERT_EQ(office_.postOffice().mailbox("bob").deliver(vlm::po::writeMime(m), id), vlm::po::Status::Ok);
    ids.push_back(id);
  }
  // The children inherit the environment when they start, so Bob's desktop has to be selected
  // before they are made.
  use(bob_);
  std::string reader = vlm::test::binDir() + "/../tests/postlink_reader";
  vlm::test::ChildProcess first({reader, ids[0], "200", "the first message's attachment"});
  vlm::test::ChildProcess second({reader, ids[1], "200", "the second message's attachment"});
  for (auto* child : {&first, &second}) {
    std::string line;
    // The reader prints its one line only after all its reads. The time limit turns a hanging
    // child into a failure.
    EXPECT_TRUE(child->readLine(line, std::chrono::seconds(120)));
    EXPECT_EQ(line, "wrong 0 gone 0");
    EXPECT_EQ(child->wait(), 0);
  }
}

TEST_F(PostlinkTest, HostileMailIsReadWithPlainTemporaryFilesOrRefused) {
  Postlink pl = on(bob_);
  auto readMail = pl.fn<LONG (*)(ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiMessage*)>("QPXTDReadMail");
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  for (const auto& c : vlm::test::hostileMessages()) {
    std::string id;
    // The post office takes the bytes as they are, even when they are no mail, so a refusal has to
    // come from the read.
    ASSERT_EQ(office_.postOffice().mailbox("bob").deliver(c.bytes, id), vlm::po::Status::Ok) << c.what;
    lpMapiMessage m = nullptr;
    LONG rc = readMail(0, id.data(), 0, 0, &m);
    if (!c.isMail) {
      EXPECT_NE(rc, 0) << c.what;
      EXPECT_EQ(m, nullptr) << c.what;
      continue;
    }
    ASSERT_EQ(rc, 0) << c.what;
    ASSERT_EQ(m->nFileCount, *c.attachment ? 1u : 0u) << c.what;
    if (*c.attachment) {
      EXPECT_EQ(std::string(m->lpFiles[0].lpszPathName), std::string(temp) + c.attachment) << c.what;
      // Frees the name for the next case. A file left behind would make a later attachment of the
      // same name come out under a numbered one.
      DeleteFileA(m->lpFiles[0].lpszPathName);
    }
    pl.fn<LONG (*)(LPVOID)>("QPXTDFreeBuffer")(m);
  }
}
