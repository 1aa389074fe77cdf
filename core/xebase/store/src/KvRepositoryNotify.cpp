// Telling the in-box program that an item was saved or removed, through the
// store's host.
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/store/KvStoreHost.h"

void KvFileRepository::refreshViewItem(CString key) {
  KvStoreHost::get().itemChanged(KvStoreHost::ITEM_REFRESHED, key);
}

void KvFileRepository::removeViewItem(CString key) {
  KvStoreHost::get().itemChanged(KvStoreHost::ITEM_REMOVED, key);
}
