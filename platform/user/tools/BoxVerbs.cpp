// The verbs of message boxes: the desktop's box log and its answers.
#include <cstdio>
#include <fstream>

#include "Verbs.h"
#include "msgbox/MsgBoxPolicy.h"
#include "user/msgboxlog.h"

namespace vlm::user {

namespace {

int boxes(const CtlArgs&) {
  for (const auto& r : readMsgBoxLog()) std::printf("%s\n", r.toLine().c_str());
  return 0;
}

int answer(const CtlArgs& a) {
  // Only the part of ANSWER before its first comma is checked; with no comma, substr gets npos and
  // takes the whole text. The line written below keeps the full argument. Status 2 makes main
  // print the usage.
  if (a.positionals() != 2 ||
      MsgBoxPolicy::parseAnswer(a.positional(0).substr(0, a.positional(0).find(','))) < 0)
    return 2;
  // Appending keeps the rules already there. A failed open makes the insertions do nothing and
  // ends as status 1.
  std::ofstream policy(msgBoxPolicyPath(), std::ios::app);
  policy << a.positional(0) << " " << a.positional(1) << "\n";
  return policy ? 0 : 1;
}

}  // namespace

const std::vector<Verb>& boxVerbs() {
  static const std::vector<Verb> verbs = {
      {"boxes", "                          the desktop's message-box log", boxes, false},
      {"answer", "ANSWER PATTERN            adds a rule to the desktop's box policy", answer, false},
  };
  return verbs;
}

}  // namespace vlm::user
