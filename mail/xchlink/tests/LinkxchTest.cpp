// LINKXCH, the launcher's build of the same sources: ten calls, no debug
// log, no mail type, no marks, no send form, no identity cache.
#include "XchlinkFixture.h"

namespace {

class LinkxchTest : public XchlinkFixture {};

TEST_F(LinkxchTest, TheLaunchersBuildSendsWithoutFormsMarksAndLog) {
  debugLog();
  load("4", "linkxch.so");
  EXPECT_EQ(nullptr, GetProcAddress(lib_, "XCHLINKDeleteMail"));
  EXPECT_EQ(nullptr, GetProcAddress(lib_, "XCHLINKInitMAPI"));
  ASSERT_NE(nullptr, XCHLINKSendMail);

  // Mail type 4 means nothing to it: a bare address is of type "MS", and
  // the send form is never shown.
  ::setenv("VELMORA_MSGBOX", "CANCEL Send*", 1);
  ASSERT_EQ(S_OK, send({{"Bobby Tables", "bobby"}}, "from the launcher", "IPM.KORVANE VLM.READER", {}, MAPI_DIALOG));
  EXPECT_EQ(1u, office_.messagesOf("bobby"));
  EXPECT_FALSE(boxShown("from the launcher"));

  std::string id;
  office_.postOffice().mailbox("alice").deliver("From: Bob Baker <bob>\nSubject: s\n\nbody\n", id);
  std::string text = messageId(id);
  EXPECT_EQ(0, XCHLINKMarkAsRead(text.data()));
  EXPECT_FALSE(office_.postOffice().mailbox("alice").find(id)->hasFlag('S')) << "it marks nothing";

  char name[256], address[256];
  ASSERT_EQ(0, XCHLINKWhoami(name, address));
  EXPECT_STREQ("MS:alice", address);
  EXPECT_EQ("(none)", vlm::test::MailInstallation::setting("Velmora1.0\\Messaging\\Profiles\\Default\\Name"));
  EXPECT_EQ("", logText()) << "it writes no debug log";
}

}  // namespace
