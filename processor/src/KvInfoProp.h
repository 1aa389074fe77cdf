// The rows of the users of the steps before the current one: who answered
// what and when, who has not answered yet, who took another route, and, for
// an orphaned instance, whose answer is not known. The
// previous-users page and the PreviousResponses collection show the same
// rows in the same order.
#pragma once

#include <vector>

#include "afx/afx.h"

class KvStepData;

struct KvInfoProp {
  // ORPHANED: not answered here, and the instance (an orphan) cannot tell.
  enum Kind { RESPONDED, NOT_YET_RESPONDED, OTHER_ROUTE, ORPHANED };
  Kind kind = NOT_YET_RESPONDED;
  CString name;      // the user's display name
  CString comments;  // of the user's snapshot (empty without one)
  CString response;  // the chosen response (empty when none)
  CTime doneTime;    // when the user finished (responded rows)

  // The state column: the done time, or the text of the kind.
  CString getStateText() const;
  // What the page shows below the list for the row.
  CString getDetailText() const;
  // Answered rows (responded, or another route taken) carry the answered
  // picture in the list.
  BOOL isAnswered() const { return kind == RESPONDED || kind == OTHER_ROUTE; }
};

// The rows for the step `current` of an instance: for each predecessor user
// step by ascending index, its responded rows (earliest first) go in front
// of everything gathered so far and its other rows after it. A user of a
// finished step without routing information has not yet responded, or, in
// an orphaned instance (`orphan`), is of unknown state.
std::vector<KvInfoProp> collectPreviousUsers(KvStepData* current, BOOL orphan = FALSE);
