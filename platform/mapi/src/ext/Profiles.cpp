/*
 * Works out which post office and user a profile name stands for, and builds the registry key of a
 * profile's sections. findProfile starts from the desktop's own settings and tries the default
 * name, then a stored profile, then the desktop user's address or name. The first match decides.
 */
#include "Profiles.h"

#include <cstring>

#include "ole/oleauto.h"
#include "postoffice/desktopmail.h"
#include "postoffice/postoffice.h"

namespace vlm::mapix {
namespace {

constexpr const char* kDefaultProfile = "Default";

std::string lower(std::string text) {
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string profileKey(const std::string& name) { return "Profiles\\" + name; }

}  // namespace

std::string Profile::sectionsKey(const MAPIUID& section) const {
  GUID guid;
  static_assert(sizeof guid == sizeof section);
  // A MAPIUID has the same 16 bytes as a GUID, so it can be copied over and written in the usual
  // braced form as the last part of the key.
  std::memcpy(&guid, &section, sizeof guid);
  OLECHAR text[40];
  StringFromGUID2(guid, text, 40);
  return profileKey(name) + "\\" + ole::utf8FromOle(text);
}

HRESULT findProfile(const std::string& wanted, Profile& profile) {
  po::DesktopMail desktop = po::readDesktopMail();
  std::string defaultName = po::readMailValue("", "Profile");
  if (defaultName.empty()) defaultName = kDefaultProfile;
  // Filled in before any check, so the caller's profile is overwritten even when the log-on fails.
  profile = Profile{defaultName, desktop.postOffice, desktop.user};
  if (wanted.empty() || lower(wanted) == lower(defaultName)) return desktop.configured() ? S_OK : MAPI_E_LOGON_FAILED;
  // A backslash would make the name a path to a deeper key, such as one of a profile's sections,
  // so such names are not looked up.
  if (wanted.find('\\') == std::string::npos && po::mailKeyExists(profileKey(wanted))) {
    profile.name = wanted;
    std::string postOffice = po::readMailValue(profileKey(wanted), "PostOffice");
    std::string user = po::readMailValue(profileKey(wanted), "User");
    // A value the stored profile lacks is inherited from the desktop: one with only "User" keeps
    // the desktop's post office.
    if (!postOffice.empty()) profile.postOffice = postOffice;
    if (!user.empty()) profile.user = user;
    return !profile.postOffice.empty() && !profile.user.empty() ? S_OK : MAPI_E_LOGON_FAILED;
  }
  // The desktop's user by address or name names the default profile too,
  // as Simple MAPI's log-on takes it.
  if (desktop.configured()) {
    if (lower(wanted) == lower(desktop.user)) return S_OK;
    if (auto user = po::PostOffice(desktop.postOffice).user(desktop.user))
      if (lower(wanted) == lower(user->name)) return S_OK;
  }
  return MAPI_E_LOGON_FAILED;
}

}  // namespace vlm::mapix
