// The history of an attachment, oldest first. The list owns its entries:
// emptying or destroying it deletes them.
#pragma once

#include "afx/afx.h"
#include "xebase/attachments/KvAttachmentHistory.h"

class KvAttachHistoryArray : public CObArray {
 public:
  KvAttachHistoryArray() = default;
  ~KvAttachHistoryArray() override;
  KvAttachHistoryArray(const KvAttachHistoryArray&) = delete;
  KvAttachHistoryArray& operator=(const KvAttachHistoryArray&) = delete;

  KvAttachmentHistory* entry(int index) const {
    return static_cast<KvAttachmentHistory*>(GetAt(index));
  }

  // Appends copies of every entry of `source` to `target`.
  static void copyHistoryArray(KvAttachHistoryArray& target, const KvAttachHistoryArray& source);
  // Deletes every entry and empties the list.
  void deleteHistoryArray();
  // The names of the entries that record a change, oldest first, joined by
  // "; "; a deletion is marked "(Deleted)" (string 10043) after the name.
  CString getHistoryUsers() const;
  // Some entry records a deletion.
  BOOL isDeleted() const;
  // Appends the entry; the list owns it.
  void addHistory(KvAttachmentHistory* history);
  // Appends copies of the other list's entries.
  void addHistory(const KvAttachHistoryArray& other);
  // Unlinks the first slot holding the entry; the entry is not deleted.
  void removeHistory(KvAttachmentHistory* history);
  // The newest entry, or none.
  KvAttachmentHistory* getLastHistory() const;
  // The same number of entries, equal pair by pair.
  BOOL isEqual(const KvAttachHistoryArray& other) const;

  // The list in the class library's object-array form; a load appends
  // entries made by their own records.
  void archive(CArchive& ar);
  void deArchive(CArchive& ar);
};
