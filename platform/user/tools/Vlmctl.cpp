// vlmctl: drives the desktop's windows from the shell (tests, scripts), as a
// user would. The verbs and their arguments are in Verbs.h's groups; HWND is
// a decimal (or 0x hex) handle, MSG a number or WM_NAME[+N], X,Y a point.
#include <cstdio>
#include <string>

#include "Verbs.h"
#include "link/ServerLink.h"

namespace {

using namespace vlm::user;

std::vector<Verb> allVerbs() {
  std::vector<Verb> all;
  for (const auto* group :
       {&windowVerbs(), &inputVerbs(), &boxVerbs(), &controlVerbs(), &menuVerbs(), &trayVerbs(), &helpVerbs()})
    all.insert(all.end(), group->begin(), group->end());
  return all;
}

int usage(const std::vector<Verb>& verbs) {
  std::fprintf(stderr, "usage: vlmctl VERB ...\n");
  for (const Verb& v : verbs) std::fprintf(stderr, "  vlmctl %s %s\n", v.name, v.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  CtlArgs a(argc, argv);
  std::vector<Verb> verbs = allVerbs();
  if (!a.ok()) return usage(verbs);
  for (const Verb& v : verbs) {
    if (a.command() != v.name) continue;
    if (v.usesWindows && !ServerLink::current()) return unreachable();
    int status = v.run(a);
    return status == 2 ? usage(verbs) : status;
  }
  return usage(verbs);
}
