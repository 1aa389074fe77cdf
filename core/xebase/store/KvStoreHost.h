// What the store needs of the programs above it: who the current user is,
// and telling the in-box that an item was saved or removed. The store calls
// it and never the mail or window layers itself; the default answers as a
// desktop program does (the mail layer's current user, the in-box's windows
// told by message). A program or a test may put its own in place.
#pragma once

#include "afx/afx.h"

class KvEMailUserInfo;

class KvStoreHost {
 public:
  enum ItemChange { ITEM_REFRESHED, ITEM_REMOVED };

  virtual ~KvStoreHost();
  // The current user's mail properties; false when mail cannot tell.
  virtual bool currentUser(KvEMailUserInfo& user) = 0;
  // An item of the store, named by its key, was saved or removed.
  virtual void itemChanged(ItemChange change, const CString& key) = 0;

  // The host the store calls: the one set, else the default.
  static KvStoreHost& get();
  // Puts `host` in place (null for the default) and answers the one before.
  static KvStoreHost* set(KvStoreHost* host);
};
