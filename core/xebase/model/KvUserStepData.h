// A participant step: addressed to users and roles, with the responses,
// instructions, deadline and permissions of its properties. The report step
// made at sending time is one too.
#pragma once

#include "xebase/model/KvStepData.h"
#include "xebase/model/KvUserStepProperties.h"

class KvAddressItemData;

class KvUserStepData : public KvStepData {
  DECLARE_SERIAL(KvUserStepData)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvUserStepData();
  // A step made from an address-book entry, of no graph yet.
  KvUserStepData(KvAddressItemData* item, const POINT& point);
  ~KvUserStepData() override;

  KvUserStepProperties& getProperties() { return m_properties; }
  // The step's assignment, then the properties'.
  KvUserStepData& operator=(const KvUserStepData& other);

  // Not a collector.
  BOOL isReassignable() { return !isCollector(); }
  // One element per incoming route: the indexes of the incoming user steps,
  // then 0 for the other sources. The caller deletes it.
  CUIntArray* getPrevUserStepsIndex() const;
  // The responses no outgoing route accepts (see the .cpp).
  BOOL getNoneRoutableResponses(CStringArray& responses) const;

  // The participant's run-time user gets the snapshot (and alarm) of a
  // received work item.
  void createRuntimeData(const KvUserKey* groupKey, const CString& name, const KvSnapShotKey& key,
                         CTime received);
  // The participant hands the work item on to a new participant.
  void reassignCurRuntimeData(const CString& by, int reassign, const KvSnapShotKey& key,
                              const CString& newName, const CString& newAddress, LONG userIndex,
                              const CString& comment);

  BOOL isUserStepData() const override { return TRUE; }
  KvObjArray* unroutableSteps() override;
  BOOL isValid(KvValidation& validation) override;
  void asRuntimeObject() override;

  // Record: the step's record, version, properties, extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  friend class KvRoot;
  friend class KvStepCollection;

  KvUserStepData(const char* name, KvStepDataType type, const KvAttachSecurityMgr& security,
                 KvRoot* root);
  // A copy for a step collection, with the participant properties.
  KvUserStepData(KvStepCollection* collection, const KvUserStepData& step);

  KvUserStepProperties m_properties;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
