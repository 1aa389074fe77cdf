// Facts about the host's processes, and what starting one needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/windef.h"

namespace vlm {

// Whether process `pid` runs: /proc shows it and it is not a zombie.
bool processAlive(DWORD pid);
// When process `pid` started, in clock ticks since the machine started; 0
// when it does not run. With the id it names one process: an id used again
// comes with another start.
uint64_t processStartTime(DWORD pid);

// The strings as an argument (or environment) vector for exec: pointers
// into them, ending with a null. The strings must outlive the vector.
std::vector<char*> argumentVector(std::vector<std::string>& strings);

}  // namespace vlm
