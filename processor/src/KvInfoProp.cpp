#include "KvInfoProp.h"

#include <algorithm>
#include <map>
#include <memory>

#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRoutingInfo.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"
#include "xebase/model/KvTwayRouteData.h"

namespace {

KvInfoProp rowOf(KvRTUserProperties& user, KvInfoProp::Kind kind, KvSnapShot* snapshot = nullptr) {
  KvInfoProp row;
  row.kind = kind;
  user.getDisplayName(row.name);
  if (snapshot) {
    row.comments = snapshot->getComments();
    row.response = snapshot->getResponse();
    row.doneTime = snapshot->getDoneTime();
  }
  return row;
}

}  // namespace

std::vector<KvInfoProp> collectPreviousUsers(KvStepData* current) {
  std::vector<KvInfoProp> rows;
  if (!current) return rows;
  std::unique_ptr<KvObjArray> sources(current->prevSteps());
  std::map<short, KvStepData*> predecessors;
  for (int i = 0; sources && i < sources->GetSize(); ++i) {
    auto* step = static_cast<KvStepData*>(sources->GetAt(i));
    if (step && step->isUserStepData()) predecessors.emplace(step->getIndex(), step);
  }
  for (auto& [index, step] : predecessors) {
    KvObjArray users;
    step->getAllLeafRTUsers(users, 0);
    LONG state = step->getStepTwayState();
    KvTwayRouteData* route = step->nextRoute(*current);
    std::vector<KvInfoProp> responded, others;
    for (int i = 0; i < users.GetSize(); ++i) {
      auto* user = static_cast<KvRTUserProperties*>(users.GetAt(i));
      if (state == KvStepData::STATE_IDLE) {
        others.push_back(rowOf(*user, KvInfoProp::OTHER_ROUTE));
      } else if (state == KvStepData::STATE_PREDECESSOR_ACTIVE || state == KvStepData::STATE_ROUTED_HERE) {
        others.push_back(rowOf(*user, KvInfoProp::NOT_YET_RESPONDED));
      } else {
        KvRoutingInfo* routing = user->getRoutingInfo();
        if (!routing)
          others.push_back(rowOf(*user, KvInfoProp::NOT_YET_RESPONDED));
        else if (!route || !routing->isRouteTaken(route->getIndex()))
          others.push_back(rowOf(*user, KvInfoProp::OTHER_ROUTE));
        else if (KvSnapShot* snapshot = user->getSnapShot())
          responded.push_back(rowOf(*user, KvInfoProp::RESPONDED, snapshot));
      }
    }
    std::stable_sort(responded.begin(), responded.end(),
                     [](const KvInfoProp& a, const KvInfoProp& b) { return a.doneTime < b.doneTime; });
    rows.insert(rows.begin(), responded.begin(), responded.end());
    rows.insert(rows.end(), others.begin(), others.end());
  }
  return rows;
}
