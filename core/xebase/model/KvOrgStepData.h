// The originator step: index 0 of every workflow, always top-level. It holds
// the workflow-wide properties, and in an instance the originator's run-time
// user with the snapshot that carries the workflow's attachments.
#pragma once

#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvStepData.h"

class KvOrgStepData : public KvStepData {
  DECLARE_SERIAL(KvOrgStepData)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvOrgStepData();
  ~KvOrgStepData() override;

  KvOrgStepProperties& getProperties() { return m_properties; }
  // The originator's entry of the properties.
  KvUserProperties& getUserProperties() { return m_properties.getOriginator(); }
  // The first run-time user of cycle 0, and its snapshot.
  KvRTUserProperties* getRTUserProperties() const;
  KvSnapShot* getSnapShot() const;

  // The monitors whose address is not listed yet, then the originator.
  void addUsersToList(KvObjArray& users);

  BOOL isOrgStepData() const override { return TRUE; }
  BOOL isValid(KvValidation& validation) override;
  void asRuntimeObject() override;
  BOOL isCollector() override { return FALSE; }
  BOOL waitForMoreTway() override { return FALSE; }
  // Always all done.
  LONG getStepTwayState() override;

  // Record: the step's record, version, properties, extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  friend class KvRoot;
  friend class KvStepCollection;

  // The originator step of a new root (named by string 8002).
  KvOrgStepData(const char* name, KvRoot* root);
  KvOrgStepData(const char* name, const char* authoredName, const char* address, KvRoot* root);
  // A copy for a step collection, with default properties.
  KvOrgStepData(KvStepCollection* collection, const KvOrgStepData& step);

  // Cycle 0 with the originator's run-time user and its snapshot.
  void createSnapShot();

  KvOrgStepProperties m_properties;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
