// Automation dates (days since 30 December 1899, the time of day as the
// fraction) and the texts the post office keeps dates in.
#pragma once

#include <ctime>
#include <string>

#include "ole/oleauto.h"

namespace vlm::qp {

struct DateParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

DATE dateFromParts(const DateParts& p);
DateParts partsFromDate(DATE date);
// A moment as local time.
DATE dateFromTime(time_t t);

// A task's due date as the message header keeps it: "YYYY-MM-DD HH:MM:SS"
// ("YYYY-MM-DD" alone is read as midnight). False for another text.
std::string dueText(const DateParts& p);
bool partsFromDueText(const std::string& text, DateParts& p);

}  // namespace vlm::qp
