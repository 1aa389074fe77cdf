// msg.db: mail message id (exactly as the mail system gave it) -> the key of
// the instance the message delivered, so that opening a mail message finds
// the stored instance. Shared by both stores.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/store/KvDictionaryFile.h"

class KvRuntimeRootKey;

class KvMsgIdDictionary : public CMapStringToOb {
  DECLARE_SERIAL(KvMsgIdDictionary)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvMsgIdDictionary();
  // Deletes every key object.
  ~KvMsgIdDictionary() override;

  // The database directory + msg.db.
  static CString getMsgIdFileName();
  // Null (after a message box) when the file cannot be read.
  static KvMsgIdDictionary* loadFromFile(int lock);
  int saveAndUnlockObject();

  // The recorded key of a message id (owned by the dictionary), or null.
  KvRuntimeRootKey* getKey(const char* messageId) const;
  // Records a copy of the key under a new message id; FALSE (nothing
  // changes) when the id is recorded already.
  BOOL addMsgId(const char* messageId, const KvRuntimeRootKey& key);
  // Removes every message id whose key equals the key; 1 when one went.
  BOOL removeMsgIdWithKey(const KvRuntimeRootKey& key);

  // Record: the map (count, then message id and key record per entry),
  // then version and extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  KvVersionData m_version;
  KvExtraDataArray m_extra;
  KvDictionaryLock m_lock;
};
