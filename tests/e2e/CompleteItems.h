// The work items of this desktop's store as their user meets them: the
// first still open, and every one completed (the flow driver, the store
// helper, TASKRUN's test client and its benchmark alike).
#pragma once

#include <functional>
#include <memory>

#include "afx/afx.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvTwayRecordSet.h"

// The store's first work item whose step is still open (null when none).
inline std::unique_ptr<KvRuntimeRoot> firstOpenItem() {
  KvRuntimeControl control;
  KvTwayRecordSet set;
  control.getAllTaskwayObjects(set);
  while (std::unique_ptr<KvRuntimeRoot> item{set.getNext()}) {
    KvSnapShot* snapshot = item->getCurSnapShot();
    if (snapshot && snapshot->getState() == KvSnapShot::OPEN) return item;
  }
  return nullptr;
}

// Completes every work item of the store with the response. `tell` (when
// given) sees each item before its completion and answers what hears
// whether the completion went through. Answers the number that failed.
inline int completeItems(const char* response,
                         const std::function<std::function<void(bool)>(KvRuntimeRoot&)>& tell = {}) {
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
    std::function<void(bool)> said = tell ? tell(*item) : nullptr;
    bool done = control.completeTaskway(*item) != 0;
    if (said) said(done);
    failures += !done;
  }
  return failures;
}
