// Completing the work items of this desktop's store as their user does, by
// the flow driver and the store helper alike.
#pragma once

#include <functional>
#include <memory>

#include "afx/afx.h"
#include "xebase/KvRuntimeControl.h"
#include "xebase/KvRuntimeRoot.h"
#include "xebase/KvSnapShot.h"
#include "xebase/KvStepData.h"
#include "xebase/KvTwayRecordSet.h"

// Completes every work item of the store with the response; `said` hears
// each step's name and whether its completion went through. Answers the
// number that failed.
inline int completeItems(const char* response, const std::function<void(const CString&, bool)>& said = {}) {
  KvRuntimeControl control;
  KvTwayRecordSet set;
  control.getAllTaskwayObjects(set);
  int failures = 0;
  while (std::unique_ptr<KvRuntimeRoot> item{set.getNext()}) {
    KvSnapShot* snapshot = item->getCurSnapShot();
    // An item still here with its step completed is one whose completion
    // was cut short (its save done, its routing or removal not): it is
    // completed again.
    if (!snapshot || snapshot->getState() == KvSnapShot::HANDED_ON) continue;
    snapshot->setResponse(response);
    snapshot->setState(KvSnapShot::COMPLETED);
    CString step = item->getCurStepData()->getName();
    bool done = control.completeTaskway(*item) != 0;
    if (said) said(step, done);
    failures += !done;
  }
  return failures;
}
