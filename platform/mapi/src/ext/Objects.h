// The objects of a store and of the address book, made for the calls that
// open them.
#pragma once

#include <memory>

#include "MailStore.h"

namespace vlm::mapix {

IMsgStore* newMsgStore(const std::shared_ptr<MailStore>& store);
IMAPIFolder* newFolder(const std::shared_ptr<MailStore>& store, const std::string& path, bool modify);
IAddrBook* newAddrBook(const std::shared_ptr<MailStore>& store);

// OpenEntry of a store's entry (none: the root folder): a folder, a message
// or the store. MAPI_MODIFY or MAPI_BEST_ACCESS opens it for changes.
HRESULT openStoreEntry(const std::shared_ptr<MailStore>& store, ULONG cb, LPENTRYID id, ULONG flags, ULONG* type,
                       LPUNKNOWN* out);
// OpenEntry of an address-book entry (none: the root container): a
// container, a user or a one-off address.
HRESULT openAddressEntry(const std::shared_ptr<MailStore>& store, ULONG cb, LPENTRYID id, ULONG* type,
                         LPUNKNOWN* out);
// CompareEntryIDs of any two entry ids.
HRESULT compareEntryIds(ULONG cb1, LPENTRYID id1, ULONG cb2, LPENTRYID id2, ULONG* result);

}  // namespace vlm::mapix
