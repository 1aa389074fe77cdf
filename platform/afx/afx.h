// The class library: objects and run-time classes, strings, exceptions, files,
// archives, collections, times, the module state and the application.
#pragma once

#include "afx/afxarch.h"
#include "afx/afxcoll.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "afx/afxmodule.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "afx/afxtime.h"
#include "afx/afxwin.h"
