/*
 * Keeps the change entries of one attachment as an owning list, in the order in which they were
 * appended, so that the last entry is the latest. Lists share no entries: copying appends fresh
 * duplicates, and the destructor deletes what the list still holds. The user text and the deleted
 * test are worked out from the entries' states on each call.
 */
#include "xebase/attachments/KvAttachHistoryArray.h"

#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvXebaseStr.h"

namespace {
constexpr UINT IDS_DELETED = 10043;
}

KvAttachHistoryArray::~KvAttachHistoryArray() { deleteHistoryArray(); }

void KvAttachHistoryArray::copyHistoryArray(KvAttachHistoryArray& target,
                                            const KvAttachHistoryArray& source) {
  // The count first: a list may be given its own entries again.
  int count = source.GetSize();
  for (int i = 0; i < count; ++i) target.Add(new KvAttachmentHistory(*source.entry(i)));
}

void KvAttachHistoryArray::deleteHistoryArray() {
  for (int i = 0; i < GetSize(); ++i) delete entry(i);
  RemoveAll();
}

// Entries for Added by A, Unchanged by B and Deleted by C give "A; C(text)", the text coming from
// the language library. A user with two changes appears twice.
CString KvAttachHistoryArray::getHistoryUsers() const {
  CString users;
  for (int i = 0; i < GetSize(); ++i) {
    const KvAttachmentHistory* history = entry(i);
    if (!history || history->getState() == Unchanged) continue;
    if (!users.IsEmpty()) users += "; ";
    users += history->getUserName();
    if (history->getState() == Deleted) {
      CString deleted;
      KvXebaseStr::getString(deleted, IDS_DELETED);
      users += "(" + deleted + ")";
    }
  }
  return users;
}

BOOL KvAttachHistoryArray::isDeleted() const {
  for (int i = 0; i < GetSize(); ++i)
    if (entry(i) && entry(i)->getState() == Deleted) return TRUE;
  return FALSE;
}

void KvAttachHistoryArray::addHistory(KvAttachmentHistory* history) {
  // Null is dropped here because copying and comparing dereference their entries without a test.
  if (history) Add(history);
}

void KvAttachHistoryArray::addHistory(const KvAttachHistoryArray& other) {
  copyHistoryArray(*this, other);
}

// Only unlinks the entry; the caller has to delete it or hand it on.
void KvAttachHistoryArray::removeHistory(KvAttachmentHistory* history) {
  for (int i = 0; i < GetSize(); ++i) {
    if (GetAt(i) == history) {
      RemoveAt(i);
      return;
    }
  }
}

KvAttachmentHistory* KvAttachHistoryArray::getLastHistory() const {
  return GetSize() ? entry(GetSize() - 1) : nullptr;
}

BOOL KvAttachHistoryArray::isEqual(const KvAttachHistoryArray& other) const {
  if (GetSize() != other.GetSize()) return FALSE;
  for (int i = 0; i < GetSize(); ++i)
    if (!(*entry(i) == *other.entry(i))) return FALSE;
  return TRUE;
}

void KvAttachHistoryArray::archive(CArchive& ar) { CObArray::Serialize(ar); }

void KvAttachHistoryArray::deArchive(CArchive& ar) {
  kvLoadOwnedArray(ar, *this, RUNTIME_CLASS(KvAttachmentHistory), false);
}
