// "KvQP16.ToolBox" created by its program id and driven through IDispatch
// with its dispatch ids, as the mail manager drives it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "ole/oleauto.h"
#include "ole/variants.h"
#include "postoffice/mailmessage.h"
#include "postoffice/testpostoffice.h"
#include "quillpost/qp16toolbox.h"

namespace {

using vlm::ole::bstrFromUtf8;
using vlm::ole::utf8FromBstr;

VARIANT text(const std::string& s) { return vlm::ole::textVariant(s); }
VARIANT number(LONG n) { return vlm::ole::longVariant(n); }
VARIANT ref(VARIANT* target) { return vlm::ole::refVariant(target); }

// Each test drives toolbox_, created while alice is the current user. A test that needs another
// user calls useAs first and then creates a second toolbox, which it releases itself.
class ToolBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("VELMORA_MSGBOX");
    ASSERT_TRUE(office_.useAs("alice"));
    HMODULE library = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/qp16toolbox.so").c_str());
    ASSERT_NE(nullptr, library);
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
    ASSERT_NE(nullptr, registerServer);
    ASSERT_EQ(S_OK, registerServer());
    toolbox_ = create();
    ASSERT_NE(nullptr, toolbox_);
  }
  void TearDown() override {
    if (toolbox_) toolbox_->Release();
    ::unsetenv("VELMORA_MSGBOX");
  }

  // Answers null if the program id is unknown or creation fails; otherwise the caller owns the
  // reference.
  IDispatch* create() {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(u"KvQP16.ToolBox", &clsid))) return nullptr;
    IDispatch* d = nullptr;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&d));
    return d;
  }

  // Calls a member with its arguments first to last; the arguments are
  // cleared afterwards.
  VARIANT call(IDispatch* on, DISPID id, std::vector<VARIANT> args, WORD flags = DISPATCH_METHOD) {
    // Invoke expects its arguments last to first. The copies are shallow, sharing strings and
    // objects with args, so only one of the two vectors may be cleared.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS p{reversed.data(), nullptr, UINT(reversed.size()), 0};
    VARIANT result;
    VariantInit(&result);
    // Two outcomes are kept apart: last_ tells whether the call itself was accepted, the returned
    // VARIANT what the member answered.
    last_ = on->Invoke(id, IID_NULL, 0, flags, &p, &result, nullptr, nullptr);
    // By-reference arguments point at the caller's variables, which hold the results and must
    // survive; the caller frees those.
    for (auto& a : args)
      if (!(a.vt & VT_BYREF)) VariantClear(&a);
    return result;
  }
  VARIANT call(DISPID id, std::vector<VARIANT> args) { return call(toolbox_, id, std::move(args)); }
  std::string firstId(const std::string& user) {
    auto list = office_.postOffice().mailbox(user).list();
    return list.empty() ? "" : list[0].id;
  }
  // Writes on the host path but answers the Windows path, the form the toolbox members are given.
  std::string file(const std::string& name, const std::string& bytes) {
    vlm::test::writeFile(dir_.path() + "/" + name, bytes);
    return vlm::windowsPath(dir_.path() + "/" + name);
  }

  vlm::test::TempDesktop desktop_;
  vlm::test::TempDirectory dir_;
  vlm::test::TempPostOffice office_;
  IDispatch* toolbox_ = nullptr;
  HRESULT last_ = S_OK;
};

TEST_F(ToolBoxTest, NamesAndIdentity) {
  DISPID id = 0;
  LPOLESTR name = const_cast<LPOLESTR>(u"WhoAmI");
  ASSERT_EQ(S_OK, toolbox_->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
  EXPECT_EQ(QP16_WHOAMI, id);
  BSTR who = nullptr, address = nullptr;
  VARIANT outName, outAddress;
  // The toolbox writes its strings straight into who and address. call() leaves by-reference
  // arguments alone, so the test frees both.
  outName.vt = outAddress.vt = VT_BYREF | VT_BSTR;
  outName.pbstrVal = &who;
  outAddress.pbstrVal = &address;
  VARIANT rc = call(QP16_WHOAMI, {outName, outAddress});
  EXPECT_EQ(0, rc.lVal);
  EXPECT_EQ("Alice Able", utf8FromBstr(who));
  EXPECT_EQ("alice", utf8FromBstr(address));
  SysFreeString(who);
  SysFreeString(address);
  EXPECT_EQ(VARIANT_TRUE, call(QP16_ISMAILRUNNING, {number(0)}).boolVal);
  ASSERT_TRUE(office_.useAs(""));
  IDispatch* other = create();
  EXPECT_EQ(VARIANT_FALSE, call(other, QP16_ISMAILRUNNING, {number(1)}).boolVal);
  other->Release();
  // A wrong number of arguments shows in the HRESULT, not in the answer, hence the look at last_.
  call(QP16_WHOAMI, {});
  EXPECT_EQ(DISP_E_BADPARAMCOUNT, last_);
}

TEST_F(ToolBoxTest, TasksCarryEveryRecipientAndFileAndTheirMarks) {
  std::string a = file("a.txt", "first"), b = file("b.txt", "second");
  // All files travel in one string argument, joined by the separator, just as the recipients are
  // joined by semicolons.
  std::string files = a + QP16_FILE_SEPARATOR + b;
  VARIANT sent = call(QP16_SENDTASK, {text("bob;bobby"), text("Task"), text("Do it"), text("IPM.KORVANE VLM.READER"),
                                      text(files)});
  EXPECT_EQ(VARIANT_TRUE, sent.boolVal);
  EXPECT_EQ(1u, office_.messagesOf("bob"));
  EXPECT_EQ(1u, office_.messagesOf("bobby"));
  EXPECT_EQ(VARIANT_TRUE, call(QP16_SENDTASKDUE, {text("bob"), text("Due"), text("x"), text("IPM.KORVANE VLM.READER"),
                                                  text(""), number(2000), number(5), number(31)})
                              .boolVal);
  // An unknown recipient makes the answer false, and nothing is added to bob's mailbox, which must
  // hold exactly two messages below.
  EXPECT_EQ(VARIANT_FALSE, call(QP16_SENDTASK, {text("zed"), text("x"), text("x"), text("x"), text("")}).boolVal);

  ASSERT_TRUE(office_.useAs("bob"));
  IDispatch* bob = create();
  auto box = office_.postOffice().mailbox("bob");
  auto entries = box.list();
  ASSERT_EQ(2u, entries.size());
  std::string bytes, why;
  vlm::po::MailMessage due;
  // The list runs in order of arrival: entry 0 is the task with files, entry 1 the one with a due
  // date. Year 2000, month 5 and day 31 must come back zero-padded.
  ASSERT_EQ(vlm::po::Status::Ok, box.read(entries[1].id, bytes));
  ASSERT_TRUE(vlm::po::readMime(bytes, due, why));
  EXPECT_EQ("2000-05-31", due.taskDue);

  std::string id = entries[0].id;
  VARIANT message;
  VariantInit(&message);
  EXPECT_EQ(0, call(bob, QP16_GETMESSAGE, {text(id), number(0), ref(&message)}).lVal);
  ASSERT_EQ(VT_DISPATCH, message.vt);
  EXPECT_EQ("Do it", utf8FromBstr(call(message.pdispVal, QP16_MSG_BODY, {}, DISPATCH_PROPERTYGET).bstrVal));
  EXPECT_EQ("IPM.KORVANE VLM.READER",
            utf8FromBstr(call(message.pdispVal, QP16_MSG_CLASS, {}, DISPATCH_PROPERTYGET).bstrVal));
  std::string received = utf8FromBstr(call(message.pdispVal, QP16_MSG_RECEIVED, {}, DISPATCH_PROPERTYGET).bstrVal);
  // The time of receipt changes with each run, so only the length of its text is checked.
  EXPECT_EQ(16u, received.size()) << received;
  VARIANT paths = call(message.pdispVal, QP16_MSG_ATTACHMENTS, {}, DISPATCH_PROPERTYGET);
  std::vector<std::string> list;
  ASSERT_TRUE(vlm::ole::stringsFromVariant(paths, list));
  ASSERT_EQ(2u, list.size());
  // The attachments come as paths of files that can be opened, in the order they were sent: b.txt
  // was second.
  EXPECT_EQ("second", vlm::test::readFile(vlm::hostPath(list[1])));
  VariantClear(&paths);
  VariantClear(&message);
  EXPECT_FALSE(box.find(id)->hasFlag('S')) << "getMessage peeks";

  EXPECT_EQ(VARIANT_TRUE, call(bob, QP16_ACCEPTTASK, {text(id)}).boolVal);
  EXPECT_EQ(VARIANT_TRUE, call(bob, QP16_MARKCOMPLETED, {text(id)}).boolVal);
  EXPECT_EQ(0, call(bob, QP16_MARKREAD, {text(id), number(1)}).lVal);
  EXPECT_EQ(0, call(bob, QP16_MARKHIDDEN, {text(id), number(1)}).lVal);
  // One letter for each of the four marks set above. Taking the hidden mark away again must
  // succeed as well.
  EXPECT_EQ("Sach", box.find(id)->flags);
  EXPECT_EQ(0, call(bob, QP16_MARKHIDDEN, {text(id), number(0)}).lVal);
  EXPECT_EQ(0, call(bob, QP16_DELETEMESSAGE, {text(id)}).lVal);
  // The same id a second time must fail, as the message is gone. This member answers 0 for
  // success, while the task members answer a boolean, so their failures look different.
  EXPECT_NE(0, call(bob, QP16_DELETEMESSAGE, {text(id)}).lVal);
  EXPECT_EQ(VARIANT_FALSE, call(bob, QP16_ACCEPTTASK, {text(id)}).boolVal);
  bob->Release();
}

TEST_F(ToolBoxTest, NamesResolveAndValidate) {
  BSTR name = nullptr, address = nullptr;
  VARIANT n, a;
  n.vt = a.vt = VT_BYREF | VT_BSTR;
  n.pbstrVal = &name;
  a.pbstrVal = &address;
  // Part of a name is enough when it fits one person: "tables" occurs in Bobby Tables. "bo" fits
  // Bob Baker as well as Bobby Tables, so the next calls depend on whether a dialog may ask.
  EXPECT_EQ(0, call(QP16_RESOLVENAME, {text("tables"), text(""), n, a, number(1)}).lVal);
  EXPECT_EQ("bobby", utf8FromBstr(address));
  EXPECT_EQ(21, call(QP16_RESOLVENAME, {text("bo"), text(""), n, a, number(1)}).lVal) << "quiet: no dialog";
  EXPECT_EQ(0, call(QP16_RESOLVENAME, {text("bo"), text(""), n, a, number(0)}).lVal) << "the dialog's first";
  SysFreeString(name);
  SysFreeString(address);

  VARIANT results;
  VariantInit(&results);
  // Names and addresses are paired by position. Bob Baker with BOB agrees, ignoring case, and
  // gives 0; nobody is unknown and gives 1; Bobby Tables is known but bob is not his address,
  // which gives 2.
  VARIANT rc = call(QP16_VALIDATENAMES, {vlm::ole::stringArrayVariant({"Bob Baker", "nobody", "Bobby Tables"}),
                                         vlm::ole::stringArrayVariant({"BOB", "x", "bob"}), ref(&results)});
  EXPECT_EQ(0, rc.lVal);
  ASSERT_EQ(VT_ARRAY | VT_I4, results.vt);
  std::vector<LONG> verdicts;
  for (LONG i = 0; i < 3; ++i) {
    // Starts at a value no verdict has, so a failed read cannot pass for the 0 of a match.
    LONG v = -1;
    SafeArrayGetElement(results.parray, &i, &v);
    verdicts.push_back(v);
  }
  EXPECT_EQ((std::vector<LONG>{0, 1, 2}), verdicts);
  VariantClear(&results);
}

TEST_F(ToolBoxTest, TheAddressBookAndTheSendDialogAnswerThroughThePolicy) {
  VARIANT names, addresses;
  VariantInit(&names);
  VariantInit(&addresses);
  // No policy is set yet, so the address book is confirmed. The first pair gains the address that
  // belongs to its name; the second is unknown and comes back as given, its name still empty.
  VARIANT rc = call(QP16_ADDRESSES, {number(0), text("Pick"), vlm::ole::stringArrayVariant({"Bob Baker", ""}),
                                     vlm::ole::stringArrayVariant({"", "stranger"}), ref(&names), ref(&addresses)});
  EXPECT_EQ(0, rc.lVal);
  std::vector<std::string> n, a;
  ASSERT_TRUE(vlm::ole::stringsFromVariant(names, n));
  ASSERT_TRUE(vlm::ole::stringsFromVariant(addresses, a));
  EXPECT_EQ((std::vector<std::string>{"Bob Baker", ""}), n);
  EXPECT_EQ((std::vector<std::string>{"bob", "stranger"}), a);
  VariantClear(&names);
  VariantClear(&addresses);
  ::setenv("VELMORA_MSGBOX", "CANCEL Address book*\nCANCEL Send *", 1);
  // The empty variants stand for no presets. Cancelling answers 1 instead of 0.
  EXPECT_EQ(1, call(QP16_ADDRESSES, {number(0), text("Pick"), VARIANT{}, VARIANT{}, ref(&names), ref(&addresses)}).lVal);

  VARIANT message = call(QP16_CREATEMESSAGE, {text("Mail"), text("Plain mail"), text("IPM.Note")});
  ASSERT_EQ(VT_DISPATCH, message.vt);
  EXPECT_EQ(0, call(message.pdispVal, QP16_MSG_ADDRECIPIENT, {text("Bob Baker"), text("bob")}).lVal);
  EXPECT_EQ(0, call(message.pdispVal, QP16_MSG_ADDATTACHMENT, {text(file("c.txt", "c"))}).lVal);
  VARIANT object;
  VariantInit(&object);
  object.vt = VT_DISPATCH;
  object.pdispVal = message.pdispVal;
  object.pdispVal->AddRef();  // each call's argument holds its own reference
  EXPECT_EQ(1, call(QP16_SEND, {object, number(8)}).lVal) << "the send dialog cancelled";
  EXPECT_EQ(0u, office_.messagesOf("bob"));
  // call() released the reference through its own copy of the variant, so object still holds the
  // pointer but needs a new reference for the next call.
  object.pdispVal->AddRef();
  // The policy still cancels send dialogs, so success shows that flag 0 sends without one. It also
  // shows that a cancelled message can be sent again.
  EXPECT_EQ(0, call(QP16_SEND, {object, number(0)}).lVal);
  EXPECT_EQ(1u, office_.messagesOf("bob"));
  VariantClear(&message);
}

}  // namespace
