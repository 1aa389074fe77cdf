// The desktop's name table, kept by the desktop server: opaque values under
// keys, each owned by the thread that set it and removed when that thread's
// process ends. The automation layer keeps its class objects and running
// objects here.
#pragma once

#include <optional>
#include <string>

#include "kernel/windef.h"

namespace vlm::user {

bool tableSet(const std::string& key, const std::string& value);
// The value and the owning process; nullopt when there is none.
std::optional<std::string> tableGet(const std::string& key, DWORD* ownerPid = nullptr);
bool tableDelete(const std::string& key);

}  // namespace vlm::user
