// A library with one serial class, loaded and unloaded by the class-table test.
#include "afx/afx.h"

class TestPluginObject : public CObject {
  DECLARE_SERIAL(TestPluginObject)
};

IMPLEMENT_SERIAL(TestPluginObject, CObject, 0)
