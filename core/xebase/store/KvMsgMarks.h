// The mailbox side of opening and finishing an item: the messages recorded
// for its key in KEY2MID.DB are marked read (when it is opened by key) or
// completed (when its step is completed or handed on). The mail calls run
// only once KEY2MID.DB is saved and its lock released; their results are
// not examined.
#pragma once

#include "afx/afx.h"

void kvMarkMsgAsRead(const char* key);
void kvMarkMsgAsComplete(const char* key);
