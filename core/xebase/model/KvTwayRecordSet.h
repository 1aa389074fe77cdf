// Walks the instance files of the current user, one loaded instance at a
// time. The repository fills the list of paths.
#pragma once

#include "afx/afx.h"

class KvRuntimeRoot;

class KvTwayRecordSet {
 public:
  KvTwayRecordSet();

  int getCount() const { return m_files.GetSize(); }
  CStringArray& getTwayFiles() { return m_files; }
  // Back to the start, the list emptied.
  void reset();
  // The next path that loads, as an instance (the caller deletes it);
  // paths that do not load are passed over; null after the last one.
  KvRuntimeRoot* getNext();

 private:
  CStringArray m_files;
  LONG m_position = 0;
};
