// Simple MAPI's recipients and Extended MAPI's address lists, both ways,
// with the ADRINFO cache in between.
#pragma once

#include "AdrInfoCache.h"
#include "mapi/mapi.h"
#include "mapi/mapiutil.h"

namespace xch {

// An address-type and address text split at its first colon (the default
// type without one); "INTERNET" becomes "SMTP" when asked.
void splitAddress(const std::string& text, std::string& type, std::string& address, bool internetIsSmtp);

// Conversion 1: an address list of the recipients. With `given`, an array
// of one 32-bit flag per recipient, 1 where an address was given (and an
// entry id still has to be made). The list so far is answered on failure.
HRESULT HrGetLPADRLISTxxx(ULONG count, const MapiRecipDesc* recips, LPADRLIST* list, ULONG** given);
// Conversion 2: a block of recipients of the entries before the first one
// without display name or entry id, each offered to the cache.
HRESULT HrGetMapiRecipDescxxx(const ADRLIST* list, lpMapiRecipDesc* recips, ULONG* count);
// Conversion 3: a cached recipient as an address-list entry of six values.
HRESULT HrFillADRENTYRwithADRINFO(const ADRINFO& info, ADRENTRY& entry);
// An entry of values given as (tag, text or number) in its own block.
HRESULT entryWithName(ADRENTRY& entry, const std::string& name);
HRESULT entryWithAddress(ADRENTRY& entry, const std::string& name, const std::string& type,
                         const std::string& address);

}  // namespace xch
