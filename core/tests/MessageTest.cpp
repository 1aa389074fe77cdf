// The outgoing message: its fields, and how it goes out through the mail
// interface.
#include "MailTest.h"

namespace {

class MessageTest : public MailTest {};

// None of these calls touches the mail system, so mail is not started here. An empty or null path
// makes attachFile answer 1 and add nothing, while a path with a null label is accepted with 0.
TEST_F(MessageTest, FieldsAttachmentsAndReset) {
  KvMessage m;
  EXPECT_EQ(1, m.attachFile("", "none"));
  EXPECT_EQ(1, m.attachFile(nullptr, nullptr));
  EXPECT_EQ(0, m.attachments().GetSize());
  EXPECT_EQ(0, m.attachFile("C:\\x.txt", nullptr));
  m.messageType("ipm.korvane vlm.reader");
  EXPECT_EQ("IPM.KORVANE VLM.READER", m.messageType());
  // A null subject is ignored: given before any text it does no harm, and given after "kept" it
  // must not clear that text.
  m.subject(nullptr);
  m.subject("kept");
  m.subject(nullptr);
  EXPECT_EQ("kept", m.subject());
  m.to("Bob", "bob");
  EXPECT_EQ(1, m.addrList().GetSize());
  m.m_sendDialog = TRUE;
  m.reset();
  EXPECT_FALSE(m.m_sendDialog);
  EXPECT_EQ(0, m.attachments().GetSize());
  EXPECT_EQ(0, m.addrList().GetSize());
  EXPECT_EQ("", m.subject());
  EXPECT_EQ("", m.messageType());
}

TEST_F(MessageTest, TheNoteTextKeepsABlankForEachAttachment) {
  mailUp();
  KvMessage m;
  m.to("Bob Baker", "bob");
  m.to("", "bobby");
  m.subject("two files");
  m.messageBody("abc");
  m.attachFile(attachment("one.txt", "1").c_str(), nullptr);
  m.attachFile(attachment("two.txt", "2").c_str(), nullptr);
  // The body gains one blank per attachment, so "abc" with two files arrives as "abc" and two
  // blanks, the same for both recipients.
  ASSERT_EQ(0u, m.send());
  for (const char* who : {"bob", "bobby"}) {
    auto mail = mailOf(who);
    ASSERT_EQ(1u, mail.size()) << who;
    EXPECT_EQ("abc  ", mail[0].body);
    ASSERT_EQ(2u, mail[0].attachments.size());
    EXPECT_EQ("two.txt", mail[0].attachments[1].name);
  }
}

TEST_F(MessageTest, TheSendDialogAnswersThroughThePolicy) {
  mailUp();
  KvMessage m;
  m.to("", "bob");
  m.subject("asked");
  m.m_sendDialog = TRUE;
  // The rule answers the box whose text starts with "Send". A refusal comes back as
  // MAPI_USER_ABORT, and bob's mailbox stays empty.
  answer("CANCEL Send *");
  EXPECT_EQ(ULONG(MAPI_USER_ABORT), m.send());
  EXPECT_EQ(0u, m_office.messagesOf("bob"));
  m.to("", "nobody");
  answer("OK Send *");
  EXPECT_EQ(ULONG(MAPI_E_UNKNOWN_RECIPIENT), m.send()) << "the mail layer's code, unchanged";
}

}  // namespace
