/*
 * Checks which button MessageBoxA answers with when rules stand in for a user, and what it
 * records. The desktop tests put rules in the msgbox.policy file or the environment, call
 * MessageBoxA, then compare the answer and, in some, the records from readMsgBoxLog. The last two
 * tests call the pattern matcher and the log line parser directly, without a desktop.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "msgbox/MsgBoxPolicy.h"
#include "user/msgboxlog.h"
#include "UserTestDesktop.h"
#include "user/winuser.h"

using namespace vlm::user;

class MessageBoxTest : public UserTestDesktop {
 protected:
  // The temporary stream closes at the end of the statement, so the rules are on disk before the
  // next box. A second call replaces the earlier rules.
  void writePolicy(const std::string& text) { std::ofstream(dir_ + "/msgbox.policy") << text; }
};

TEST_F(MessageBoxTest, DefaultButtonAnswersWithoutPolicy) {
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON3, IDOK},  // beyond the buttons: the first
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_YESNOCANCEL, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONQUESTION, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2 | MB_SYSTEMMODAL, IDNO},
      {MB_RETRYCANCEL | MB_ICONHAND, IDRETRY},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.type), c.answer) << c.type;
}

TEST_F(MessageBoxTest, EveryBoxIsLoggedWithItsProcess) {
  // The tab, newline and backslash would break a tab-separated log line unless escaped, so they
  // must come back unchanged.
  MessageBoxA(nullptr, "Cannot run\ttab\nline \\x", "ERROR!", MB_OK | MB_ICONHAND);
  auto log = readMsgBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Cannot run\ttab\nline \\x");
  EXPECT_EQ(log[0].caption, "ERROR!");
  EXPECT_EQ(log[0].type, UINT(MB_OK | MB_ICONHAND));
  EXPECT_EQ(log[0].answer, IDOK);
  EXPECT_EQ(log[0].pid, getpid());
  EXPECT_EQ(log[0].program, "user_tests");
  EXPECT_FALSE(log[0].scripted);
}

TEST_F(MessageBoxTest, PolicyFileAnswersByTextPattern) {
  writePolicy("# answers for this desktop\nNO Delete *?\nIDCANCEL *locked*\nYES *\n");
  // This text also matches the last rule, YES *, so IDNO shows that the earlier line wins.
  EXPECT_EQ(MessageBoxA(nullptr, "Delete the step?", "x", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "The file is locked by another user", "x", MB_RETRYCANCEL),
            IDCANCEL);
  // The default here would be IDCANCEL, so IDYES can only come from the rule.
  EXPECT_EQ(MessageBoxA(nullptr, "Save changes?", "x", MB_YESNOCANCEL | MB_DEFBUTTON3), IDYES);
  // An answer that is not a button of the box falls back to the default button.
  EXPECT_EQ(MessageBoxA(nullptr, "Done", "x", MB_OK), IDOK);
  auto log = readMsgBoxLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_TRUE(log[0].scripted);
  EXPECT_FALSE(log[3].scripted);
}

TEST_F(MessageBoxTest, EnvironmentRulesComeBeforeTheFile) {
  writePolicy("NO *\n");
  ::setenv("VELMORA_MSGBOX", "CANCEL Quit*\nDEFAULT Keep*", 1);
  EXPECT_EQ(MessageBoxA(nullptr, "Quit now?", "x", MB_YESNOCANCEL), IDCANCEL);
  // DEFAULT picks the box's default button and still stops the search, or the file's NO * would
  // answer.
  EXPECT_EQ(MessageBoxA(nullptr, "Keep it?", "x", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "Other?", "x", MB_YESNO), IDNO);
}

TEST_F(MessageBoxTest, AnswerListIsTakenInTurnAcrossProcesses) {
  // Each matching box takes the next answer and the last one repeats: a.db and b.db get RETRY,
  // c.db and d.db get CANCEL.
  writePolicy("RETRY,RETRY,CANCEL Cannot open*\n");
  EXPECT_EQ(MessageBoxA(nullptr, "Cannot open a.db", "x", MB_RETRYCANCEL), IDRETRY);
  pid_t child = fork();
  // The answer travels as the exit status; _exit keeps the child from running the rest of the
  // tests.
  if (child == 0) _exit(MessageBoxA(nullptr, "Cannot open b.db", "x", MB_RETRYCANCEL));
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), IDRETRY);
  EXPECT_EQ(MessageBoxA(nullptr, "Cannot open c.db", "x", MB_RETRYCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "Cannot open d.db", "x", MB_RETRYCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "Other", "x", MB_RETRYCANCEL), IDRETRY);
}

TEST(MsgBoxPolicy, PatternMatching) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"*", "", true},         {"abc", "abc", true},     {"abc", "abcd", false},
      {"a*c", "abxxc", true},  {"a*c", "abxxcd", false}, {"*b*", "abc", true},
      {"a**", "a", true},      {"*x*y", "axbxy", true},  {"Delete *?", "Delete it?", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MsgBoxPolicy::matches(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
}

TEST(MsgBoxPolicy, MalformedLogLinesAreSkipped) {
  EXPECT_FALSE(MsgBoxRecord::fromLine("garbage"));
  EXPECT_FALSE(MsgBoxRecord::fromLine("x\t1\tp\t0x0\t1\tdefault\tc\tt"));
  MsgBoxRecord r;
  // This is a backslash followed by a t, not a tab; escaping tabs but not backslashes would read
  // it back wrongly.
  r.text = "a\\tb";
  auto back = MsgBoxRecord::fromLine(r.toLine());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text, "a\\tb");
}
