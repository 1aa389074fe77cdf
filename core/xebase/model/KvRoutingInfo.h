// A participant's routing decision: who routed, and the indexes of the
// routes the workflow did not take from that participant's step.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/model/KvSnapShotKey.h"

class KvRoutingInfo : public CObject {
  DECLARE_SERIAL(KvRoutingInfo)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvRoutingInfo();
  explicit KvRoutingInfo(const KvSnapShotKey& key);
  ~KvRoutingInfo() override;
  KvRoutingInfo(const KvRoutingInfo&) = delete;

  KvSnapShotKey& getKey() { return m_key; }
  CWordArray& getRoutesNotTaken() { return m_notTaken; }
  void addRouteNotTaken(short routeIndex) { m_notTaken.Add(static_cast<WORD>(routeIndex)); }

  BOOL belongToUser(const KvUserKey& user) const { return m_key.getUserKey().isEqual(user); }
  // False when the index is listed as not taken.
  BOOL isRouteTaken(short routeIndex) const;

  // Record: version, key, the route indexes (a word array), extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  KvSnapShotKey m_key;
  CWordArray m_notTaken;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
