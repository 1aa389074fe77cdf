/*
 * Builds one list of rows from the user steps that precede a step. collectPreviousUsers gathers
 * those steps, sorts each user into a kind by the state of the step and then by the user's routing
 * information, and lets rowOf fill the row. The kind later decides which text getStateText and
 * getDetailText return, so only a responded row needs a snapshot and a done time.
 */
#include "KvInfoProp.h"

#include <algorithm>
#include <map>
#include <memory>

#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRoutingInfo.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"
#include "xebase/model/KvTwayRouteData.h"

namespace {

constexpr UINT IDS_NOT_YET_RESPONDED = 10026;
constexpr UINT IDS_OTHER_ROUTE = 10027;
constexpr UINT IDS_UNKNOWN_STATE = 10028;
constexpr UINT IDS_COMMENTS_UNKNOWN = 10030;

// Without a snapshot the comments and response stay empty and doneTime keeps its default, so
// doneTime means something for responded rows only.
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

CString KvInfoProp::getStateText() const {
  CString text;
  switch (kind) {
    case RESPONDED: cTimeToCString(doneTime, text); break;
    case NOT_YET_RESPONDED: text.LoadString(IDS_NOT_YET_RESPONDED); break;
    case OTHER_ROUTE: text.LoadString(IDS_OTHER_ROUTE); break;
    case ORPHANED: text.LoadString(IDS_UNKNOWN_STATE); break;
  }
  return text;
}

CString KvInfoProp::getDetailText() const {
  if (kind != ORPHANED) return comments;
  CString text;
  text.LoadString(IDS_COMMENTS_UNKNOWN);
  return text;
}

std::vector<KvInfoProp> collectPreviousUsers(KvStepData* current, BOOL orphan) {
  std::vector<KvInfoProp> rows;
  if (!current) return rows;
  std::unique_ptr<KvObjArray> sources(current->prevSteps());
  // Keyed by step index, the map gives the ascending order and keeps a step once even if it is
  // listed twice.
  std::map<short, KvStepData*> predecessors;
  for (int i = 0; sources && i < sources->GetSize(); ++i) {
    auto* step = static_cast<KvStepData*>(sources->GetAt(i));
    if (step && step->isUserStepData()) predecessors.emplace(step->getIndex(), step);
  }
  for (auto& [index, step] : predecessors) {
    KvObjArray users;
    step->getAllLeafRTUsers(users, 0);
    LONG state = step->getStepTwayState();
    // The route from this predecessor to the current step; a user with routing information counts
    // as responded only if that route exists and was taken.
    KvTwayRouteData* route = step->nextRoute(*current);
    std::vector<KvInfoProp> responded, others;
    for (int i = 0; i < users.GetSize(); ++i) {
      auto* user = static_cast<KvRTUserProperties*>(users.GetAt(i));
      // The state of the whole step comes first: in these states the routing information of the
      // single user is not asked for.
      if (state == KvStepData::STATE_IDLE) {
        others.push_back(rowOf(*user, KvInfoProp::OTHER_ROUTE));
      } else if (state == KvStepData::STATE_PREDECESSOR_ACTIVE || state == KvStepData::STATE_ROUTED_HERE) {
        others.push_back(rowOf(*user, KvInfoProp::NOT_YET_RESPONDED));
      } else {
        KvRoutingInfo* routing = user->getRoutingInfo();
        if (!routing)
          others.push_back(rowOf(*user, orphan ? KvInfoProp::ORPHANED : KvInfoProp::NOT_YET_RESPONDED));
        else if (!route || !routing->isRouteTaken(route->getIndex()))
          others.push_back(rowOf(*user, KvInfoProp::OTHER_ROUTE));
        else if (KvSnapShot* snapshot = user->getSnapShot())
          responded.push_back(rowOf(*user, KvInfoProp::RESPONDED, snapshot));
      }
    }
    // A stable sort keeps users with the same done time in the order the step listed them.
    std::stable_sort(responded.begin(), responded.end(),
                     [](const KvInfoProp& a, const KvInfoProp& b) { return a.doneTime < b.doneTime; });
    // If the first step gives A responded and B waiting, and the second C responded and D waiting,
    // the rows go from A, B to C, A, B, D.
    rows.insert(rows.begin(), responded.begin(), responded.end());
    rows.insert(rows.end(), others.begin(), others.end());
  }
  return rows;
}
