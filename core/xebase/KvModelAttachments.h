// How the workflow model treats the attachment records its snapshots hold.
#pragma once

#include "afx/afx.h"

// The two records stand for the same attachment.
bool kvSameRecord(CObject* held, CObject* other);
// Removes this desktop's copy of a file record's file.
void kvRemoveRecordFile(CObject* record);
// The record can be used (its file or document can be reached), and it
// has no file or document yet.
bool kvRecordUsable(CObject* record);
bool kvRecordNotAssigned(CObject* record);
// The record's label, and the full name of its file (or its URL).
CString kvRecordLabel(CObject* record);
CString kvRecordFullName(CObject* record);
