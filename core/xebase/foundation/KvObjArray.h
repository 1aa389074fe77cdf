// The model's object array: the class library's pointer array that knows how
// to find, remove and delete its elements. It does not own its elements in
// the destructor; cleanAll deletes them.
#pragma once

#include "afx/afx.h"

class KvObjArray : public CObArray {
  DECLARE_SERIAL(KvObjArray)

 public:
  KvObjArray();
  // `size` null elements, growing by `growBy`.
  KvObjArray(int size, int growBy);
  ~KvObjArray() override;

  // Index of the first element equal to the pointer, -1 when absent.
  int getIndex(const CObject* object) const;
  BOOL find(const CObject* object) const { return getIndex(object) != -1; }
  BOOL indexIsValid(int index) const { return index >= 0 && index <= GetSize() - 1; }
  // Removes the first occurrence without deleting it.
  void remove(const CObject* object);
  // Deletes every non-null element and empties the array.
  void cleanAll();

  void Serialize(CArchive& ar) override;
};
