// The workflow the designer's check and send tests send: the origin step
// with the subject "Budget 2027", monitored and reported to Alice, and one
// step "Review" for the reviewer after it, with the response "done". Longer
// workflows (for measuring) go on from Review, one step after another, each
// for the same reviewer with the same response, up to `userSteps` steps.
#pragma once

#include <string>

#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"

inline void addBudgetReview(KvRoot& root, const char* reviewer, const char* address, int userSteps = 1) {
  KvOrgStepProperties& org = *root.getOrgStepProp();
  org.setSubject("Budget 2027");
  org.getMonitors().Add(new KvUserProperties("Alice Able", "alice", 0L));
  org.getReportUsers().Add(new KvUserProperties("Alice Able", "alice", 0L));
  KvUserStepData* review = root.newUserStepData("Review", KvStepData::ORDINARY_STEP);
  review->getProperties().getUsers().Add(new KvUserProperties(reviewer, address, 0L));
  review->getProperties().getResponses().Add("done");
  review->getProperties().setInstructions("Review the budget");
  root.newKvTwayRouteData("", root.getOrgStepData(), review);
  KvStepData* last = review;
  for (int i = 2; i <= userSteps; ++i) {
    KvUserStepData* next = root.newUserStepData(("Step " + std::to_string(i)).c_str(), KvStepData::ORDINARY_STEP);
    next->getProperties().getUsers().Add(new KvUserProperties(reviewer, address, 0L));
    next->getProperties().getResponses().Add("done");
    root.newKvTwayRouteData("", last, next);
    last = next;
  }
}
