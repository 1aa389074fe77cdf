// POSTTHUNK's copies of the 16-bit results: whole, with every pointer its
// own copy, and freed together with the 16-bit original exactly once.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/desktop.h"
#include "mapi/mapi.h"
#include "postoffice/mailmessage.h"
#include "postoffice/testpostoffice.h"
#include "quillpost/postmapi16.h"

namespace {

// Runs the 32-bit MAPI calls against a temporary post office with alice signed in, and checks both
// the records that come back and what freeing them does. Where a test compares
// PostMapi16OpenBlocks before and after, the difference shows whether the 16-bit original went
// with its copy.
class PostThunkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(office_.useAs("alice")); }
  std::string deliver(const vlm::po::MailMessage& m) {
    std::string id;
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function; after a
    // failed delivery the test goes on with whatever id holds.
    EXPECT_EQ(vlm::po::Status::Ok, office_.postOffice().mailbox("alice").deliver(vlm::po::writeMime(m), id));
    return id;
  }
  // Declared before office_, so the desktop is built first and outlives the post office on
  // teardown.
  vlm::test::TempDesktop desktop_;
  vlm::test::TempPostOffice office_;
};

TEST_F(PostThunkTest, AMessageWithoutRecipientsOrFilesComesBackWithNullArrays) {
  vlm::po::MailMessage bare;
  bare.from = {"bob", "Bob Baker"};
  bare.subject = "bare";
  std::string id = deliver(bare);
  // A baseline: the checks compare against this count and need not assume it is zero.
  ULONG open = PostMapi16OpenBlocks();
  lpMapiMessage m = nullptr;
  ASSERT_EQ(SUCCESS_SUCCESS, MAPIReadMail(0, 0, id.data(), MAPI_PEEK, 0, &m));
  EXPECT_STREQ("bare", m->lpszSubject);
  EXPECT_EQ(nullptr, m->lpszNoteText);
  EXPECT_EQ(0u, m->nRecipCount);
  EXPECT_EQ(nullptr, m->lpRecips);
  EXPECT_EQ(0u, m->nFileCount);
  EXPECT_EQ(nullptr, m->lpFiles);
  ASSERT_NE(nullptr, m->lpOriginator);
  EXPECT_STREQ("bob", m->lpOriginator->lpszAddress);
  EXPECT_EQ(SUCCESS_SUCCESS, MAPIFreeBuffer(m));
  EXPECT_EQ(open, PostMapi16OpenBlocks()) << "one free of the 16-bit block";
}

TEST_F(PostThunkTest, RecipientsAndTheirEntryIdsAreCopiedApart) {
  lpMapiRecipDesc r = nullptr;
  ULONG open = PostMapi16OpenBlocks();
  ASSERT_EQ(SUCCESS_SUCCESS, MAPIResolveName(0, 0, const_cast<char*>("Bob Baker"), 0, 0, &r));
  EXPECT_EQ(open + 1, PostMapi16OpenBlocks());
  EXPECT_STREQ("bob", r->lpszAddress);
  // The entry id is the three bytes of "bob" with no terminator counted, hence memcmp over the
  // size rather than a string comparison.
  ASSERT_EQ(3u, r->ulEIDSize);
  EXPECT_EQ(0, std::memcmp(r->lpEntryID, "bob", 3));
  EXPECT_EQ(SUCCESS_SUCCESS, MAPIFreeBuffer(r));
  EXPECT_EQ(open, PostMapi16OpenBlocks());

  // A preset without an address comes back with no entry id.
  MapiRecipDesc presets[2] = {{0, MAPI_TO, const_cast<char*>("Bobby Tables"), nullptr, 0, nullptr},
                              {0, MAPI_CC, const_cast<char*>("Someone"), nullptr, 0, nullptr}};
  ULONG n = 0;
  lpMapiRecipDesc chosen = nullptr;
  // Both recipients come back in one array block, so the single MAPIFreeBuffer below must bring
  // the open count back to the baseline.
  ASSERT_EQ(SUCCESS_SUCCESS, MAPIAddress(0, 0, nullptr, 1, nullptr, 2, presets, 0, 0, &n, &chosen));
  ASSERT_EQ(2u, n);
  EXPECT_STREQ("bobby", chosen[0].lpszAddress);
  EXPECT_STREQ("Someone", chosen[1].lpszName);
  EXPECT_EQ(0u, chosen[1].ulEIDSize);
  EXPECT_EQ(nullptr, chosen[1].lpEntryID);
  EXPECT_EQ(ULONG(MAPI_CC), chosen[1].ulRecipClass);
  EXPECT_EQ(SUCCESS_SUCCESS, MAPIFreeBuffer(chosen));
  EXPECT_EQ(open, PostMapi16OpenBlocks());
}

TEST_F(PostThunkTest, FailuresCopyNothingAndOnlyItsOwnBlocksAreFreed) {
  lpMapiRecipDesc r = nullptr;
  EXPECT_EQ(ULONG(MAPI_E_AMBIGUOUS_RECIPIENT), MAPIResolveName(0, 0, const_cast<char*>("b"), 0, 0, &r));
  EXPECT_EQ(nullptr, r);
  lpMapiMessage m = nullptr;
  EXPECT_EQ(ULONG(MAPI_E_INVALID_MESSAGE), MAPIReadMail(0, 0, const_cast<char*>("1.M1P1Q1.x"), 0, 0, &m));
  EXPECT_EQ(nullptr, m);
  // The address of a stack variable stands for a pointer the library never handed out: it is
  // refused, while null counts as success.
  int local = 0;
  EXPECT_EQ(ULONG(MAPI_E_FAILURE), MAPIFreeBuffer(&local));
  EXPECT_EQ(SUCCESS_SUCCESS, MAPIFreeBuffer(nullptr));

  // Sending and saving map the caller's records for the call.
  MapiRecipDesc to{0, MAPI_TO, nullptr, const_cast<char*>("bob"), 0, nullptr};
  // Value-initialised, so the fields not set below, such as the file count and the originator, are
  // zero or null.
  MapiMessage out{};
  out.lpszSubject = const_cast<char*>("through the thunk");
  out.nRecipCount = 1;
  out.lpRecips = &to;
  EXPECT_EQ(SUCCESS_SUCCESS, MAPISendMail(0, 0, &out, 0, 0));
  EXPECT_EQ(1u, office_.messagesOf("bob"));
  // Starts empty, so the check after MAPISaveMail proves an id was written; MAPIDeleteMail then
  // needs that id to find the saved message.
  char id[MAPI_MSGID_SIZE] = "";
  EXPECT_EQ(SUCCESS_SUCCESS, MAPISaveMail(0, 0, &out, 0, 0, id));
  EXPECT_NE("", std::string(id));
  EXPECT_EQ(SUCCESS_SUCCESS, MAPIDeleteMail(0, 0, id, 0, 0));
}

}  // namespace
