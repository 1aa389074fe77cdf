/*
 * Turns help records into tab-separated lines and back, and keeps them in the desktop's help.log.
 * A record to be written passes through toLine and is appended; a read takes the log's lines one
 * by one through fromLine and leaves out those it can't parse. Both directions share the order of
 * the eight fields and the kNames table, so a change to either must be made for both. Nothing is
 * cached: each read goes to the log again.
 */
#include "help/helplog.h"

#include <cstdio>

#include "help/winhelp.h"
#include "kernel/desktop.h"
#include "user/logfields.h"

namespace vlm::help {

namespace {

struct Named {
  UINT command;
  const char* name;
};
constexpr Named kNames[] = {
    {HELP_CONTEXT, "HELP_CONTEXT"},         {HELP_QUIT, "HELP_QUIT"},
    {HELP_CONTENTS, "HELP_CONTENTS"},       {HELP_HELPONHELP, "HELP_HELPONHELP"},
    {HELP_SETCONTENTS, "HELP_SETCONTENTS"}, {HELP_CONTEXTPOPUP, "HELP_CONTEXTPOPUP"},
    {HELP_FORCEFILE, "HELP_FORCEFILE"},     {HELP_CONTEXTMENU, "HELP_CONTEXTMENU"},
    {HELP_FINDER, "HELP_FINDER"},           {HELP_WM_HELP, "HELP_WM_HELP"},
    {HELP_SETPOPUP_POS, "HELP_SETPOPUP_POS"}, {HELP_KEY, "HELP_KEY"},
    {HELP_COMMAND, "HELP_COMMAND"},         {HELP_PARTIALKEY, "HELP_PARTIALKEY"},
    {HELP_MULTIKEY, "HELP_MULTIKEY"},       {HELP_SETWINPOS, "HELP_SETWINPOS"},
};

// The inverse of commandName: a listed name is looked up, other text is read as a number. Base 0
// lets stoul take the "0x" prefix, so 0x3e8 comes back as 1000; text that is no number throws and
// gives none.
std::optional<UINT> commandOf(const std::string& name) {
  for (const Named& n : kNames)
    if (name == n.name) return n.command;
  try {
    return static_cast<UINT>(std::stoul(name, nullptr, 0));
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

std::string HelpRecord::commandName() const {
  for (const Named& n : kNames)
    if (n.command == command) return n.name;
  char number[16];
  std::snprintf(number, sizeof number, "0x%x", command);
  return number;
}

std::string HelpRecord::toLine() const {
  using vlm::user::escapeField;
  return std::to_string(timeMs) + "\t" + std::to_string(pid) + "\t" + escapeField(program) + "\t" + commandName() +
         "\t" + escapeField(file) + "\t" + (context ? std::to_string(*context) : "-") + "\t" +
         std::to_string(controlId) + "\t" + escapeField(key);
}

std::optional<HelpRecord> HelpRecord::fromLine(const std::string& line) {
  auto f = vlm::user::splitFields(line);
  if (f.size() != 8) return std::nullopt;
  HelpRecord r;
  auto command = commandOf(f[3]);
  if (!command) return std::nullopt;
  r.command = *command;
  try {
    r.timeMs = std::stoll(f[0]);
    r.pid = std::stoi(f[1]);
    // "-" stands for no context, which keeps it distinct from a context of 0.
    if (f[5] != "-") r.context = static_cast<DWORD>(std::stoul(f[5]));
    r.controlId = std::stoi(f[6]);
  } catch (...) {
    return std::nullopt;
  }
  // Texts are unescaped only after the split, so a tab inside a key can't pass for a separator.
  r.program = vlm::user::unescapeField(f[2]);
  r.file = vlm::user::unescapeField(f[4]);
  r.key = vlm::user::unescapeField(f[7]);
  return r;
}

std::string helpLogPath() { return vlm::desktopDirectory() + "/help.log"; }

void appendHelpRecord(const HelpRecord& r) {
  vlm::desktopSubdirectory("run");  // makes the desktop directory when it is new
  vlm::user::appendLogLine(helpLogPath(), r.toLine());
}

std::vector<HelpRecord> readHelpLog() {
  std::vector<HelpRecord> out;
  for (const auto& line : vlm::user::readLogLines(helpLogPath()))
    if (auto r = HelpRecord::fromLine(line)) out.push_back(*r);
  return out;
}

}  // namespace vlm::help
