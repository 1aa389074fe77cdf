// The tests' names of the notifications the controls send ("itemchanged",
// "hd-itemclick", "selchanged", ...) and the item a notification speaks of
// (":3"), for logs of what a parent was told.
#pragma once

#include <string>

#include "comctl/commctrl.h"

std::string notificationName(UINT code);
// ":ITEM" for the notifications that name an item, else nothing.
std::string notificationItem(const NMHDR* h);
