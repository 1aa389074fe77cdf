// The desktop's mail profiles (see mapix.h): which post office and user a
// profile names, and where its sections are kept.
#pragma once

#include <string>

#include "mapi/mapidefs.h"

namespace vlm::mapix {

struct Profile {
  std::string name;
  std::string postOffice;
  std::string user;
  // The subkey of the desktop's mail key that holds its sections.
  std::string sectionsKey(const MAPIUID& section) const;
};

// The profile of a name ("" the default one): S_OK, or MAPI_E_LOGON_FAILED
// when there is none.
HRESULT findProfile(const std::string& name, Profile& profile);

}  // namespace vlm::mapix
