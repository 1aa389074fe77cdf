// The desktop's message-box log: one record per box that was shown, with
// its answer. The record format is defined here only; MessageBoxA writes
// it, vlmctl and tests of any module read it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kernel/windef.h"

namespace vlm::user {

struct MsgBoxRecord {
  long long timeMs = 0;  // wall clock, milliseconds since 1970
  int pid = 0;
  std::string program;  // executable name of the process
  UINT type = 0;        // MB_* flags
  int answer = 0;       // ID*
  bool scripted = false;  // answered by a policy rule, not the default button
  std::string caption;
  std::string text;

  // Tab-separated, with tab, newline and backslash escaped in the texts.
  std::string toLine() const;
  static std::optional<MsgBoxRecord> fromLine(const std::string& line);
};

std::string msgBoxLogPath();
std::string msgBoxPolicyPath();
// Appends one record under an exclusive lock of the log. Before it is
// written, `complete` fills in the answer; it may read the earlier records
// through the loader it gets (read under the same lock, so boxes of several
// processes are answered in the order they are logged).
using MsgBoxHistory = std::function<std::vector<MsgBoxRecord>()>;
void appendMsgBoxRecord(MsgBoxRecord& r,
                        const std::function<void(MsgBoxRecord&, const MsgBoxHistory&)>& complete);
// Every readable record of the log, oldest first.
std::vector<MsgBoxRecord> readMsgBoxLog();

}  // namespace vlm::user
