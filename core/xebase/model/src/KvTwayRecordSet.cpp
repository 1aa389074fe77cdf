/*
 * Loads instances one by one from a list of files, skipping those that fail to load, until null
 * marks the end.
 */
#include "xebase/model/KvTwayRecordSet.h"

#include "xebase/model/KvRuntimeRoot.h"

KvTwayRecordSet::KvTwayRecordSet() = default;

void KvTwayRecordSet::reset() {
  m_position = 0;
  m_files.RemoveAll();
}

KvRuntimeRoot* KvTwayRecordSet::getNext() {
  while (m_position < m_files.GetSize()) {
    KvRuntimeRoot* instance = KvRuntimeRoot::loadFromFile(m_files[m_position++]);
    if (instance) return instance;
  }
  return nullptr;
}
