// Start-up of the shared library. Loading it registers its run-time classes
// and resources in the loading program's class-library state; a component
// with a class-library state of its own calls initModule from within it.
#pragma once

#include "afx/afx.h"

extern "C" void initModule(HINSTANCE instance);
