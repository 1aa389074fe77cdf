// A route of the workflow graph: it joins two nodes and says under which
// responses the workflow goes on along it (no responses: any response). A
// route with both ends is entered in its source's next-route map and in its
// target's previous-route map; deleting it removes both entries.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/foundation/KvSet.h"

class KvBaseStepData;
class KvStepData;

class KvTwayRouteData : public CObject {
  DECLARE_SERIAL(KvTwayRouteData)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  enum KvRouteDataType : LONG {
    ORDINARY_ROUTE = 0,  // drawn by the designer; also the container routes
    REPORT_ROUTE = 1,    // leads an end of the workflow to the report step
  };

  // Both ends null, for loading.
  KvTwayRouteData();
  // Unlinks the route from both ends (the target may become top-level).
  ~KvTwayRouteData() override;
  KvTwayRouteData(const KvTwayRouteData&) = delete;
  KvTwayRouteData& operator=(const KvTwayRouteData&) = delete;

  KvBaseStepData* prevStep() const { return m_source; }
  KvStepData* nextStep() const { return m_target; }
  CStringArray& getResponses() { return m_responses; }
  const CStringArray& getResponses() const { return m_responses; }
  short getIndex() const { return m_index; }
  void setIndex(short index) { m_index = index; }
  KvRouteDataType getRouteDataType() const { return m_type; }
  void setRouteDataType(KvRouteDataType type) { m_type = type; }
  const CString& getName() const { return m_name; }
  void setName(const char* name) { m_name = name; }

  void addDependent(CObject* object) { m_dependents.addDependent(object); }
  void removeDependent(CObject* object) { m_dependents.removeDependent(object); }
  CObject* getDependent(const CRuntimeClass* runtimeClass) const {
    return m_dependents.getDependent(runtimeClass);
  }

  // No responses: every response; else one stored response equal to it
  // (case matters).
  BOOL responseIsOk(const CString& response) const;
  // Puts the step into the middle of this route A -> B: this route becomes
  // A -> step, and a new route step -> B is returned.
  KvTwayRouteData* insertNextStep(KvStepData& step);
  // Lets the route end at another step.
  void reRouteNextStep(KvStepData& step);

  // Record: version, responses, index (a sign-extended word), name, source
  // and target (object records), extension blocks, route type.
  void Serialize(CArchive& ar) override;

  BOOL isLinked() const { return m_linked; }

 private:
  friend class KvRoot;
  friend class KvStepData;
  friend class KvStepCollection;
  friend class KvGraphLoad;

  // Index -1; entered at both ends.
  KvTwayRouteData(const char* name, KvBaseStepData* source, KvStepData* target,
                  KvRouteDataType type);
  KvTwayRouteData(const char* name, KvBaseStepData* source, KvStepData* target,
                  KvRouteDataType type, const CStringArray& responses);
  // A copy of another route's name, index, type and responses between new
  // ends.
  KvTwayRouteData(const KvTwayRouteData& other, KvBaseStepData* source, KvStepData* target);

  void link();
  void setLinked(BOOL linked) { m_linked = linked; }

  CString m_name;
  KvBaseStepData* m_source = nullptr;
  KvStepData* m_target = nullptr;
  CStringArray m_responses;
  short m_index = -1;
  KvRouteDataType m_type = ORDINARY_ROUTE;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
  KvDependObject m_dependents;
  BOOL m_linked = TRUE;
};
