// The one manager of a process: the client's log-on session and account,
// the folder new messages are made in and the all-messages collection the
// inbox poll searches. Reference counted; made at the first request.
#pragma once

#include <string>

#include "KvQPMessage.h"
#include "mapi/mapi.h"
#include "quillpost/qpobjects.h"
#include "user/winuser.h"

class KvQPMgr {
 public:
  // The process's manager with one more reference (made when there is none).
  static KvQPMgr* get();
  // Takes a reference off; the last one destroys the manager.
  void release();

  // Logs on when there is no account yet; E_FAIL without one.
  HRESULT HrGetAccount();
  HRESULT HrWhoami(char* name, char* address);
  HRESULT HrCreateDraftMessage(const std::string& messageClass, KvQPMessage** message);
  // A message of the mailbox, wrapped as a task when `asTask` (a message
  // that is no task gets a wrapper without the task interface).
  HRESULT HrGetMessageWithID(const char* id, KvQPMessage** message, bool asTask);
  HRESULT HrResolveName(const char* name, lpMapiRecipDesc* recipient);
  // 0 valid, 2 the name is known with another address, 4 no such name.
  HRESULT HrValidate(const char* name, const char* address, ULONG* result);
  HRESULT HrDeliverQuery(HWND window);

 private:
  KvQPMgr();
  ~KvQPMgr();
  HRESULT HrCreateSession();
  // The first address-book entry whose display name holds `upperName` (is
  // it, when `exact`), ignoring case.
  HRESULT findEntry(const std::string& upperName, std::string& name, std::string& address, bool exact);

  IQPSession* m_session = nullptr;
  IQPAccount* m_account = nullptr;
  IQPMessages* m_draftMessages = nullptr;
  IQPMessages* m_allMessages = nullptr;
  LONG m_refs = 1;
};

// Holds one manager reference for a call.
class KvQPMgrRef {
 public:
  KvQPMgrRef() : m_mgr(KvQPMgr::get()) {}
  ~KvQPMgrRef() { m_mgr->release(); }
  KvQPMgrRef(const KvQPMgrRef&) = delete;
  KvQPMgrRef& operator=(const KvQPMgrRef&) = delete;
  KvQPMgr* operator->() const { return m_mgr; }

 private:
  KvQPMgr* m_mgr;
};
