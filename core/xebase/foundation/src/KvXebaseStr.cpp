/*
 * Loads, appends and compares string resources by id, treating an id that cannot be loaded as
 * empty text; the pointer form's result is the caller's to delete.
 */
#include "xebase/foundation/KvXebaseStr.h"

CString* KvXebaseStr::getString(UINT id) {
  CString* text = new CString;
  getString(*text, id);
  return text;
}

void KvXebaseStr::getString(CString& text, UINT id) {
  text.Empty();
  if (!text.LoadString(id)) text.Empty();
}

void KvXebaseStr::concatString(CString& text, UINT id) {
  CString more;
  getString(more, id);
  text += more;
}

BOOL KvXebaseStr::isStrEqual(const CString& text, UINT id) {
  CString other;
  getString(other, id);
  return text == other;
}
