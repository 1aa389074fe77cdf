/*
 * Makes file names that carry their delivery time, process, sequence number and host, and reads
 * the time back out of such a name so that messages can be sorted by it.
 */
#include "MaildirName.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>

namespace vlm::po {
namespace {

std::string hostLabel() {
  char host[256] = "";
  ::gethostname(host, sizeof host - 1);
  std::string label;
  for (const char* p = host; *p; ++p)
    label += (isalnum(static_cast<unsigned char>(*p)) || *p == '-') ? *p : '-';
  // Short enough that an id fits a 64-byte message-id buffer.
  if (label.size() > 16) label.resize(16);
  return label.empty() ? "localhost" : label;
}

}  // namespace

std::string uniqueName(const struct timespec& now) {
  static std::atomic<unsigned> sequence{0};
  char text[128];
  // For 1700000000 s and 123456789 ns, process 42 and the first call, this gives
  // "1700000000.M123456P42Q1." before the host.
  snprintf(text, sizeof text, "%lld.M%06ldP%dQ%u.", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000,
           int(::getpid()), ++sequence);
  return text + hostLabel();
}

std::string uniqueName() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return uniqueName(now);
}

std::pair<long long, long> deliveryTime(const std::string& name) {
  long long seconds = 0;
  long micro = 0;
  // The seconds alone are enough: "12.x" gives {12, 0}. A name without a leading number gives {0,
  // 0} and sorts first.
  if (sscanf(name.c_str(), "%lld.M%ld", &seconds, &micro) < 1) return {0, 0};
  return {seconds, micro};
}

}  // namespace vlm::po
