/*
 * Keeps the message box log, one line of eight tab-separated fields for each box. A new record is
 * completed and written under one exclusive file lock, so its answer can depend on the records
 * before it. Reading parses the lines back and skips those that do not parse. The writer and the
 * parser must agree on the order of the fields.
 */
#include "user/msgboxlog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "link/DesktopDir.h"
#include "user/logfields.h"

namespace vlm::user {

std::string MsgBoxRecord::toLine() const {
  char head[128];
  std::snprintf(head, sizeof head, "%lld\t%d\t", timeMs, pid);
  char mid[64];
  std::snprintf(mid, sizeof mid, "\t0x%x\t%d\t%s\t", type, answer, scripted ? "policy" : "default");
  return head + escapeField(program) + mid + escapeField(caption) + "\t" + escapeField(text);
}

std::optional<MsgBoxRecord> MsgBoxRecord::fromLine(const std::string& line) {
  auto f = splitFields(line);
  // Escaping leaves no raw tab inside a field, so a whole record splits into exactly eight.
  if (f.size() != 8) return std::nullopt;
  MsgBoxRecord r;
  try {
    r.timeMs = std::stoll(f[0]);
    r.pid = std::stoi(f[1]);
    r.type = static_cast<UINT>(std::stoul(f[3], nullptr, 16));
    r.answer = std::stoi(f[4]);
  } catch (...) {
    return std::nullopt;
  }
  r.program = unescapeField(f[2]);
  r.scripted = f[5] == "policy";
  r.caption = unescapeField(f[6]);
  r.text = unescapeField(f[7]);
  return r;
}

std::string msgBoxLogPath() { return desktopDir() + "/msgbox.log"; }
std::string msgBoxPolicyPath() { return desktopDir() + "/msgbox.policy"; }

void appendMsgBoxRecord(MsgBoxRecord& r,
                        const std::function<void(MsgBoxRecord&, const MsgBoxHistory&)>& complete) {
  runDir();  // makes the desktop directory when it is new
  int fd = ::open(msgBoxLogPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) ::flock(fd, LOCK_EX);
  // Under the lock, two processes showing boxes at once take successive turns. The read here takes
  // no lock: on a second descriptor it would wait for this one forever.
  complete(r, [] { return readMsgBoxLog(); });
  // The box has its answer even when the log cannot be opened.
  if (fd < 0) return;
  std::string line = r.toLine() + "\n";
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  ::flock(fd, LOCK_UN);
  ::close(fd);
}

std::vector<MsgBoxRecord> readMsgBoxLog() {
  std::vector<MsgBoxRecord> out;
  for (const auto& line : readLogLines(msgBoxLogPath()))
    if (auto r = MsgBoxRecord::fromLine(line)) out.push_back(*r);
  return out;
}

}  // namespace vlm::user
