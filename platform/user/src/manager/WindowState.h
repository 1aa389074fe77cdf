// What the window state keeps about other processes.
#pragma once

#include <cstdint>

namespace vlm::user {

// Process `pid` disabled (or enabled again) window `hwnd` of this process,
// for its modal loop: when that process ends, the window is enabled again.
void noteDisabledByOther(uint32_t hwnd, uint32_t pid, bool disabled);

}  // namespace vlm::user
