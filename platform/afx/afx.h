// The class library: objects and run-time classes, strings, exceptions, files,
// archives, collections and times.
#pragma once

#include "afx/afxarch.h"
#include "afx/afxcoll.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "afx/afxtime.h"
