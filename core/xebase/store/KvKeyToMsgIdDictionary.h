// KEY2MID.DB: instance key text (as the delivery programs wrote it) -> the
// mail messages that carried it, each a one-character read flag ("0"
// delivered, "1" marked read) followed by the message id. Opening an item
// marks its messages read; completing or handing it on marks them
// completed.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/store/KvDictionaryFile.h"

class KvKeyToMsgIdDictionary : public CMapStringToOb {
  DECLARE_SERIAL(KvKeyToMsgIdDictionary)

 public:
  static constexpr WORD CLASS_VERSION = 1;
  static constexpr char FLAG_DELIVERED = '0';
  static constexpr char FLAG_READ = '1';

  KvKeyToMsgIdDictionary();
  // Deletes every message list.
  ~KvKeyToMsgIdDictionary() override;

  // The database directory + KEY2MID.DB.
  static CString getFileName();
  // Null when the file cannot be read (archive errors and version
  // mismatches are shown, file errors go to the debug log).
  static KvKeyToMsgIdDictionary* loadFromFile(int lock);
  int saveAndUnlockObject();

  // The message list of a key (owned by the dictionary), or null.
  CStringArray* getMessages(const char* key) const;
  // Appends "0" + the message id under the key (what the delivery programs
  // record for a delivered message), unless the id is listed already.
  void addMessage(const char* key, const char* messageId);

  // Record: the map (count, then key and string-array record per entry),
  // then version and extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  KvVersionData m_version;
  KvExtraDataArray m_extra;
  KvDictionaryLock m_lock;
};
