// The client's objects over the post office: a task sent with an attachment
// and a due date, read back with its attachment saved to a file, found by a
// query, its state kept as flags, deleted into the trash and purged; errors
// leave their description in the error information.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "ole/errorinfo.h"
#include "postoffice/mailsession.h"
#include "postoffice/testpostoffice.h"
#include "quillpost/qpobjects.h"

namespace {

using vlm::ole::bstrFromUtf8;
using vlm::ole::utf8FromBstr;

// Owns one BSTR for the length of a scope, so calls may borrow b but must not free it. Pass b on,
// not the struct: a copied struct would free the same string a second time.
struct Text {
  explicit Text(const std::string& s) : b(bstrFromUtf8(s)) {}
  ~Text() { SysFreeString(b); }
  BSTR b;
};

// For strings received through an out parameter, which the caller must free. The text is converted
// before the BSTR is released, so b is dead once this returns.
std::string take(BSTR b) {
  std::string s = utf8FromBstr(b);
  SysFreeString(b);
  return s;
}

class QpObjectsTest : public ::testing::Test {
 protected:
  // Registers the server from the library just loaded, which lets logon() find the class by its
  // program id. Every step is an ASSERT because the tests cannot run without it.
  void SetUp() override {
    ASSERT_TRUE(office_.useAs("alice"));
    HMODULE library = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/qpobjects.so").c_str());
    ASSERT_NE(library, nullptr);
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
    ASSERT_EQ(registerServer(), S_OK);
  }
  // Answers an account reference that the caller must release, or null if a step fails. The result
  // of Login is not looked at: a failed login leaves object null, hence account null, and the
  // caller's ASSERT_NE stops the test.
  IQPAccount* logon() {
    IQPSession* session = nullptr;
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(u"QuillPost.Session", &clsid))) return nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IQPSession, reinterpret_cast<void**>(&session))))
      return nullptr;
    IUnknown* object = nullptr;
    session->Login(nullptr, nullptr, nullptr, 0, &object);
    session->Release();
    IQPAccount* account = nullptr;
    // QueryInterface takes a reference of its own for account, so the one Login gave can be
    // released right after.
    if (object) object->QueryInterface(IID_IQPAccount, reinterpret_cast<void**>(&account));
    if (object) object->Release();
    return account;
  }

  vlm::test::TempDesktop desktop_;
  vlm::test::TempPostOffice office_;
};

}  // namespace

TEST_F(QpObjectsTest, ATaskGoesOutAndComesBack) {
  IQPAccount* account = logon();
  ASSERT_NE(account, nullptr);
  IQPFolder* drafts = nullptr;
  ASSERT_EQ(account->GetFolder(QP_FOLDER_DRAFTS, &drafts), S_OK);
  IQPMessages* draftMessages = nullptr;
  drafts->get_Messages(&draftMessages);
  IQPMessage* draft = nullptr;
  // The class name decides what the draft is: this one answers IID_IQPTask below, while the
  // QP.MESSAGE.MAIL message at the end of the test refuses it.
  Text cls("QP.MESSAGE.TASK.IPM.KORVANE VLM.READER");
  ASSERT_EQ(draftMessages->Add(cls.b, 4, &draft), S_OK);
  Text subject("Sign"), body("Sign it");
  draft->put_Subject(subject.b);
  draft->put_Body(body.b);
  std::string file = desktop_.driveC() + "/contract.doc";
  vlm::test::writeFile(file, "contract bytes");
  IQPAttachments* attachments = nullptr;
  draft->get_Attachments(&attachments);
  Text path(vlm::windowsPath(file));
  ASSERT_EQ(attachments->Add(path.b, path.b, nullptr), S_OK);
  Text missing("C:\\no\\such.file");
  // A file that is not there is refused when it is added, not later when the message is sent.
  EXPECT_EQ(attachments->Add(missing.b, missing.b, nullptr), E_INVALIDARG);
  attachments->Release();
  IQPRecipients* recipients = nullptr;
  draft->get_Recipients(&recipients);
  Text to("ZQP:alice"), nobody("ZQP:zelda"), none("");
  recipients->Add(to.b, none.b, 0, nullptr);
  IQPTask* task = nullptr;
  ASSERT_EQ(draft->QueryInterface(IID_IQPTask, reinterpret_cast<void**>(&task)), S_OK);
  // A DATE counts days, with the time of day as the fraction. 1 January 2000 is day 36526, 17 May
  // comes 137 days later, giving 36663, and .5 is half a day.
  task->put_DueDate(36663.5);  // 17 May 2000, noon
  // An unknown recipient fails the send with a description of why.
  recipients->Add(nobody.b, none.b, 0, nullptr);
  EXPECT_EQ(draft->Send(), E_FAIL);
  IErrorInfo* info = nullptr;
  // GetErrorInfo hands the pending error object over and clears it, so description and source must
  // both be read from info before it is released.
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  BSTR text = nullptr;
  info->GetDescription(&text);
  EXPECT_NE(take(text).find("zelda"), std::string::npos);
  info->GetSource(&text);
  EXPECT_EQ(take(text), "QuillPost");
  info->Release();
  EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);  // taken once
  recipients->Release();
  task->Release();
  draft->Release();

  // A mail message is no task.
  Text mailClass("QP.MESSAGE.MAIL");
  IQPMessage* mail = nullptr;
  draftMessages->Add(mailClass.b, 4, &mail);
  EXPECT_EQ(mail->QueryInterface(IID_IQPTask, reinterpret_cast<void**>(&task)), E_NOINTERFACE);
  mail->Release();
  draftMessages->Release();
  drafts->Release();
  account->Release();
}

TEST_F(QpObjectsTest, ReceivedTasksStateTrashAndPurge) {
  // Sends through the mail session instead of the client's objects, so the objects are tested here
  // on mail they did not write. Alice is both sender and recipient.
  vlm::po::MailSession session(office_.postOffice(), {"alice", "Alice Able"});
  vlm::po::OutgoingMail out;
  out.subject = "Check";
  out.messageClass = "QP.MESSAGE.TASK.IPM.KORVANE VLM.READER";
  out.taskDue = "2026-12-24";
  out.recipients.push_back({"", "alice", 1});
  std::string file = desktop_.driveC() + "/data.bin";
  vlm::test::writeFile(file, "payload");
  out.attachments.push_back({vlm::windowsPath(file), "..\\..\\evil.bin"});
  ASSERT_EQ(session.send(out), vlm::po::Status::Ok);
  // The second message differs in class and has no attachment, but out.taskDue is still set. The
  // TASK query below must nevertheless find one message of the two.
  out.messageClass = "IPM.Note";
  out.attachments.clear();
  ASSERT_EQ(session.send(out), vlm::po::Status::Ok);

  IQPAccount* account = logon();
  ASSERT_NE(account, nullptr);
  IQPMessages* all = nullptr;
  account->get_AllMessages(&all);
  LONG count = 0;
  all->get_Count(&count);
  EXPECT_EQ(count, 2);
  IQPMessages* tasks = nullptr;
  Text query("(BOX_TYPE = INCOMING AND NOT OPENED AND NOT READ AND TASK)");
  ASSERT_EQ(all->Find(query.b, &tasks), S_OK);
  tasks->get_Count(&count);
  ASSERT_EQ(count, 1);
  Text bad("(TASK");
  IQPMessages* none = nullptr;
  // A malformed query is an error of its own, distinct from a valid query that finds nothing.
  EXPECT_EQ(all->Find(bad.b, &none), E_INVALIDARG);

  IQPMessage* message = nullptr;
  // Items are counted from 1, here and in Remove and Purge.
  ASSERT_EQ(tasks->Item(1, &message), S_OK);
  IQPAttachments* attachments = nullptr;
  message->get_Attachments(&attachments);
  IQPAttachment* attachment = nullptr;
  ASSERT_EQ(attachments->Item(1, &attachment), S_OK);
  BSTR name = nullptr;
  attachment->get_FileName(&name);
  EXPECT_EQ(take(name), "evil.bin");  // a plain name only
  std::string saved = desktop_.driveC() + "/saved.bin";
  Text savedPath(vlm::windowsPath(saved));
  ASSERT_EQ(attachment->Save(savedPath.b), S_OK);
  EXPECT_EQ(vlm::test::readFile(saved), "payload");
  attachment->Release();
  attachments->Release();

  IQPTask* task = nullptr;
  ASSERT_EQ(message->QueryInterface(IID_IQPTask, reinterpret_cast<void**>(&task)), S_OK);
  DATE due = 0;
  ASSERT_EQ(task->get_DueDate(&due), S_OK);
  // 1 January 2026 is day 46023 and 24 December comes 357 days later, giving 46380. The due date
  // was sent without a time, so there is no fraction.
  EXPECT_DOUBLE_EQ(due, 46380.0);  // 24 December 2026
  task->Accept(nullptr, 0);
  task->put_Completed(VARIANT_TRUE);
  message->put_Opened(VARIANT_TRUE);
  VARIANT_BOOL on = VARIANT_FALSE;
  task->get_Accepted(&on);
  EXPECT_EQ(on, VARIANT_TRUE);
  BSTR id = nullptr;
  message->get_MessageId(&id);
  auto entry = office_.postOffice().mailbox("alice").find(take(id));
  ASSERT_TRUE(entry.has_value());
  // Read from the mailbox itself, so this proves the state is stored and not just remembered by
  // the object. Accept, put_Completed and put_Opened leave one letter each; the S that marks a
  // read message is absent, so opening does not imply reading.
  EXPECT_EQ(entry->flags, "aco");
  // Only the found set forgets an item it removes; the mailbox keeps it.
  EXPECT_EQ(tasks->Remove(1), S_OK);
  tasks->get_Count(&count);
  EXPECT_EQ(count, 0);
  all->get_Count(&count);
  EXPECT_EQ(count, 2);

  // Deleted: in the trash, out of the other collections; purged: gone.
  ASSERT_EQ(message->Delete(), S_OK);
  all->get_Count(&count);
  EXPECT_EQ(count, 1);
  IQPFolder* trash = nullptr;
  account->get_Trash(&trash);
  IQPMessages* trashed = nullptr;
  trash->get_Messages(&trashed);
  trashed->get_Count(&count);
  ASSERT_EQ(count, 1);
  ASSERT_EQ(trashed->Purge(1), S_OK);
  // The one left is the IPM.Note message. The trash is now empty, so index 1 is out of range for
  // the second Purge.
  EXPECT_EQ(office_.messagesOf("alice"), 1u);
  EXPECT_EQ(trashed->Purge(1), DISP_E_BADINDEX);

  trashed->Release();
  trash->Release();
  task->Release();
  message->Release();
  tasks->Release();
  all->Release();
  account->Release();
}
