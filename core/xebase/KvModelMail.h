// What the workflow model asks of the mail system: whether mail runs, who
// the current user is, and which names it knows.
#pragma once

#include "afx/afx.h"

class KvEMailUserInfo;

// Whether mail runs; with `ask` the user is asked to start it. When it does
// not, `messageId` is the string that says why.
bool kvMailRunning(BOOL ask, UINT& messageId);
// The current mail user, when mail runs (with `ask`, the user is asked to
// start it and its messages are shown) and the mail system names the user.
// Otherwise false, with the reason in `code` when given (the string of a
// mail system that does not run, or the mail system's result).
bool kvMailCurrentUser(KvEMailUserInfo& user, LONG* code = nullptr, BOOL ask = TRUE);
// Validates the names with their addresses in one call: a non-zero flag per
// name the mail system does not know. Answers the mail system's code.
LONG kvMailValidateNames(const CStringArray& names, const CStringArray& addresses,
                         CDWordArray& flags);
