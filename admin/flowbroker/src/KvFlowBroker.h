// VlmWorkflow.Broker: the desktop's table of open workflows, one object per
// workflow key (compared exactly), published in the running object table.
// The programs that open a workflow register their object under its key;
// a program that finds the key taken gets the holder's object instead.
//
// Dispatch members (ids in this order from 1):
//   DeRegisterWorkflow(key)              -> 0
//   RegisterWorkflow(key, type, object)  -> the holder's object, or none
//   Query(key, type out)                 -> the holder's object, or none
//   Close()                              -> 0 (withdrawn from the running
//                                           object table; the table stays)
//
// An entry whose holder no longer answers (its program has ended, killed or
// not, without deregistering) is dropped when the key is asked for, so the
// workflow opens again instead of in a program that is gone.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "KvWflInfo.h"
#include "ole/dispatchobject.h"

// {371BE340-66FC-11CF-B830-00A024329DF9}
extern const CLSID CLSID_KvFlowBroker;
// {0185548F-5D6C-11CF-B830-00A024329DF9}: its dispatch interface.
extern const IID IID_IKvFlowBroker;
#define KV_FLOWBROKER_PROGID "VlmWorkflow.Broker"

class KvFlowBroker : public vlm::ole::DispatchObject {
 public:
  KvFlowBroker();
  ~KvFlowBroker() override;

  // Registers the broker as the running object of its class (strongly);
  // true when it is.
  bool RegisterActive();
  // Withdraws that registration, when there is one.
  void CloseActive();
  // Takes every entry out of the table, releasing its object; the broker's
  // end does it, or the program's when others still hold the broker.
  void deleteAll();
  // A broker made for one creation: the program ends when it goes.
  void quitWithLastRelease() { m_quitWithLastRelease = true; }

  LONG DeRegisterWorkflow(const std::string& key);
  // The holder's object (one reference for the caller), or null when the
  // caller now holds the key.
  IDispatch* RegisterWorkflow(const std::string& key, SHORT type, IDispatch* object);
  IDispatch* Query(const std::string& key, SHORT* type);
  LONG Close();

 protected:
  HRESULT call(DISPID id, WORD flags, vlm::ole::DispatchArgs& args, VARIANT& result) override;

 private:
  // The entry of the key whose holder still answers; an entry whose holder
  // has gone is dropped here.
  KvWflInfo* live(const std::string& key);

  std::map<std::string, std::unique_ptr<KvWflInfo>> m_registeredWorkflows;
  DWORD m_activeCookie = 0;
  bool m_deleted = false;
  bool m_quitWithLastRelease = false;
};
