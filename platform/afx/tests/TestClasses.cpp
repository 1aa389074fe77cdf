/*
 * Stores the fields of the test classes and reads them back in the same order. TestVersioned asks
 * the archive for the stored schema before it reads, because that decides whether a second field
 * follows.
 */
#include "TestClasses.h"

IMPLEMENT_SERIAL(TestNode, CObject, 1)
IMPLEMENT_SERIAL(TestDerivedNode, TestNode, 1)
IMPLEMENT_SERIAL(TestOther, CObject, 0)
IMPLEMENT_SERIAL(TestVersioned, CObject, VERSIONABLE_SCHEMA | 2)

int TestNode::s_nCreated = 0;
int TestOther::s_nCreated = 0;

void TestNode::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_value << m_pNext;
  } else {
    ar >> m_value >> m_pNext;
  }
}

void TestOther::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_text;
  } else {
    ar >> m_text;
  }
}

void TestVersioned::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_a << m_b;
    return;
  }
  m_loadedSchema = ar.GetObjectSchema();
  ar >> m_a;
  // A schema 1 record ends after m_a, so m_b keeps its initial -1.
  if (m_loadedSchema >= 2) ar >> m_b;
}
