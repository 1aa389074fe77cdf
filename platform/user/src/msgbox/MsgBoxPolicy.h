// The answers of headless message boxes: rules from the environment
// variable VELMORA_MSGBOX, then from <desktop>/msgbox.policy (format in
// winuser.h), then the box's default button.
#pragma once

#include <string>
#include <vector>

#include "user/msgboxlog.h"

namespace vlm::user {

struct MsgBoxRule {
  std::vector<int> answers;  // ID* values; 0 means the default button
  std::string pattern;
};

class MsgBoxPolicy {
 public:
  // Parses rule lines; lines that are not rules are skipped.
  void addRules(const std::string& text);
  // The rules in force now for the current desktop.
  static MsgBoxPolicy current();

  // Fills r.answer and r.scripted for the box r describes.
  void answer(MsgBoxRecord& r, const MsgBoxHistory& history) const;

  // Whether a rule answers boxes with this text.
  bool hasRuleFor(const std::string& text) const;

  static bool matches(const std::string& pattern, const std::string& text);
  static int defaultButton(UINT type);
  static bool isButtonOf(int id, UINT type);
  static int parseAnswer(const std::string& word);  // -1 when not an answer

 private:
  std::vector<MsgBoxRule> rules_;
};

}  // namespace vlm::user
