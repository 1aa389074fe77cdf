// The post office's address book as the partner's control and address-book
// object see it: names completed, typed names turned into replies (address
// lists of 60-byte records), and the replies that are alive.
#pragma once

#include <string>
#include <vector>

#include "kernel/windef.h"
#include "postoffice/postoffice.h"
#include "quillpost/qpaddressbook.h"

namespace vlm::qp {

// The entries of the desktop's post office (none without mail).
std::vector<po::MailUser> addressBookUsers();
// The first entry whose name, else whose address, begins with the text
// (ignoring case); "" when none does.
std::string completeName(const std::string& typed);
// A new address list with one record per name of the text (names are
// separated by ';' or ','): a name the address book resolves to one entry
// gets that entry's name and address and the local (empty) type; any other
// keeps the typed text as name and address and no type. 0 for no names.
DWORD makeReply(const std::string& text);
// A record of a post office entry; false when its texts cannot be had.
bool fillRecord(QPAddressRecord& record, const po::MailUser& user);
bool isReply(DWORD reply);
void freeReply(DWORD reply);

}  // namespace vlm::qp
