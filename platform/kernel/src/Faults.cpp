// Fault injection in the file calls.
#include "FileFaults.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "Errors.h"
#include "kernel/faults.h"

namespace vlm {
namespace {

constexpr const char* kPlanVariable = "VLM_FAULT";

// One rule of the plan, written call:n:error or call:n:exit, with an optional fourth part that a
// path must contain. `seen` counts matching calls, and `struck` retires the rule after its single
// strike.
struct Rule {
  FileCall call;
  long n;
  bool exit;
  unsigned long error;
  std::string pathPart;
  long seen = 0;
  bool struck = false;
};

struct Plan {
  std::mutex mutex;
  std::atomic<bool> loaded{false};
  std::vector<Rule> rules;
  bool struck = false;
};

Plan& plan() {
  static Plan* p = new Plan;  // file calls may run during exit
  return *p;
}

// Set when a plan with rules is in force: the common case tests one flag.
std::atomic<bool> active{false};

bool parseCall(const std::string& text, FileCall& call) {
  if (text == "create") call = FileCall::Create;
  else if (text == "write") call = FileCall::Write;
  else if (text == "flush") call = FileCall::Flush;
  else if (text == "rename") call = FileCall::Rename;
  else return false;
  return true;
}

// At most nine digits are accepted, so the value fits 32 bits and stoul cannot throw.
bool parseNumber(const std::string& text, unsigned long& value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoul(text);
  return true;
}

std::vector<std::string> split(const std::string& text, char sep, size_t maxParts) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Stops cutting one part short of maxParts, so the last part keeps any further separators:
  // "write:2:112:a:b" cut into 4 ends with "a:b".
  while (parts.size() + 1 < maxParts) {
    size_t cut = text.find(sep, start);
    if (cut == std::string::npos) break;
    parts.push_back(text.substr(start, cut - start));
    start = cut + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// May leave the rules read so far in the vector when it answers false; both callers clear them.
// Empty text is a valid plan without rules.
bool parsePlan(const std::string& text, std::vector<Rule>& rules) {
  rules.clear();
  if (text.empty()) return true;
  for (const std::string& ruleText : split(text, ',', size_t(-1))) {
    auto parts = split(ruleText, ':', 4);
    if (parts.size() < 3) return false;
    Rule rule{};
    unsigned long n = 0;
    if (!parseCall(parts[0], rule.call) || !parseNumber(parts[1], n) || n == 0) return false;
    rule.n = long(n);
    if (parts[2] == "exit") {
      rule.exit = true;
    } else if (!parseNumber(parts[2], rule.error) || rule.error == 0) {
      return false;
    }
    if (parts.size() == 4) rule.pathPart = parts[3];
    rules.push_back(rule);
  }
  return true;
}

// The caller must hold p.mutex. A malformed variable counts as no plan.
void loadFromEnvironment(Plan& p) {
  if (p.loaded) return;
  p.loaded = true;
  const char* text = ::getenv(kPlanVariable);
  if (!text || !parsePlan(text, p.rules)) p.rules.clear();
  active = !p.rules.empty();
}

}  // namespace

bool setFaultPlan(const std::string& text) {
  Plan& p = plan();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.loaded = true;
  p.struck = false;
  bool ok = parsePlan(text, p.rules);
  if (!ok) p.rules.clear();
  // Keeps the environment in step with the plan, so a process that inherits it loads the same
  // rules on its first file call.
  if (p.rules.empty()) ::unsetenv(kPlanVariable);
  else ::setenv(kPlanVariable, text.c_str(), 1);
  active = !p.rules.empty();
  return ok;
}

bool faultStruck() {
  Plan& p = plan();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.struck;
}

bool injectedFault(FileCall call, const std::string& host, const std::string& otherHost) {
  Plan& p = plan();
  // Skips the mutex once loading has found no rules; until then a call goes on to load the
  // variable.
  if (p.loaded && !active) return false;
  std::lock_guard<std::mutex> lock(p.mutex);
  loadFromEnvironment(p);
  for (Rule& rule : p.rules) {
    if (rule.call != call || rule.struck) continue;
    if (!rule.pathPart.empty() && host.find(rule.pathPart) == std::string::npos &&
        otherHost.find(rule.pathPart) == std::string::npos)
      continue;
    // With n = 3, the first two matching calls raise `seen` to 1 and 2 and pass; the third
    // strikes.
    if (++rule.seen < rule.n) continue;
    rule.struck = true;
    p.struck = true;
    // SIGKILL cannot be caught, so no destructor, exit handler or buffered output runs, as in a
    // sudden crash.
    if (rule.exit) {
      ::kill(::getpid(), SIGKILL);
      ::_exit(137);  // not reached
    }
    setLastError(DWORD(rule.error));
    // Returning here means later rules do not count this call. With "write:1:112,write:1:5" the
    // first write fails with 112 and the second with 5.
    return true;
  }
  return false;
}

}  // namespace vlm
