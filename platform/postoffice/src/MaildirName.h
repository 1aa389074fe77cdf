// The unique names of Maildir files: "<seconds>.M<microseconds>P<pid>Q<n>.
// <host>", unique on this machine even for two names that one process makes
// within one microsecond (the sequence number n tells them apart).
#pragma once

#include <ctime>
#include <string>
#include <utility>

namespace vlm::po {

// A new name for a file delivered at `now`.
std::string uniqueName(const struct timespec& now);
// A new name for a file delivered now.
std::string uniqueName();
// The delivery seconds and microseconds a name tells (0 when it tells none).
std::pair<long long, long> deliveryTime(const std::string& name);

}  // namespace vlm::po
