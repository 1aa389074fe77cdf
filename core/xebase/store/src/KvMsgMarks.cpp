/*
 * Passes an item's read or completed state on to its mail messages. Both functions collect the
 * message ids under the dictionary's lock, save and unlock it, and only then call the mail system.
 * A list entry is one flag character followed by the message id.
 */
#include "xebase/store/KvMsgMarks.h"

#include <memory>
#include <vector>

#include "support/xecommon.h"
#include "xebase/store/KvKeyToMsgIdDictionary.h"
#include "xebase/mail/KvMailMgr.h"

void kvMarkMsgAsRead(const char* key) {
  writeDebugLog(DBG_FAILURE, "runcntrl:markMsgAsRead for %s\r\n", key);
  std::vector<CString> marked;
  {
    std::unique_ptr<KvKeyToMsgIdDictionary> keys(KvKeyToMsgIdDictionary::loadFromFile(TRUE));
    if (!keys) return;
    if (CStringArray* list = keys->getMessages(key)) {
      for (int i = list->GetSize() - 1; i >= 0; --i) {
        CString& entry = list->ElementAt(i);
        // Entries with another flag are passed over, so a message already marked read is not
        // marked again.
        if (entry.IsEmpty() || entry[0] != KvKeyToMsgIdDictionary::FLAG_DELIVERED) continue;
        entry.SetAt(0, KvKeyToMsgIdDictionary::FLAG_READ);
        marked.push_back(entry.Mid(1));
        writeDebugLog(DBG_FAILURE, "runcntrl:markMsgAsRead %s\r\n", static_cast<const char*>(marked.back()));
      }
    }
    keys->saveAndUnlockObject();
  }
  KvMailMgr mail;
  for (const CString& id : marked) {
    if (KvMailMgr::isQuillPostMail()) mail.acceptTask(id);
    mail.markRead(id, 1);
  }
}

void kvMarkMsgAsComplete(const char* key) {
  writeDebugLog(DBG_FAILURE, "runcntrl:markMsgAsComplete for %s\r\n", key);
  std::vector<CString> found;
  {
    std::unique_ptr<KvKeyToMsgIdDictionary> keys(KvKeyToMsgIdDictionary::loadFromFile(TRUE));
    if (!keys) return;
    if (CStringArray* list = keys->getMessages(key)) {
      for (int i = list->GetSize() - 1; i >= 0; --i) {
        // The flag is cut off without being looked at: completion reaches read and unread messages
        // alike, and the list itself stays unchanged.
        found.push_back(list->GetAt(i).Mid(1));
        writeDebugLog(DBG_FAILURE, "runcntrl:markMsgAsComplete found %s\r\n",
                      static_cast<const char*>(found.back()));
      }
    }
    keys->saveAndUnlockObject();
  }
  KvMailMgr mail;
  for (const CString& id : found) mail.markCompleted(id, 1);
}
