// Object records: new class, class back-reference, object back-reference,
// null, the big-index forms, cycles, schemas and the class table.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

#include "ArchiveTest.h"
#include "TestClasses.h"
#include "testsupport/tempdesktop.h"

using namespace afxtest;

namespace {

// Pins down the bytes CArchive writes for object and class records, the objects it rebuilds from
// them, and the runtime class table. Expected bytes come from small helpers; Store runs a lambda
// on a storing archive and Load hands bytes to a loading one. Classes and objects draw their
// indices from one sequence that starts at 1, so an expected back-reference depends on what was
// stored before it. Loaded objects belong to the test, which gives each distinct one a single
// owner.
Bytes NewClassRecord(const char* name, WORD schema) {
  // The length is a WORD whose high byte is fixed at 0, so names must stay under 256 characters;
  // no terminator follows. "TestNode" with schema 1 gives FF FF 01 00 08 00 and then the eight
  // letters.
  Bytes b = {0xFF, 0xFF, static_cast<BYTE>(schema), static_cast<BYTE>(schema >> 8),
             static_cast<BYTE>(strlen(name)), 0};
  return Concat({b, Text(name)});
}

Bytes Int(int v) { return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)}; }
Bytes Word(WORD w) { return {static_cast<BYTE>(w), static_cast<BYTE>(w >> 8)}; }

TEST(ArchiveObjects, RecordsWithSmallIndices) {
  TestNode a(5), b(6);
  Bytes bytes = Store([&](CArchive& ar) { ar << &a << &b << &a << static_cast<CObject*>(nullptr); });
  // a: new class (index 1), object 2; b: class back-reference, object 3;
  // a again: object back-reference; then null.
  Bytes expected = Concat({NewClassRecord("TestNode", 1), Int(5), Word(0), Word(0x8001), Int(6), Word(0),
                           Word(2), Word(0)});
  // Each node writes its value and then m_pNext as an object record, which is why a Word(0)
  // follows each Int. 0x8001 is the class bit 0x8000 plus class index 1, and Word(2) is the index
  // a received.
  EXPECT_EQ(bytes, expected);

  Load(bytes, [](CArchive& ar) {
    TestNode *pa, *pb, *pa2, *pNull;
    ar >> pa >> pb >> pa2 >> pNull;
    std::unique_ptr<TestNode> ownA(pa), ownB(pb);
    EXPECT_EQ(pa->m_value, 5);
    EXPECT_EQ(pb->m_value, 6);
    EXPECT_EQ(pa2, pa);
    EXPECT_EQ(pNull, nullptr);
  });
}

TEST(ArchiveObjects, CyclesAreStoredOnce) {
  TestNode a(1), b(2);
  a.m_pNext = &b;
  b.m_pNext = &a;
  Bytes bytes = Store([&](CArchive& ar) { ar << &a; });
  // a has index 2 before its own contents are complete, so the link from b finds it and ends the
  // recursion with Word(2).
  EXPECT_EQ(bytes, Concat({NewClassRecord("TestNode", 1), Int(1), Word(0x8001), Int(2), Word(2)}));
  Load(bytes, [](CArchive& ar) {
    TestNode* pa;
    ar >> pa;
    std::unique_ptr<TestNode> ownA(pa), ownB(pa->m_pNext);
    EXPECT_EQ(pa->m_pNext->m_value, 2);
    EXPECT_EQ(pa->m_pNext->m_pNext, pa);
  });
}

// Indices at and past 0x7FFF take the WORD 0x7FFF + DWORD forms; the class
// bit then moves to 0x80000000.
TEST(ArchiveObjects, BigIndexForms) {
  struct BigCase {
    DWORD mapped;  // indices used before the first record
    Bytes expected;
  };
  // After `mapped` used indices the class takes mapped + 1, a takes mapped + 2 and b takes mapped
  // + 3. A class index of 0x7FFF can't use the short form, since 0x8000 | 0x7FFF is 0xFFFF, the
  // new-class tag.
  const BigCase cases[] = {
      // class 0x7FFD, object 0x7FFE: both back-references still small
      {0x7FFC, Concat({NewClassRecord("TestNode", 1), Int(1), Word(0), Word(0x8000 | 0x7FFD), Int(2), Word(0),
                       Word(0x7FFE)})},
      // class 0x7FFE (small), object 0x7FFF (big)
      {0x7FFD, Concat({NewClassRecord("TestNode", 1), Int(1), Word(0), Word(0xFFFE), Int(2), Word(0), Word(0x7FFF),
                       Int(0x7FFF)})},
      // class 0x7FFF, object 0x8000: both big
      {0x7FFE, Concat({NewClassRecord("TestNode", 1), Int(1), Word(0), Word(0x7FFF), Int(static_cast<int>(0x80007FFF)),
                       Int(2), Word(0), Word(0x7FFF), Int(0x8000)})},
  };
  // Serves only as a source of distinct addresses for MapObject, so it must hold at least the
  // largest `mapped`, 0x7FFE.
  std::vector<char> fake(0x8000);
  for (const BigCase& c : cases) {
    SCOPED_TRACE(c.mapped);
    TestNode a(1), b(2);
    Bytes bytes = Store([&](CArchive& ar) {
      for (DWORD i = 0; i < c.mapped; ++i) ar.MapObject(reinterpret_cast<const CObject*>(&fake[i]));
      ar << &a << &b << &a;
    });
    EXPECT_EQ(bytes, c.expected);
    Load(bytes, [&](CArchive& ar) {
      // The loading side must use up the same number of indices, or the back-references in the
      // bytes would point at other entries; null is enough as a filler.
      for (DWORD i = 0; i < c.mapped; ++i) ar.MapObject(nullptr);
      TestNode *pa, *pb, *pa2;
      ar >> pa >> pb >> pa2;
      std::unique_ptr<TestNode> ownA(pa), ownB(pb);
      EXPECT_EQ(pa->m_value, 1);
      EXPECT_EQ(pb->m_value, 2);
      EXPECT_EQ(pa2, pa);
    });
  }
}

TEST(ArchiveObjects, DerivedObjectsLoadAsTheirOwnClass) {
  TestDerivedNode d;
  d.m_value = 9;
  Bytes bytes = Store([&](CArchive& ar) { ar << &d; });
  Load(bytes, [](CArchive& ar) {
    TestNode* p;
    ar >> p;
    std::unique_ptr<TestNode> own(p);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(TestDerivedNode)));
    EXPECT_EQ(p->m_value, 9);
  });
}

TEST(ArchiveObjects, VersionableSchemaReachesSerialize) {
  // A record in the form of schema 1, with a single value; the current schema 2 stores both m_a
  // and m_b.
  Bytes schema1 = Concat({NewClassRecord("TestVersioned", 1), Int(4)});
  Load(schema1, [](CArchive& ar) {
    std::unique_ptr<CObject> p(ar.ReadObject(RUNTIME_CLASS(TestVersioned)));
    auto* v = static_cast<TestVersioned*>(p.get());
    EXPECT_EQ(v->m_loadedSchema, 1u);
    EXPECT_EQ(v->m_a, 4);
    EXPECT_EQ(v->m_b, -1);
  });
  TestVersioned current;
  current.m_a = 1;
  current.m_b = 2;
  Bytes stored = Store([&](CArchive& ar) { ar << &current; });
  EXPECT_EQ(stored, Concat({NewClassRecord("TestVersioned", 2), Int(1), Int(2)}));
}

TEST(ArchiveObjects, SerializeClassAndReadClass) {
  Bytes bytes = Store([](CArchive& ar) {
    ar.SerializeClass(RUNTIME_CLASS(TestNode));
    ar.WriteClass(RUNTIME_CLASS(TestNode));
  });
  EXPECT_EQ(bytes, Concat({NewClassRecord("TestNode", 1), Word(0x8001)}));
  Load(bytes, [](CArchive& ar) {
    UINT schema = 0;
    // A class derived from the requested one is accepted, and the result is the class found in the
    // bytes, here TestNode for a CObject request.
    EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CObject), &schema), RUNTIME_CLASS(TestNode));
    EXPECT_EQ(schema, 1u);
    EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(TestNode)), RUNTIME_CLASS(TestNode));
  });
}

TEST(RuntimeClasses, DerivationAndCreation) {
  EXPECT_TRUE(RUNTIME_CLASS(TestDerivedNode)->IsDerivedFrom(RUNTIME_CLASS(TestNode)));
  EXPECT_TRUE(RUNTIME_CLASS(TestDerivedNode)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(RUNTIME_CLASS(TestNode)->IsDerivedFrom(RUNTIME_CLASS(TestDerivedNode)));
  EXPECT_STREQ(RUNTIME_CLASS(CObArray)->m_lpszClassName, "CObArray");

  std::unique_ptr<CObject> p(RUNTIME_CLASS(TestDerivedNode)->CreateObject());
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(TestNode)));
  EXPECT_TRUE(p->IsSerializable());
  EXPECT_EQ(RUNTIME_CLASS(CFileException)->CreateObject(), nullptr);  // not dynamic
}

TEST(RuntimeClasses, FoundByNameAcrossLibraries) {
  EXPECT_EQ(CRuntimeClass::FromName("TestNode"), RUNTIME_CLASS(TestNode));      // this program
  EXPECT_EQ(CRuntimeClass::FromName("CStringList"), RUNTIME_CLASS(CStringList));  // vlmafx.so
  EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
}

// A library's classes are registered while it is loaded and leave the table
// when it unloads.
TEST(RuntimeClasses, RegistrationFollowsLibraryLifetime) {
  ASSERT_EQ(CRuntimeClass::FromName("TestPluginObject"), nullptr);
  void* h = dlopen(vlm::test::buildPath("tests/afx_test_plugin.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  CRuntimeClass* pClass = CRuntimeClass::FromName("TestPluginObject");
  ASSERT_NE(pClass, nullptr);
  CObject* pOb = pClass->CreateObject();
  EXPECT_TRUE(pOb->IsKindOf(RUNTIME_CLASS(CObject)));
  // Must precede dlclose: the object's destructor and virtual table live in the library. pClass is
  // likewise unusable once the library is unloaded.
  delete pOb;
  dlclose(h);
  EXPECT_EQ(CRuntimeClass::FromName("TestPluginObject"), nullptr);
}

}  // namespace
