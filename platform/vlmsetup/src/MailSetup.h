// The desktop's mail: its post office (made when missing), its mail user
// (added to the address book when missing), both named in the desktop's
// registry, and the partner client's toolbox object registered from the
// installation. Values not given are kept from the desktop, or asked for
// on a terminal; without them the desktop has no mail.
#pragma once

#include <string>

#include "Report.h"

namespace vlm::setup {

struct MailOptions {
  std::string postOffice;  // a host directory
  std::string user;        // the mail user's address
  std::string name;        // the user's display name
};

void setUpMail(MailOptions options, const std::string& installDirectory, Report& report);

}  // namespace vlm::setup
