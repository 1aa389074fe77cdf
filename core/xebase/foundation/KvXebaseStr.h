// Texts by string id. The library has no string table of its own: every id is
// looked up in the running program's resources (its language library first,
// then the other modules of its library chain).
#pragma once

#include "afx/afx.h"

class KvXebaseStr {
 public:
  // A new string holding the text (empty when the id has no text); the caller
  // owns and deletes it.
  static CString* getString(UINT id);
  static void getString(CString& text, UINT id);
  static void concatString(CString& text, UINT id);
  // The text equals the text of the id exactly (case-sensitive).
  static BOOL isStrEqual(const CString& text, UINT id);

 private:
  KvXebaseStr() {}
  ~KvXebaseStr() {}
};
