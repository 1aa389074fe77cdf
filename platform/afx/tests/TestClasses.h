// Serial classes for the archive tests.
#pragma once

#include "afx/afx.h"

// A node with a value and a non-owning link to another node.
class TestNode : public CObject {
  DECLARE_SERIAL(TestNode)
 public:
  TestNode() { ++s_nCreated; }
  explicit TestNode(int value) : m_value(value) { ++s_nCreated; }
  void Serialize(CArchive& ar) override;

  int m_value = 0;
  TestNode* m_pNext = nullptr;
  static int s_nCreated;
};

class TestDerivedNode : public TestNode {
  DECLARE_SERIAL(TestDerivedNode)
 public:
  TestDerivedNode() = default;
};

// Unrelated to TestNode.
class TestOther : public CObject {
  DECLARE_SERIAL(TestOther)
 public:
  TestOther() { ++s_nCreated; }
  void Serialize(CArchive& ar) override;
  CString m_text;
  static int s_nCreated;
};

// Accepts stored schemas 1 and 2 (the second adds a field).
class TestVersioned : public CObject {
  DECLARE_SERIAL(TestVersioned)
 public:
  void Serialize(CArchive& ar) override;
  UINT m_loadedSchema = 0;
  int m_a = 0;
  int m_b = -1;
};
