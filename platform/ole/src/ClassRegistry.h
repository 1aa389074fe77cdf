// What the desktop knows of a class: its registry keys (program id, the
// in-process library, the local-server program) and the class objects that
// running programs have registered in the desktop's name table.
#pragma once

#include <optional>
#include <string>

#include "BusProtocol.h"
#include "ole/objbase.h"

namespace vlm::ole {

std::string guidText(REFGUID g);  // "{...}"
// The default value of HKEY_CLASSES_ROOT\<path>; nullopt when missing.
std::optional<std::string> classesRootValue(const std::string& path);

// Name-table keys.
std::string classObjectKey(REFCLSID clsid);
std::string runningObjectKey(const std::string& displayName);

// A registration in the desktop's name table, if one is there.
std::optional<bus::Registration> findRegistration(const std::string& key);

}  // namespace vlm::ole
