/*
 * Decides what a message box answers without a user. Rule lines from the environment and then from
 * the policy file go into one list, in which the first rule whose pattern matches the box's text
 * settles the answer. A rule with several answers steps through them, by the number of matching
 * boxes already in the history. The default button stands wherever no rule gives a button the box
 * has.
 */
#include "msgbox/MsgBoxPolicy.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kernel/asciicase.h"
#include "user/winuser.h"

namespace vlm::user {

namespace {

// The buttons of each box type, in the order MB_DEFBUTTONn counts them.
std::vector<int> buttonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

int MsgBoxPolicy::parseAnswer(const std::string& word) {
  static const std::pair<const char*, int> names[] = {
      {"DEFAULT", 0}, {"OK", IDOK},         {"CANCEL", IDCANCEL}, {"ABORT", IDABORT},
      {"RETRY", IDRETRY}, {"IGNORE", IDIGNORE}, {"YES", IDYES},       {"NO", IDNO}};
  std::string w = upper(trim(word));
  // The prefix is optional: "idyes" and "yes" both end as "YES".
  if (w.rfind("ID", 0) == 0 && w != "IDLE") w = w.substr(2);
  for (auto& [name, id] : names)
    if (w == name) return id;
  if (!w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int v = std::atoi(w.c_str());
    // A number must be an id from IDOK (1) to IDNO (7): "6" is IDYES, while "0" and "9" are
    // refused.
    if (v >= IDOK && v <= IDNO) return v;
  }
  return -1;
}

void MsgBoxPolicy::addRules(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t sp = t.find_first_of(" \t");
    std::string word = t.substr(0, sp);
    // The first blank ends the answers, so their list holds no spaces: "yes,no Save*" answers
    // texts that start with "Save". A line with answers alone matches every text.
    std::string pattern = sp == std::string::npos ? "*" : trim(t.substr(sp));
    MsgBoxRule rule;
    rule.pattern = pattern;
    bool ok = true;
    std::stringstream ws(word);
    std::string one;
    while (std::getline(ws, one, ',')) {
      int id = parseAnswer(one);
      // One unknown word drops the whole line, as leaving it out would shift the turns of the
      // answers after it.
      if (id < 0) ok = false;
      rule.answers.push_back(id);
    }
    if (ok && !rule.answers.empty()) rules_.push_back(std::move(rule));
  }
}

MsgBoxPolicy MsgBoxPolicy::current() {
  MsgBoxPolicy p;
  // Added first, so these rules win over the file's.
  if (const char* env = std::getenv("VELMORA_MSGBOX")) p.addRules(env);
  std::ifstream in(msgBoxPolicyPath());
  if (in) {
    std::stringstream ss;
    ss << in.rdbuf();
    p.addRules(ss.str());
  }
  return p;
}

bool MsgBoxPolicy::matches(const std::string& pattern, const std::string& text) {
  // '*' only, and exact case: a box's text is matched as written.
  return wildcardMatch(pattern, text, Wildcards{false, false});
}

int MsgBoxPolicy::defaultButton(UINT type) {
  auto b = buttonsOf(type);
  size_t index = (type & MB_DEFMASK) >> 8;
  // In a Yes/No box MB_DEFBUTTON2 gives index 1, IDNO; an index the box has no button for gives
  // the first button.
  return index < b.size() ? b[index] : b[0];
}

bool MsgBoxPolicy::isButtonOf(int id, UINT type) {
  auto b = buttonsOf(type);
  return std::find(b.begin(), b.end(), id) != b.end();
}

bool MsgBoxPolicy::hasRuleFor(const std::string& text) const {
  for (const auto& rule : rules_)
    if (matches(rule.pattern, text)) return true;
  return false;
}

void MsgBoxPolicy::answer(MsgBoxRecord& r, const MsgBoxHistory& history) const {
  r.answer = defaultButton(r.type);
  r.scripted = false;
  for (const auto& rule : rules_) {
    if (!matches(rule.pattern, r.text)) continue;
    size_t turn = 0;
    // A single answer needs no turn, so the history is not read for it.
    if (rule.answers.size() > 1)
      for (const auto& earlier : history())
        if (matches(rule.pattern, earlier.text)) ++turn;
    // The last answer repeats: with "yes,no" the first box gets yes, the second no, and the third
    // has turn 2, held to index 1, no again.
    int id = rule.answers[std::min(turn, rule.answers.size() - 1)];
    // DEFAULT (0) or a button the box lacks leaves the default answer, unscripted; later rules are
    // not tried either way.
    if (id != 0 && isButtonOf(id, r.type)) {
      r.answer = id;
      r.scripted = true;
    }
    return;
  }
}

}  // namespace vlm::user
