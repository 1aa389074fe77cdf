// Settings below HKEY_CLASSES_ROOT, one key per setting whose default value
// holds the text (numbers as decimal text). Every registry failure raises
// KvRegistryException with the mapped error code.
#pragma once

#include "afx/afx.h"

class KvRegData : public CObject {
 public:
  KvRegData();
  ~KvRegData() override;

  // Create the key when missing and set its default value.
  void createRegItem(const char* key, const char* text);
  virtual void setRegItem(const char* key, DWORD number);  // stored as "%ld"
  virtual void setRegItem(const char* key, const char* text);
  // The key's default value; raises when the key or the value is missing.
  void getRegItem(const char* key, CString& text);
  LONG getRegItem(const char* key);
  // The key can be opened; never raises.
  BOOL existRegItem(const char* key);
  // Direct sub-keys of the key; 0 for a key that does not exist.
  int getSubKeyCnt(const char* key);
  // Deletes the key's direct sub-keys, then the key; nothing when missing.
  void deleteKey(const char* key);
};
