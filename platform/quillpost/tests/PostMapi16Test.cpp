// The 16-bit library called as a thunk calls it: every pointer a 16:16
// address, results read through the 16-bit memory.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/desktop.h"
#include "mapi/mapi.h"
#include "postoffice/testpostoffice.h"
#include "quillpost/postmapi16.h"

namespace {

// A 32-bit value lent to the 16-bit side for one call.
template <typename T>
struct Lent {
  // Zeroed, so record fields a test does not set reach the library as null or 0. It must stay
  // declared before `sp`, whose initialiser maps its address.
  T value{};
  SEGPTR sp = SMapLS(&value);
  ~Lent() { SUnMapLS(sp); }
};

// Maps its own member rather than the argument, because a short string's characters move with the
// object. For the same reason a LentText must stay in place while it is lent.
struct LentText {
  std::string text;
  SEGPTR sp;
  explicit LentText(std::string t) : text(std::move(t)), sp(SMapLS(text.data())) {}
  ~LentText() { SUnMapLS(sp); }
};

// Reads no further than the block's limit, so a text without a terminator cannot run past its end.
// Null and unmapped addresses give marker texts that show up in a failed comparison.
std::string text16(SEGPTR sp) {
  if (!sp) return "(null)";
  DWORD limit = WOWGetVDMPointerLimit(sp);
  auto* p = static_cast<const char*>(WOWGetVDMPointerFix(sp, limit, TRUE));
  return p ? std::string(p, strnlen(p, limit)) : "(unmapped)";
}

// Every test starts with its own desktop, directory and post office, working as alice.
class PostMapi16Test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(office_.useAs("alice")); }
  vlm::test::TempDesktop desktop_;
  vlm::test::TempDirectory dir_;
  vlm::test::TempPostOffice office_;
};

TEST(Wow16Memory, AliasesAndBlocksAreMappedOnlyWhileTheyLive) {
  char text[] = "lent";
  SEGPTR sp = SMapLS(text);
  ASSERT_NE(0u, sp);
  // The same pointer comes back: SMapLS lends the memory itself and makes no copy.
  EXPECT_EQ(text, WOWGetVDMPointerFix(sp, 5, TRUE));
  // An alias is made from a bare pointer with no size, so its limit is the largest value.
  EXPECT_EQ(0xFFFFFFFFu, WOWGetVDMPointerLimit(sp));
  SUnMapLS(sp);
  EXPECT_EQ(nullptr, WOWGetVDMPointerFix(sp, 1, TRUE));
  EXPECT_EQ(0u, WOWGetVDMPointerLimit(sp));
  EXPECT_EQ(0u, SMapLS(nullptr));
  EXPECT_EQ(nullptr, WOWGetVDMPointerFix(0x12340000, 1, TRUE));
}

TEST_F(PostMapi16Test, AMessageTravelsThrough16BitRecordsAndEachBlockIsFreedOnce) {
  vlm::test::writeFile(dir_.path() + "/a.bin", "sixteen");
  LentText subject("Over the thunk"), body("abc "), to("bob"), path(vlm::windowsPath(dir_.path() + "/a.bin"));
  Lent<MapiRecipDesc16> recip;
  // The address field is set and the name left null, so the recipient is found by address.
  recip.value = {0, MAPI_TO, 0, to.sp, 0, 0};
  Lent<MapiFileDesc16> file;
  // Position 3 is the character the attachment stands at, counted from 0: the blank that ends "abc
  // ". The body must be at least four characters long for it.
  file.value = {0, 0, 3, path.sp, 0, 0};
  Lent<MapiMessage16> message;
  message.value.lpszSubject = subject.sp;
  message.value.lpszNoteText = body.sp;
  message.value.nRecipCount = 1;
  message.value.lpRecips = recip.sp;
  message.value.nFileCount = 1;
  message.value.lpFiles = file.sp;
  // Session 0 is passed, so the library works as the current user, alice, whom the originator
  // check below expects.
  ASSERT_EQ(SUCCESS_SUCCESS, MAPISendMail16(0, 0, message.sp, 0, 0));

  ASSERT_TRUE(office_.useAs("bob"));
  Lent<ULONG> session;
  ASSERT_EQ(SUCCESS_SUCCESS, MAPILogon16(0, 0, 0, 0, 0, session.sp));
  Lent<char[MAPI_MSGID_SIZE]> id;
  ASSERT_EQ(SUCCESS_SUCCESS, MAPIFindNext16(session.value, 0, 0, 0, 0, 0, id.sp));
  Lent<SEGPTR> out;
  // Counted beforehand, so the checks compare differences and do not depend on blocks already
  // open.
  ULONG before = PostMapi16OpenBlocks();
  ASSERT_EQ(SUCCESS_SUCCESS, MAPIReadMail16(session.value, 0, id.sp, 0, 0, out.sp));
  // The message, its recipients, files and texts count as one block, which a single free gives
  // back.
  EXPECT_EQ(before + 1, PostMapi16OpenBlocks());
  auto* m = static_cast<MapiMessage16*>(WOWGetVDMPointerFix(out.value, sizeof(MapiMessage16), TRUE));
  ASSERT_NE(nullptr, m);
  EXPECT_EQ("Over the thunk", text16(m->lpszSubject));
  EXPECT_EQ("abc ", text16(m->lpszNoteText));
  // 24 bytes cover the record's six fields of four bytes each.
  auto* orig = static_cast<MapiRecipDesc16*>(WOWGetVDMPointerFix(m->lpOriginator, 24, TRUE));
  EXPECT_EQ("alice", text16(orig->lpszAddress));
  ASSERT_EQ(1u, m->nFileCount);
  auto* f = static_cast<MapiFileDesc16*>(WOWGetVDMPointerFix(m->lpFiles, 24, TRUE));
  EXPECT_EQ("sixteen", vlm::test::readFile(vlm::hostPath(text16(f->lpszPathName))));
  // Taken out before the free, because `m` points into the block and must not be read afterwards.
  SEGPTR files = m->lpFiles;
  EXPECT_EQ(SUCCESS_SUCCESS, MAPIFreeBuffer16(out.value));
  EXPECT_EQ(before, PostMapi16OpenBlocks());
  EXPECT_EQ(nullptr, WOWGetVDMPointerFix(files, 24, TRUE)) << "its pieces are gone with it";
  // A second free of the same address is reported as a failure and leaves the block count alone.
  EXPECT_EQ(ULONG(MAPI_E_FAILURE), MAPIFreeBuffer16(out.value));
  EXPECT_EQ(SUCCESS_SUCCESS, MAPILogoff16(session.value, 0, 0, 0));
}

TEST_F(PostMapi16Test, UnreadableArgumentsAndFailuresCopyNothing) {
  // A subject that is not terminated inside its block.
  SEGPTR unmapped = 0x7FFF0000;
  Lent<MapiMessage16> message;
  message.value.lpszSubject = unmapped;
  EXPECT_EQ(ULONG(MAPI_E_FAILURE), MAPISendMail16(0, 0, message.sp, 0, 0));
  Lent<SEGPTR> out;
  // A value that is not zero, so the check below proves that the failed call itself cleared the
  // result.
  out.value = 0xDEAD;
  LentText gone("1.M1P1Q1.gone");
  EXPECT_EQ(ULONG(MAPI_E_INVALID_MESSAGE), MAPIReadMail16(0, 0, gone.sp, 0, 0, out.sp));
  EXPECT_EQ(0u, out.value);
  LentText name("b");
  EXPECT_EQ(ULONG(MAPI_E_AMBIGUOUS_RECIPIENT), MAPIResolveName16(0, 0, name.sp, 0, 0, out.sp));
  ASSERT_TRUE(office_.useAs(""));
  EXPECT_EQ(ULONG(MAPI_E_LOGIN_FAILURE), MAPIResolveName16(0, 0, name.sp, 0, 0, out.sp));
}

}  // namespace
