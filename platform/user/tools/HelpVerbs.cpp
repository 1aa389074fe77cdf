// The verb of context help: the desktop's help log.
#include <cstdio>

#include "Verbs.h"
#include "help/helplog.h"

namespace vlm::user {

namespace {

int helpLog(const CtlArgs&) {
  for (const auto& r : vlm::help::readHelpLog()) std::printf("%s\n", r.toLine().c_str());
  return 0;
}

}  // namespace

const std::vector<Verb>& helpVerbs() {
  static const std::vector<Verb> verbs = {
      {"help-log", "                        the desktop's help log: time, pid, program, command, file, context, "
                   "control id, key",
       helpLog, false},
  };
  return verbs;
}

}  // namespace vlm::user
