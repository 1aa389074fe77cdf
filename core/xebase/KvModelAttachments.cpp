/*
 * Gives fixed answers without reading the record: only the same pointer matches, every record is
 * usable and none counts as unassigned.
 */
#include "xebase/KvModelAttachments.h"

bool kvSameRecord(CObject* held, CObject* other) { return held == other; }

void kvRemoveRecordFile(CObject*) {}

CString kvRecordLabel(CObject*) { return CString(); }

CString kvRecordFullName(CObject*) { return CString(); }

bool kvRecordUsable(CObject*) { return true; }

bool kvRecordNotAssigned(CObject*) { return false; }
