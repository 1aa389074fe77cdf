// The inbox poll: workflow messages of the mailbox become delivery records
// of the command queue, and the delivery program's window hears of each.
// The launcher's earlier build walks one folder instead and files what it
// saw in a folder of its own.
#include <cstring>
#include <string>
#include <vector>

#include "KvQPMgr.h"
#include "LinkLog.h"
#include "PurgeMarker.h"
#include "QPClassMap.h"
#include "QPText.h"
#include "postlink/postlink.h"
#include "support/xewindows.h"

#ifndef XE_LINKPOST_BUILD
#include "cmdqueue/cmdqueue.h"

namespace {

// The stored queries, then the built-in one. A registry query counts unless
// it begins with "?" (a missing key reads so).
std::vector<std::string> deliveryQueries() {
  // The order matters to the caller: registry queries run first and the built-in one last, so at
  // least one query is always returned.
  std::vector<std::string> queries;
  for (const char* key : {"Velmora1.0\\Messaging\\IPCQuery", "Velmora1.0\\Messaging\\IPMQuery"}) {
    char text[513] = "?";
    getRegistryString(key, text, 512, "?");
    text[512] = '\0';
    if (text[0] != '?') queries.push_back(text);
  }
  queries.push_back("(BOX_TYPE = INCOMING AND NOT OPENED AND NOT READ AND TASK)");
  return queries;
}

// The record is zeroed first, so fields not set here are 0. The id and class are cut to fit their
// buffers and stay terminated.
KvEmailCommand deliveryRecord(int kind, const std::string& id, const std::string& messageClass) {
  KvEmailCommand cmd;
  memset(&cmd, 0, sizeof cmd);
  cmd.startMethod = CMD_START_DELIVERY;
  cmd.kind = static_cast<BYTE>(kind);
  cmd.status = CMD_STATUS_NEW;
  copyBounded(cmd.msgId, sizeof cmd.msgId, id);
  copyBounded(cmd.msgClass, sizeof cmd.msgClass, messageClass);
  return cmd;
}

}  // namespace

// Runs each query in turn and turns its hits into queue records. A proxied account is left alone
// and counts as success. The result is that of the last query run, since each query overwrites hr.
HRESULT KvQPMgr::HrDeliverQuery(HWND window) {
  QPLOG(32, "kvqpmgr:HrDeliverQuery(E)\r\n");
  HRESULT hr = HrGetAccount();
  if (FAILED(hr)) return hr;
  VARIANT_BOOL proxied = VARIANT_FALSE;
  m_account->get_Proxied(&proxied);
  QPLOG(32, "kvqpmgr:HrDeliverQuery.  PROXIED?=%s\r\n", proxied ? "YES" : "NO");
  if (proxied) {
    QPLOG(32, "kvqpmgr:HrDeliverQuery.  This is a proxied account, EXIT\r\n");
    return S_OK;
  }
  // The collection is fetched once and kept in the manager, so later polls reuse it; after a
  // failure the next poll tries again.
  if (!m_allMessages) {
    HjtTimer timer("KvQPMgr:HrDeliverViaQuery, IQPAccount:get_AllMessages");
    if (FAILED(m_account->get_AllMessages(&m_allMessages))) m_allMessages = nullptr;
  }
  if (!m_allMessages) return E_FAIL;
  PurgeMarker marker;
  // Busy is reported as success, as the holder is already at work. The marker is given back by its
  // destructor on whichever path leaves the function.
  if (!marker.take()) return S_OK;  // another process purges or polls
  for (const std::string& query : deliveryQueries()) {
    IQPMessages* found = nullptr;
    {
      HjtTimer timer("KvQPMgr:HrDeliverViaQuery, IQPAllMessages:Find");
      QPBstr q(query);
      hr = m_allMessages->Find(q, &found);
    }
    QPLOG(32, "KvQpMgr:HrDeliverViaQuery, query=[%s], hr=0x%lx\r\n", query.c_str(), static_cast<unsigned long>(hr));
    // A query that fails or finds nothing usable does not keep the next ones from running.
    if (FAILED(hr) || !found) continue;
    LONG count = 0;
    hr = found->get_Count(&count);
    QPLOG(32, "KvQpMgr:HrDeliverViaQuery, count = %ld\r\n", static_cast<long>(count));
    for (LONG pass = 1; SUCCEEDED(hr) && pass <= count; ++pass) {
      IQPMessage* item = nullptr;
      // It is item 1 on each pass because the Remove below shifts the rest down. With three hits,
      // the passes handle the original items 1, 2 and 3. Indexing by pass would skip every second
      // one.
      hr = found->Item(1, &item);
      if (FAILED(hr) || !item) break;
      KvQPMessage* message = new KvQPMessage(item, 0);
      item->Release();
      std::string id = message->msgId();
      std::string messageClass = message->msgClass();
      std::string subject = message->subject();
      std::string senderName, senderAddress;
      message->sender(senderName, senderAddress);
      // This also upper-cases messageClass in place, so the record and the trace below carry the
      // upper-case class.
      int kind = getQueueKindFromClass(messageClass);
      // 255 marks a class that is not queued. Such a message is still removed from the result list
      // below, otherwise the next pass would meet it again.
      if (kind != 255) {
        KvEmailCommand cmd = deliveryRecord(kind, id, messageClass);
        QPLOG(32, "kvqpmgr::HrDeliverViaQuerys(%ld/%ld), delivering id=%s, class=%s, subj=%s\r\n",
              static_cast<long>(pass), static_cast<long>(count), id.c_str(), messageClass.c_str(), subject.c_str());
        enqueueCmd(cmd);
        // Posted after the record is queued, so the window finds it there when it handles the
        // message. A null window means that records are queued without notice.
        if (window) PostMessageA(window, WM_DELIVERY_PROCESS_QUEUE, 0, 0);
      }
      message->release();
      // Takes the item out of the found collection. A failure ends this query's loop, because item
      // 1 would otherwise be delivered a second time.
      hr = found->Remove(1);
    }
    found->Release();
  }
  QPLOG(32, "kvqpmgr:HrDeliverQuery(X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

#else  // the launcher's build

#include "resources/winresrc.h"

namespace {

std::string programString(UINT id, const char* fallback) {
  char text[256] = "";
  // LoadStringA returns the number of characters copied, so 0, for an absent or empty string,
  // selects the fallback.
  if (LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text) > 0) return text;
  return fallback;
}

}  // namespace

// Walks the inbox by index and handles incoming messages not yet opened. The window is not used,
// and a message that cannot be fetched is passed over without failing the poll.
HRESULT KvQPMgr::HrDeliverQuery(HWND) {
  HRESULT hr = HrGetAccount();
  if (FAILED(hr)) return hr;
  IQPFolder* inbox = nullptr;
  IQPMessages* messages = nullptr;
  hr = m_account->GetFolder(QP_FOLDER_INBOX, &inbox);
  if (SUCCEEDED(hr)) hr = inbox->get_Messages(&messages);
  if (inbox) inbox->Release();
  if (FAILED(hr) || !messages) return FAILED(hr) ? hr : E_FAIL;
  LONG count = 0;
  messages->get_Count(&count);
  // Items count from 1 to the count; the walk stays inside the list.
  for (LONG index = 1; index <= count; ++index) {
    IQPMessage* item = nullptr;
    if (FAILED(messages->Item(index, &item)) || !item) continue;
    VARIANT_BOOL opened = VARIANT_FALSE;
    LONG box = 0;
    item->get_Opened(&opened);
    item->get_BoxType(&box);
    if (!opened && box == QP_BOX_INCOMING) {
      KvQPMessage message(item, 0);
      std::string name, address;
      message.sender(name, address);
      // Setting the opened mark keeps a later poll from handling the message again, since the test
      // above skips opened ones.
      message.setReadFlag(1);
      message.setOpenedFlag(1);
      // The per-message handling of this build never reports success.
      int handled = 0;
      // handled is 0 here, so the folder is the one named by string 8084, or "FAILED" without that
      // string.
      std::string folderName = handled == 1 ? programString(8083, "SUCCESS") : programString(8084, "FAILED");
      IQPFolder* folder = nullptr;
      QPBstr f(folderName);
      if (SUCCEEDED(m_account->GetFolderByName(f, VARIANT_TRUE, &folder)) && folder) {
        item->MoveTo(folder);
        folder->Release();
      }
    }
    item->Release();
  }
  messages->Release();
  return S_OK;
}

#endif
