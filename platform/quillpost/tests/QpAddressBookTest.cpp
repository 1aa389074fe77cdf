// The partner's address-book object and name-completion control over the
// post office: names completed as they are typed, typed names turned into
// replies of records, the address book answering its presets, and records
// read only as far as their blocks go.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "postoffice/testpostoffice.h"
#include "quillpost/qpaddressbook.h"
#include "user/winuser.h"

namespace {

using vlm::qp::memFromText;
using vlm::qp::memText;

// A record as text: "name|address|type", the type "(none)" when null.
std::string recordText(const QPAddressRecord& r) {
  return memText(r.name) + "|" + memText(r.address) + "|" + (r.type ? memText(r.type) : "(none)");
}

std::string listText(DWORD list) {
  auto* head = static_cast<QPAddressList*>(QPMemLock(list, nullptr));
  if (!head) return "(no list)";
  DWORD count = 0;
  auto* records = reinterpret_cast<QPAddressRecord*>(
      vlm::qp::listRecords(head->records, head->count, sizeof(QPAddressRecord), &count));
  std::string all;
  for (DWORD i = 0; i < count; ++i) all += (i ? "; " : "") + recordText(records[i]);
  return all;
}

class QpAddressBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("VELMORA_MSGBOX");
    ASSERT_TRUE(office_.useAs("alice"));
    HMODULE library = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/qpaddrbk.so").c_str());
    ASSERT_NE(nullptr, library);
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
    ASSERT_EQ(S_OK, registerServer());
    CLSID clsid;
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"QuillPost.AddressBook", &clsid));
    ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IQPAddressBookObject,
                                     reinterpret_cast<void**>(&book_)));
    owner_ = CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPED, 0, 0, 300, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, owner_);
  }
  void TearDown() override {
    if (control_) DestroyWindow(control_);
    if (owner_) DestroyWindow(owner_);
    if (book_) book_->Release();
    ::unsetenv("VELMORA_MSGBOX");
  }
  HWND control() {
    control_ = CreateWindowExA(0, QP_NAME_COMPLETION_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 24, owner_,
                               HMENU(INT_PTR(10153)), nullptr, nullptr);
    return control_;
  }
  std::string text() {
    char buffer[256] = "";
    GetWindowTextA(control_, buffer, sizeof buffer);
    return buffer;
  }
  HWND edit() { return GetWindow(control_, GW_CHILD); }

  vlm::test::TempDesktop desktop_;
  vlm::test::TempPostOffice office_;
  IQPAddressBookObject* book_ = nullptr;
  HWND owner_ = nullptr;
  HWND control_ = nullptr;
};

// Characters typed one by one: the name completed from the address book,
// the completed part selected so that the next character replaces it.
TEST_F(QpAddressBookTest, TypedCharactersCompleteNamesFromTheAddressBook) {
  struct Case {
    const char* typed;
    const char* shown;
    DWORD selStart, selEnd;
  } cases[] = {
      {"a", "Alice Able", 1, 10},
      {"bob", "Bob Baker", 3, 9},
      {"bobby", "Bobby Tables", 5, 12},
      {"BOBBY T", "Bobby Tables", 7, 12},
      {"alice; bo", "Alice; Bob Baker", 9, 16},
      {"zed", "zed", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_NE(nullptr, control());
    for (const char* p = c.typed; *p; ++p) SendMessageA(edit(), WM_CHAR, WPARAM(static_cast<unsigned char>(*p)), 0);
    EXPECT_EQ(c.shown, text());
    DWORD start = 0, end = 0;
    SendMessageA(control_, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(c.selStart, start);
    EXPECT_EQ(c.selEnd, end);
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

// The reply of the typed text: one record per name, resolved ones with the
// post office's name and address and the local (empty) type, others with
// the text as given and no type. The object turns only live replies into
// lists.
TEST_F(QpAddressBookTest, TypedNamesBecomeRepliesOfRecords) {
  struct Case {
    const char* text;
    const char* records;
  } cases[] = {
      {"alice", "Alice Able|alice|"},
      {"Bob Baker", "Bob Baker|bob|"},
      {"Alice Able; nobody, bobby", "Alice Able|alice|; nobody|nobody|(none); Bobby Tables|bobby|"},
      {"bo", "bo|bo|(none)"},
      {"ZQP:remote", "ZQP:remote|ZQP:remote|(none)"},
      {" ; ", "(no reply)"},
  };
  ASSERT_NE(nullptr, control());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetWindowTextA(control_, c.text);
    DWORD reply = 0;
    LRESULT found = SendMessageA(control_, QPNCC_GETREPLY, 0, LPARAM(&reply));
    if (!found) {
      EXPECT_EQ("(no reply)", std::string(c.records));
      continue;
    }
    DWORD list = book_->ReplyList(reply);
    ASSERT_NE(0u, list);
    EXPECT_EQ(c.records, listText(list));
    SendMessageA(control_, QPNCC_FREEREPLY, 0, LPARAM(reply));
    EXPECT_EQ(0u, book_->ReplyList(reply)) << "a freed reply is none";
    EXPECT_EQ(nullptr, QPMemLock(list, nullptr));
  }
  EXPECT_EQ(0u, book_->ReplyList(memFromText("not a reply")));
  EXPECT_NE(nullptr, reinterpret_cast<HBITMAP>(SendMessageA(control_, QPNCC_GETBITMAP, 0, 0)));
}

// Return in the control tells its parent that a name is to be taken.
TEST_F(QpAddressBookTest, ReturnAsksTheParentToTakeTheName) {
  ASSERT_NE(nullptr, control());
  SendMessageA(edit(), WM_KEYDOWN, VK_RETURN, 0);
  MSG msg;
  bool told = false;
  while (PeekMessageA(&msg, owner_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
    told = told || (HIWORD(msg.wParam) == QPNCN_TAKENAME && LOWORD(msg.wParam) == 10153 && HWND(msg.lParam) == control_);
  EXPECT_TRUE(told);
}

// The address book answers its presets: on OK each 60-byte preset as the
// post office knows it (unknown ones as given), short records copied whole
// with the short layout flag; Cancel answers nothing. A count beyond what
// the presets' block holds reads only what is there.
TEST_F(QpAddressBookTest, TheAddressBookAnswersItsPresets) {
  EXPECT_EQ(0u, book_->OpenConnection(0, 0x1001D, 0));
  DWORD connection = book_->OpenConnection(0, QPAB_CONNECT, 0);
  ASSERT_NE(0u, connection);

  auto presetsOf = [](DWORD layout, DWORD count, DWORD records) {
    DWORD list = QPMemAlloc(sizeof(QPAddressList));
    *static_cast<QPAddressList*>(QPMemLock(list, nullptr)) = {layout, count, records};
    return list;
  };
  DWORD records = QPMemAlloc(2 * sizeof(QPAddressRecord));
  auto* preset = static_cast<QPAddressRecord*>(QPMemLock(records, nullptr));
  preset[0].name = memFromText("");
  preset[0].address = memFromText("bobby");
  preset[1].name = memFromText("Far Away");
  preset[1].address = memFromText("far@elsewhere");
  preset[1].type = memFromText("INTERNET");
  DWORD shortRecords = QPMemAlloc(sizeof(QPNccReplyRecord));
  memset(QPMemLock(shortRecords, nullptr), 0xAB, sizeof(QPNccReplyRecord));

  struct Case {
    const char* rules;
    DWORD layout, count, records;
    DWORD result;
    const char* chosen;
  } cases[] = {
      {"", 0, 2, records, QPAB_CONFIRMED, "Bobby Tables|bobby|; Far Away|far@elsewhere|INTERNET"},
      {"", 0, 1000, records, QPAB_CONFIRMED, "Bobby Tables|bobby|; Far Away|far@elsewhere|INTERNET"},
      {"CANCEL Address book*", 0, 2, records, 2, ""},
      {"", 1, 1, shortRecords, QPAB_CONFIRMED, "short"},
      {"", 0, 5, 0, QPAB_CONFIRMED, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.layout) + " " + std::to_string(c.count) + " " + c.rules);
    ::setenv("VELMORA_MSGBOX", c.rules, 1);
    QPAddressRequest request{};
    request.connect = QPAB_CONNECT;
    request.flags = QPAB_REQUEST_FLAGS | QPAB_SHORT_RECORDS;
    request.three = 3;
    request.presets = presetsOf(c.layout, c.count, c.records);
    EXPECT_EQ(c.result, book_->Show(&request));
    EXPECT_EQ(c.result, request.result);
    if (c.result == QPAB_CONFIRMED) {
      auto* result = static_cast<QPAddressResult*>(QPMemLock(request.reply, nullptr));
      ASSERT_NE(nullptr, result);
      if (std::string(c.chosen) == "short") {
        EXPECT_TRUE(request.flags & QPAB_SHORT_RECORDS);
        ASSERT_EQ(1u, result->count);
        EXPECT_EQ(0, memcmp(QPMemLock(result->records, nullptr), QPMemLock(shortRecords, nullptr), 32));
      } else {
        EXPECT_FALSE(request.flags & QPAB_SHORT_RECORDS);
        DWORD list = presetsOf(0, result->count, result->records);
        EXPECT_EQ(c.chosen, listText(list));
        QPMemFree(list);
      }
      DWORD reply = request.reply;
      book_->FreeRequest(&request);
      EXPECT_EQ(0u, request.reply);
      EXPECT_EQ(nullptr, QPMemLock(reply, nullptr));
    } else {
      EXPECT_EQ(0u, request.reply);
    }
    QPMemFree(request.presets);
  }
  book_->CloseConnection(connection);
  QPAddressRequest closed{};
  closed.connect = QPAB_CONNECT;
  EXPECT_EQ(0u, book_->Show(&closed)) << "no book without a connection";
}

// Texts are read no further than their block and kQPMaxText; a handle that
// was freed names nothing.
TEST_F(QpAddressBookTest, TextsAreReadWithinTheirBlocks) {
  DWORD unterminated = QPMemAlloc(4);
  memcpy(QPMemLock(unterminated, nullptr), "abcd", 4);
  DWORD longText = memFromText(std::string(5000, 'x'));
  struct Case {
    DWORD handle;
    size_t length;
  } cases[] = {{unterminated, 4}, {longText, kQPMaxText}, {0, 0}, {0x7FFFFFFF, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.length, memText(c.handle).size());
  QPMemFree(unterminated);
  EXPECT_EQ("", memText(unterminated));
  DWORD held = 99;
  EXPECT_EQ(nullptr, vlm::qp::listRecords(unterminated, 3, 60, &held));
  EXPECT_EQ(0u, held);
  QPMemFree(longText);
}

}  // namespace
