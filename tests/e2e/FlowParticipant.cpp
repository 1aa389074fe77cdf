// The workflow driver's participant: opening, completing and handing on the
// open work items of the store, and removing what the store keeps, as the
// in-box, the work item processor and the tracker do.
#include <cstdio>
#include <memory>

#include "CompleteItems.h"
#include "FlowDriver.h"
#include "xebase/attachments/KvAttachmentHistory.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"
#include "xebase/model/KvTwayRecordSet.h"

namespace {

using flow::text;

// Each open work item of the store, in turn.
template <class Work>
int eachOpenItem(KvRuntimeControl& control, Work work) {
  // The set hands out a new object per call and the loop owns it, so each item is freed before the
  // next is fetched. A null ends the loop.
  KvTwayRecordSet set;
  control.getAllTaskwayObjects(set);
  int failures = 0;
  while (std::unique_ptr<KvRuntimeRoot> item{set.getNext()}) {
    KvSnapShot* snapshot = item->getCurSnapShot();
    // Items without a current snapshot, or with one in another state, are passed over and do not
    // count as failures. A false from the work adds one to the count and the loop goes on, so one
    // bad item does not hold up the rest.
    if (snapshot && snapshot->getState() == KvSnapShot::OPEN) failures += !work(*item, *snapshot);
  }
  // The count is folded into an exit code: one failure or five both give 2, and a store with no
  // open items gives 0.
  return failures ? 2 : 0;
}

}  // namespace

int flow::open() {
  KvRuntimeControl control;
  return eachOpenItem(control, [&](KvRuntimeRoot& item, KvSnapShot&) {
    CString key;
    item.getKeyString(key);
    // The exception is caught here, inside the callback, so that a refused item counts as one
    // failure and the remaining items are still tried.
    try {
      std::unique_ptr<KvRuntimeRoot> opened(control.openTaskwayFromKey(static_cast<const char*>(key)));
      std::printf("  opened %s by its key: %s\n", flow::stepOf(item).c_str(),
                  opened ? "its mail is marked read" : "FAILED");
      return opened != nullptr;
    } catch (CException* e) {
      std::printf("  refused: %s\n", why(e).c_str());
      // MFC exceptions are caught by pointer and freed with Delete(), which has to come after the
      // reason is read from them.
      e->Delete();
      return false;
    }
  });
}

// Prints one line per attachment record: its label, then index, user name and state for each
// history entry. The callback answers true for every item, so the result is 0 even when nothing is
// printed.
int flow::history() {
  KvRuntimeControl control;
  return eachOpenItem(control, [&](KvRuntimeRoot&, KvSnapShot& snapshot) {
    KvObjArray& records = snapshot.getAttachments();
    for (int i = 0; i < records.GetSize(); ++i) {
      // The arrays hand back base pointers and the casts are unchecked, so this relies on the
      // arrays holding these record types.
      auto* record = static_cast<KvAttachmentRecord*>(records[i]);
      std::printf("  %s:", text(record->getLabel()));
      const KvAttachHistoryArray& history = record->getHistoryArray();
      for (int h = 0; h < history.GetSize(); ++h) {
        auto* entry = static_cast<KvAttachmentHistory*>(history.GetAt(h));
        std::printf(" %ld %s %ld;", static_cast<long>(entry->getHistoryIndex()), text(entry->getUserName()),
                    static_cast<long>(entry->getState()));
      }
      std::printf("\n");
    }
    return true;
  });
}

// completeItems gets a factory: it is called with an item and returns the function that reports
// how that item's routing ended.
int flow::complete(const char* response) {
  int failures = completeItems(response, [response](KvRuntimeRoot& item) {
    std::string step = stepOf(item);
    // The step name is copied into the report, so the report does not need the item itself. The
    // response is captured as a bare pointer and must stay valid until the last report has run.
    return std::function<void(bool)>([step, response](bool done) {
      std::printf("  completed %s with \"%s\": %s\n", step.c_str(), response,
                  done ? "routed on, the item leaves the store" : "routing FAILED, the item stays");
    });
  });
  return failures ? 2 : 0;
}

int flow::handoff(const char* address) {
  KvRuntimeControl control;
  return eachOpenItem(control, [&](KvRuntimeRoot& item, KvSnapShot&) {
    // The name is taken before the item is handed on, so the printed line describes the step as it
    // stood here.
    std::string step = stepOf(item);
    int sent = control.reassignTaskway(address, address, "over to you", item);
    std::printf("  handed %s on to %s: %s\n", step.c_str(), address, sent ? "every message went out" : "FAILED");
    return sent != 0;
  });
}

// The flag picks three things that must agree: which set is read, how an object is described and
// which remove call gets its key. Unlike the other commands, this one does not look at the
// snapshot's state, so items that are not open are removed too.
int flow::remove(bool statusObjects) {
  KvRuntimeControl control;
  KvTwayRecordSet set;
  if (statusObjects) control.getAllMonitorObjects(set);
  else control.getAllTaskwayObjects(set);
  int failures = 0;
  while (std::unique_ptr<KvRuntimeRoot> item{set.getNext()}) {
    CString key;
    item->getKeyString(key);
    std::string what = statusObjects ? "the status of \"" + std::string(text(item->getOrgStepProp()->getSubject())) + "\""
                                     : stepOf(*item);
    int removed = statusObjects ? control.removeMonitor(static_cast<const char*>(key))
                                : control.removeTaskway(static_cast<const char*>(key));
    std::printf("  removed %s: %s\n", what.c_str(), removed ? "done" : "FAILED");
    failures += !removed;
  }
  return failures ? 2 : 0;
}
