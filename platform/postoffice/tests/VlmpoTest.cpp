// vlmpo as an administrator uses it.
#include "PoTest.h"
#include "postoffice/mailsession.h"

namespace {

using vlm::test::runProgram;

TEST_F(PoTest, VlmpoAddsAndListsUsersAndShowsTheMail) {
  std::string other = dir_.path() + "/other";
  auto made = runProgram({"vlmpo", "--postoffice", other, "create"});
  EXPECT_EQ(0, made.exitCode) << made.output;
  auto added = runProgram({"vlmpo", "--postoffice", other, "adduser", "carol", "Carol Cook"});
  EXPECT_EQ(0, added.exitCode) << added.output;
  // The whole output is compared, which also shows that a new post office starts without users.
  EXPECT_EQ("carol\tCarol Cook\n", runProgram({"vlmpo", "--postoffice", other, "users"}).output);
  // A refused request ends with 1, here because of the blank in the address; a command line that
  // is not understood ends with 2, as at the end of this test.
  EXPECT_EQ(1, runProgram({"vlmpo", "--postoffice", other, "adduser", "no body"}).exitCode);
  EXPECT_EQ("domain localhost\n", runProgram({"vlmpo", "--postoffice", other, "domain"}).output);
  EXPECT_EQ("domain mail.example.test\n",
            runProgram({"vlmpo", "--postoffice", other, "domain", "mail.example.test"}).output);
  EXPECT_EQ(1, runProgram({"vlmpo", "--postoffice", other, "domain", "no domain"}).exitCode);
  // Read through the library in this process, so the domain was stored by the program, and the
  // refused one after it changed nothing.
  EXPECT_EQ("mail.example.test", vlm::po::PostOffice(other).domain());

  // From here on the mail goes through the fixture's post office, not the one made above.
  configure("alice");
  std::unique_ptr<vlm::po::MailSession> alice;
  ASSERT_EQ(vlm::po::Status::Ok, vlm::po::MailSession::logon("", alice));
  vlm::po::OutgoingMail m{"Status report", "All done.\n", "IPM.KORVANE VLM.MONITOR", "", {{"", "bob", 1}},
                          {{file("TASKWAY.MON", "status"), ""}}};
  ASSERT_EQ(vlm::po::Status::Ok, alice->send(m));
  // Put there by hand, past the delivery code. Its name begins with a time far in the future, so
  // it is listed after Alice's message, and the first line of the list stays hers.
  vlm::test::writeFile(po().mailbox("bob").directory() + "/new/9999999999.M1P1Q1.junk", "junk");

  // The desktop's own post office when none is named.
  auto list = runProgram({"vlmpo", "list", "bob"});
  ASSERT_EQ(0, list.exitCode) << list.output;
  EXPECT_NE(std::string::npos,
            list.output.find("Alice Able <alice>\tIPM.KORVANE VLM.MONITOR\tStatus report\t(1 attached)"))
      << list.output;
  EXPECT_NE(std::string::npos, list.output.find("(unreadable: not a MIME message)")) << list.output;
  std::string id = list.output.substr(0, list.output.find('\t'));

  auto show = runProgram({"vlmpo", "show", "bob", id});
  ASSERT_EQ(0, show.exitCode) << show.output;
  // The message was addressed to plain "bob"; his full name was added on sending. The attachment
  // holds the word "status", hence 6 bytes.
  for (const char* line : {"From: Alice Able <alice>", "To: Bob Baker <bob>", "Class: IPM.KORVANE VLM.MONITOR",
                           "Subject: Status report", "All done.", "Attachment: TASKWAY.MON (6 bytes)"})
    EXPECT_NE(std::string::npos, show.output.find(line)) << line << "\n" << show.output;
  auto dump = runProgram({"vlmpo", "dump", "bob", id});
  EXPECT_NE(std::string::npos, dump.output.find("X-Velmora-Message-Class: IPM.KORVANE VLM.MONITOR"));
  // The path leads to a file that exists, but it is no valid id and so counts as no message.
  EXPECT_EQ(1, runProgram({"vlmpo", "show", "bob", "../../addressbook"}).exitCode);
  EXPECT_EQ(1, runProgram({"vlmpo", "list", "nobody"}).exitCode);
  EXPECT_EQ(2, runProgram({"vlmpo", "frobnicate"}).exitCode);
}

}  // namespace
