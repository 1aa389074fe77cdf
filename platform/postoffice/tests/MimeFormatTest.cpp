// The MIME file of a message: what goes in comes out byte for byte, and
// what is not mail of this form is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "postoffice/mailmessage.h"

using vlm::po::MailMessage;

namespace {

// A refusal is recorded as a failure together with its reason, but the function still returns, so
// the caller goes on with whatever `back` holds by then.
MailMessage roundTrip(const MailMessage& m) {
  MailMessage back;
  std::string why;
  EXPECT_TRUE(vlm::po::readMime(vlm::po::writeMime(m), back, why)) << why;
  return back;
}

TEST(MimeFormat, EveryFieldSurvivesTheFile) {
  // Each of the 256 byte values once, among them zero, CR, LF and all from 0x80 up, so an
  // attachment that is handled as text anywhere on the way comes back changed.
  std::string allBytes;
  for (int i = 0; i < 256; ++i) allBytes += char(i);
  MailMessage m;
  m.from = {"alice", "Alice Able"};
  // Carol has no display name, while the name on the cc line holds a comma and quotes, which have
  // a meaning of their own in an address header and must be escaped there to survive.
  m.to = {{"bob", "Bob Baker"}, {"carol", ""}};
  m.cc = {{"dave", "Dave, the \"Boss\""}};
  m.subject = "Über den Workflow: Schritt 2";
  m.messageClass = "IPM.KORVANE VLM.READER";
  m.taskDue = "2000-05-31";
  m.date = 1700000000;
  m.attachments = {{"TASKWAY.WFL", allBytes}, {"empty.txt", ""}, {"Report 2024.doc", std::string(300000, 'z')}};
  // The body with a zero byte is built with its length, since a plain literal would end at the
  // zero.
  struct {
    const char* what;
    std::string body;
  } bodies[] = {
      {"empty", ""},
      {"trailing blanks of the attachment positions", "abc  "},
      {"windows line ends", "line one\r\nline two\r\n"},
      {"8-bit text that is not UTF-8", "caf\xe9 cr\xe8me"},
      {"a zero byte", std::string("a\0b", 3)},
      {"long lines", std::string(5000, 'q') + "\n" + std::string(100, ' ')},
  };
  // Only the body changes from round to round, so a failure of any other field points at the way
  // body and headers share the file.
  for (const auto& b : bodies) {
    m.body = b.body;
    MailMessage back = roundTrip(m);
    EXPECT_EQ(b.body, back.body) << b.what;
    EXPECT_EQ("alice", back.from.address);
    EXPECT_EQ("Alice Able", back.from.name);
    // The sizes are asserted, not expected, because the next lines index into the lists.
    ASSERT_EQ(2u, back.to.size());
    EXPECT_EQ("carol", back.to[1].address);
    ASSERT_EQ(1u, back.cc.size());
    EXPECT_EQ("Dave, the \"Boss\"", back.cc[0].name);
    EXPECT_EQ(m.subject, back.subject);
    EXPECT_EQ(m.messageClass, back.messageClass);
    EXPECT_EQ(m.taskDue, back.taskDue);
    EXPECT_EQ(m.date, back.date);
    ASSERT_EQ(3u, back.attachments.size());
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(m.attachments[i].name, back.attachments[i].name);
      // Compared with == inside EXPECT_TRUE so that a mismatch prints the attachment's name and
      // not 300,000 bytes.
      EXPECT_TRUE(m.attachments[i].bytes == back.attachments[i].bytes) << m.attachments[i].name;
    }
  }
}

TEST(MimeFormat, TheFileIsOrdinaryMail) {
  MailMessage m;
  m.from = {"alice", "Alice Able"};
  // An address without a domain gets the post office's own when written, so bob becomes
  // bob@localhost; one that already has a domain stays as it is.
  m.to = {{"bob", ""}, {"carol@example.org", "Carol"}};
  m.subject = "Plain";
  m.body = "Hello\n";
  m.messageClass = "IPC.KORVANE VLM.GRAPH";
  std::string file = vlm::po::writeMime(m);
  for (const char* header : {"From: Alice Able <alice@localhost>", "To: bob@localhost, Carol <carol@example.org>",
                             "Subject: Plain", "Date: ", "MIME-Version: 1.0", "Message-Id: <",
                             "X-Velmora-Message-Class: IPC.KORVANE VLM.GRAPH"})
    EXPECT_NE(std::string::npos, file.find(header)) << header << "\n" << file;
  EXPECT_EQ(std::string::npos, file.find("X-Velmora-Task-Due")) << "no due date, no header";

  // Read back, the post office's users have their own addresses again.
  MailMessage back;
  std::string why;
  ASSERT_TRUE(vlm::po::readMime(file, back, why)) << why;
  EXPECT_EQ("alice", back.from.address);
  EXPECT_EQ("bob", back.to[0].address);
  EXPECT_EQ("carol@example.org", back.to[1].address);
  // The message had no id of its own, so this one was made while writing, with the same domain as
  // the addresses.
  EXPECT_NE(std::string::npos, back.messageId.find("@localhost")) << back.messageId;

  // A post office of another domain; its files read elsewhere keep it.
  std::string other = vlm::po::writeMime(m, "mail.example.test");
  EXPECT_NE(std::string::npos, other.find("From: Alice Able <alice@mail.example.test>")) << other;
  // The domain given to the reader is compared ignoring case: MAIL.example.test matches and is cut
  // off, which leaves the bare user name. Read without that argument, the address is foreign and
  // stays whole.
  ASSERT_TRUE(vlm::po::readMime(other, back, why, "MAIL.example.test"));
  EXPECT_EQ("alice", back.from.address);
  ASSERT_TRUE(vlm::po::readMime(other, back, why));
  EXPECT_EQ("alice@mail.example.test", back.from.address);
}

TEST(MimeFormat, EveryMessageHasItsOwnIdAndARewriteKeepsIt) {
  MailMessage m;
  m.from = {"alice", "Alice Able"};
  m.subject = "ids";
  MailMessage first, second, rewritten;
  std::string why;
  // Writing does not put an id into `m`, so the second write starts without one again and has to
  // make another.
  ASSERT_TRUE(vlm::po::readMime(vlm::po::writeMime(m), first, why));
  ASSERT_TRUE(vlm::po::readMime(vlm::po::writeMime(m), second, why));
  EXPECT_FALSE(first.messageId.empty());
  EXPECT_NE(first.messageId, second.messageId);
  first.subject = "changed";
  // `first` was filled by the reader and carries its id, and the writer keeps an id that is
  // already there. A changed subject does not make it a new message.
  ASSERT_TRUE(vlm::po::readMime(vlm::po::writeMime(first), rewritten, why));
  EXPECT_EQ(first.messageId, rewritten.messageId);
}

TEST(MimeFormat, WhatIsNotMailIsRefused) {
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"binary garbage", std::string("\x00\xff\xfe garbage\x01\x02", 12)},
      {"headers without a sender", "To: bob\nSubject: x\n\nbody\n"},
      {"a sender without an address", "From: Alice <>\nSubject: x\n\nbody\n"},
  };
  // Both variables are fresh for each case, so a reason left by one refusal cannot pass for the
  // reason of the next.
  for (const auto& c : cases) {
    MailMessage m;
    std::string why;
    EXPECT_FALSE(vlm::po::readMime(c.bytes, m, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  MailMessage m;
  std::string why;
  // A sender with an address is enough: no MIME header, subject, date or recipient is needed, and
  // the body is taken as it stands.
  EXPECT_TRUE(vlm::po::readMime("From: someone@example.org\n\nplain mail of another program\n", m, why)) << why;
  EXPECT_EQ("plain mail of another program\n", m.body);
}

// A message of `depth` multiparts, each inside the one before with a new
// boundary, none closed; the innermost holds a file.
std::string nested(int depth) {
  std::string m = "From: alice@velmora.local\r\nMIME-Version: 1.0\r\n"
                  "Content-Type: multipart/mixed; boundary=\"b0\"\r\n\r\n";
  // Step i opens a part under boundary b(i) that declares b(i+1). With depth 2 the headers declare
  // b0, the loop adds b1 and b2, and the file lies under --b2.
  for (int i = 0; i < depth; ++i)
    m += "--b" + std::to_string(i) + "\r\nContent-Type: multipart/mixed; boundary=\"b" + std::to_string(i + 1) +
         "\"\r\n\r\n";
  return m + "--b" + std::to_string(depth) +
         "\r\nContent-Type: application/octet-stream; name=\"deep.wfl\"\r\n"
         "Content-Disposition: attachment; filename=\"deep.wfl\"\r\n\r\ninside\r\n";
}

TEST(MimeFormat, PartsNestedBeyondReachAreLeftUnreadInTheTimeOfAShallowMessage) {
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
  char dir[] = "/tmp/vlm-mime-nesting-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string path = std::string(dir) + "/message";
  // Within reach the file is found; beyond it the envelope still reads, so
  // the message can be refused for what it lacks.
  struct {
    int depth;
    bool fileFound;
  } cases[] = {{100, true}, {2000, false}, {50000, false}};
  // Each message is read twice, from memory by readMime and from disk by MimeFile, and both must
  // find the same number of attachments.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    std::string bytes = nested(c.depth);
    MailMessage m;
    std::string why;
    ASSERT_TRUE(vlm::po::readMime(bytes, m, why)) << why;
    EXPECT_EQ("alice@velmora.local", m.from.address);
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before it is opened below. Truncating matters as all cases share one path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    vlm::po::MimeFile file;
    ASSERT_TRUE(file.open(path, why)) << why;
    EXPECT_EQ(m.attachments.size(), file.message().attachments.size());
    ASSERT_EQ(c.fileFound ? 1u : 0u, m.attachments.size());
    if (c.fileFound) {
      EXPECT_EQ("deep.wfl", m.attachments[0].name);
      // Only the six letters are compared: no boundary closes the part, so the line end after them
      // may count as content.
      EXPECT_EQ("inside", m.attachments[0].bytes.substr(0, 6));
    }
  }
  // The file goes first, since rmdir removes only an empty directory.
  std::remove(path.c_str());
  rmdir(dir);

  // The reader stops where the nesting goes out of reach: 50,000 levels cost
  // about what 2,000 do, where following them all cost some fifty times more.
  auto fastest = [](const std::string& bytes) {
    // Other load on the machine can only make a run slower, so the fastest of three is the closest
    // to the real cost. Starting from the largest duration lets the first run always replace it.
    auto best = std::chrono::steady_clock::duration::max();
    for (int run = 0; run < 3; ++run) {
      MailMessage m;
      std::string why;
      auto start = std::chrono::steady_clock::now();
      vlm::po::readMime(bytes, m, why);
      // The clock is read before `m` is destroyed, so freeing the message is not counted.
      best = std::min(best, std::chrono::steady_clock::now() - start);
    }
    return std::chrono::duration<double>(best).count();
  };
  double shallow = fastest(nested(2000)), deep = fastest(nested(50000));
  // There are 25 times as many levels, so a reader whose cost grows with each level would miss the
  // factor of 8 by far, while the factor still leaves room for noise in the timing.
  EXPECT_LT(deep, 8 * shallow) << deep << " s against " << shallow << " s";
}

}  // namespace
