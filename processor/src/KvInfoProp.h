// The rows of the users of the steps before the current one: who answered
// what and when, who has not answered yet, and who took another route. The
// previous-users page and the PreviousResponses collection show the same
// rows in the same order.
#pragma once

#include <vector>

#include "afx/afx.h"

class KvStepData;

struct KvInfoProp {
  enum Kind { RESPONDED, NOT_YET_RESPONDED, OTHER_ROUTE };
  Kind kind = NOT_YET_RESPONDED;
  CString name;      // the user's display name
  CString comments;  // of the user's snapshot (empty without one)
  CString response;  // the chosen response (empty when none)
  CTime doneTime;    // when the user finished (responded rows)
};

// The rows for the step `current` of an instance: for each predecessor user
// step by ascending index, its responded rows (earliest first) go in front
// of everything gathered so far and its other rows after it.
std::vector<KvInfoProp> collectPreviousUsers(KvStepData* current);
