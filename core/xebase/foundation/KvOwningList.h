// A list that owns its elements and holds each of them once.
//
// Its archive form is the object-array form, in which a second occurrence of
// an element becomes a reference back to the first; the readers of owning
// lists refuse such references (an element read twice would be deleted
// twice). So the list refuses to take an element it holds already, and its
// writer refuses to write a list that holds one twice rather than produce a
// file nobody can read back.
#pragma once

#include "afx/afx.h"

// Raises the archive's generic exception when a (non-null) element occurs
// twice in the array.
void kvCheckDistinctElements(const CObArray& array);

template <class Array>
class KvOwningList : public Array {
 public:
  // The element is held (null is never "held").
  bool holds(const CObject* element) const {
    if (!element) return false;
    for (int i = 0; i < this->GetSize(); ++i)
      if (this->GetAt(i) == element) return true;
    return false;
  }
  // Appends; -1 (and nothing changes) for an element held already.
  int Add(CObject* element) { return holds(element) ? -1 : Array::Add(element); }
  // Inserts one element; false for an element held already.
  bool InsertAt(int index, CObject* element) {
    if (holds(element)) return false;
    Array::InsertAt(index, element);
    return true;
  }
  // Replaces the element at the index; false for an element held elsewhere.
  bool SetAt(int index, CObject* element) {
    if (element != this->GetAt(index) && holds(element)) return false;
    Array::SetAt(index, element);
    return true;
  }
  // Appends the elements of `other` not held yet (each once); answers how
  // many were taken.
  int Append(const CObArray& other) {
    int taken = 0;
    for (int i = 0; i < other.GetSize(); ++i)
      if (Add(other.GetAt(i)) >= 0) ++taken;
    return taken;
  }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) kvCheckDistinctElements(*this);
    Array::Serialize(ar);
  }
};
