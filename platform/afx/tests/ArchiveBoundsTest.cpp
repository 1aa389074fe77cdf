// Malformed and truncated archives raise the archive exception with the
// right cause and never crash, over-allocate or create unrequested classes.
#include <gtest/gtest.h>
#include <pthread.h>

#include <memory>

#include "ArchiveTest.h"
#include "TestClasses.h"

using namespace afxtest;

namespace {

// Builds archive bytes by hand, loads them and compares the cause of the exception raised. Word,
// Dword and NewClass write the little-endian pieces of a record, and LoadObjectCause runs one read
// and returns its cause. Indices count up from 1 as classes and objects appear, so the first class
// is 1 and its first object 2; a word with the top bit set refers to a class, one without it to an
// object, and 0 is null. The later tests cut a valid archive short, claim sizes the data cannot
// hold, and nest objects too deep.
Bytes Word(WORD w) { return {static_cast<BYTE>(w), static_cast<BYTE>(w >> 8)}; }
Bytes Dword(DWORD v) { return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)}; }
// A new class is the tag 0xFFFF, the schema, the name's length and the name: NewClass("TestNode",
// 1) gives FF FF 01 00 08 00 and then eight letters, 14 bytes in all.
Bytes NewClass(const char* name, WORD schema) { return Concat({Word(0xFFFF), Word(schema), Word(static_cast<WORD>(strlen(name))), Text(name)}); }

int LoadObjectCause(const Bytes& bytes, const CRuntimeClass* pRequested) {
  return ArchiveCause([&] {
    Load(bytes, [&](CArchive& ar) {
      CObject* p = ar.ReadObject(pRequested);
      // Reached only if the load succeeds; the cause then shows that nothing was thrown.
      delete p;
    });
  });
}

TEST(ArchiveBounds, MalformedObjectRecords) {
  struct BadCase {
    const char* name;
    Bytes bytes;
    int cause;
  };
  // A TestNode record holds a dword value and then its next object. In "object index that names a
  // class" the value is 1 and the next object is index 1, which is the class; 0x8002 in the case
  // after it asks for class 2, which is the node itself.
  const BadCase cases[] = {
      {"empty archive", {}, CArchiveException::endOfFile},
      {"object index beyond those loaded", Word(5), CArchiveException::badIndex},
      {"big object index beyond those loaded", Concat({Word(0x7FFF), Dword(0x12345)}), CArchiveException::badIndex},
      {"class index 0", Word(0x8000), CArchiveException::badIndex},
      {"class index beyond those loaded", Word(0x8003), CArchiveException::badIndex},
      {"object index that names a class",
       Concat({NewClass("TestNode", 1), Dword(1), Word(1)}), CArchiveException::badIndex},
      {"class index that names an object",
       Concat({NewClass("TestNode", 1), Dword(1), Word(0x8002)}), CArchiveException::badIndex},
      {"unknown class name", NewClass("NoSuchClass", 1), CArchiveException::badClass},
      {"class without an archive form", NewClass("CPtrArray", 0xFFFF), CArchiveException::badClass},
      {"class name too long", NewClass(std::string(300, 'x').c_str(), 1), CArchiveException::badClass},
      {"wrong schema", NewClass("TestNode", 2), CArchiveException::badSchema},
      {"unrelated class", Concat({NewClass("TestOther", 0), Text("\x01x")}), CArchiveException::badClass},
      {"base class where a derived one is requested", Concat({NewClass("TestNode", 1), Dword(1), Word(0)}),
       CArchiveException::badClass},
      {"truncated class name", Concat({Word(0xFFFF), Word(1), Word(8), Text("Test")}), CArchiveException::endOfFile},
      {"truncated fields", Concat({NewClass("TestNode", 1), Word(1)}), CArchiveException::endOfFile},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CRuntimeClass* pRequested = RUNTIME_CLASS(TestNode);
    // The bytes of this case are a valid TestNode, so it fails only because a derived class is
    // asked for.
    if (strcmp(c.name, "base class where a derived one is requested") == 0) pRequested = RUNTIME_CLASS(TestDerivedNode);
    EXPECT_EQ(LoadObjectCause(c.bytes, pRequested), c.cause);
  }
}

// The class is checked before anything is created.
TEST(ArchiveBounds, UnrequestedClassIsNeverCreated) {
  // The counter is static and other tests may have raised it, so only the difference counts.
  int before = TestOther::s_nCreated;
  Bytes bytes = Concat({NewClass("TestOther", 0), Text("\x01x")});
  EXPECT_EQ(LoadObjectCause(bytes, RUNTIME_CLASS(TestNode)), CArchiveException::badClass);
  EXPECT_EQ(TestOther::s_nCreated, before);
}

// A back-reference to an object of the wrong class is a bad class too.
TEST(ArchiveBounds, BackReferenceOfAnotherClass) {
  // The class takes index 1 and the object 2, so Word(2) refers back to the TestOther. Its text is
  // a length byte and one letter.
  Bytes bytes = Concat({NewClass("TestOther", 0), Text("\x01x"), Word(2)});
  EXPECT_EQ(ArchiveCause([&] {
              Load(bytes, [](CArchive& ar) {
                // A null class accepts any object; the unique_ptr frees this one when the second
                // read throws.
                std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
                ar.ReadObject(RUNTIME_CLASS(TestNode));
              });
            }),
            CArchiveException::badClass);
}

// Every prefix of a valid archive is a clean end-of-file.
TEST(ArchiveBounds, EveryTruncationIsEndOfFile) {
  TestNode a(1), b(2);
  // b is reached first through a and then again as an array element, so the archive also holds a
  // back-reference.
  a.m_pNext = &b;
  CObArray array;
  array.Add(&a);
  array.Add(&b);
  CStringArray strings;
  strings.Add("alpha");
  // 300 characters do not fit a one-byte length, and the count of 70000 below does not fit a word,
  // so the longer forms of both are cut as well.
  strings.Add(CString('b', 300));
  Bytes bytes = Store([&](CArchive& ar) {
    ar << &array << &strings;
    ar.WriteCount(70000);
  });
  // Stops one byte short of the whole archive, which would load without an exception.
  for (size_t n = 0; n < bytes.size(); ++n) {
    CMemFile file(bytes.data(), static_cast<UINT>(n));
    CArchive ar(&file, CArchive::load);
    int cause = ArchiveCause([&] {
      ar.ReadObject(RUNTIME_CLASS(CObArray));
      ar.ReadObject(RUNTIME_CLASS(CStringArray));
      ar.ReadCount();
    });
    ASSERT_EQ(cause, CArchiveException::endOfFile) << "prefix of " << n << " bytes";
    // The objects read before the end are handed back for freeing; none of
    // them owns another.
    CObArray loaded;
    ar.GetLoadedObjects(loaded);
    for (int i = 0; i < loaded.GetSize(); ++i) delete loaded[i];
    ar.Abort();
    file.Detach();
  }
}

// Lengths and counts larger than the data are refused before allocating.
TEST(ArchiveBounds, HugeLengthsAndCounts) {
  struct HugeCase {
    const char* name;
    Bytes bytes;
    std::function<void(CArchive&)> read;
  };
  auto readString = [](CArchive& ar) {
    CString s;
    ar >> s;
  };
  auto readObject = [](CArchive& ar) { delete ar.ReadObject(nullptr); };
  // Each size is far beyond the bytes that follow: the dword array claims 1000 elements, 4000
  // bytes, and has 4. A 0xFFFF count is followed by the real one as a dword, while 0xFFFE, 65534,
  // is still a plain count.
  const HugeCase cases[] = {
      {"string of 4 GB", Concat({{0xFF}, Word(0xFFFF), Dword(0xFFFFFFFF), Text("abc")}), readString},
      {"string of 60000 bytes", Concat({{0xFF}, Word(60000), Text("abc")}), readString},
      {"wide string of 2^31 characters", Concat({{0xFF}, Word(0xFFFE), {0xFF}, Word(0xFFFF), Dword(0x80000000)}),
       readString},
      {"object array of 2^32-1 elements", Concat({NewClass("CObArray", 0), Word(0xFFFF), Dword(0xFFFFFFFF)}),
       readObject},
      {"dword array of 1000 elements", Concat({NewClass("CDWordArray", 0), Word(1000), Dword(1)}), readObject},
      {"string list of 2^31 elements", Concat({NewClass("CStringList", 0), Word(0xFFFF), Dword(0x80000000)}),
       readObject},
      {"string map of 65534 entries", Concat({NewClass("CMapStringToString", 0), Word(0xFFFE), Text("\x01k\x01v")}),
       readObject},
  };
  for (const HugeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ArchiveCause([&] { Load(c.bytes, c.read); }), CArchiveException::endOfFile);
  }
}

// Object records nested deeper than the archive allows raise an archive
// exception instead of exhausting the stack; the half-read objects are freed.
TEST(ArchiveBounds, NestingLimit) {
  const int depth = CArchive::nMaxObjectDepth + 10;
  Bytes bytes = Concat({NewClass("TestNode", 1), Dword(0)});
  // Each node is read as the next object of the one before, so every link adds one level of
  // nesting. 0x8001 reuses the class stored as index 1.
  for (int i = 1; i < depth; ++i) bytes = Concat({bytes, Word(0x8001), Dword(static_cast<DWORD>(i))});
  bytes = Concat({bytes, Word(0)});
  int before = TestNode::s_nCreated;
  EXPECT_EQ(LoadObjectCause(bytes, RUNTIME_CLASS(TestNode)), CArchiveException::generic);
  // Exactly the limit is created: the object one level deeper is refused before it is made.
  EXPECT_EQ(TestNode::s_nCreated - before, CArchive::nMaxObjectDepth);

  // Within the limit the same chain loads.
  Bytes ok = Concat({NewClass("TestNode", 1), Dword(0)});
  for (int i = 1; i < 100; ++i) ok = Concat({ok, Word(0x8001), Dword(static_cast<DWORD>(i))});
  ok = Concat({ok, Word(0)});
  Load(ok, [](CArchive& ar) {
    TestNode* p;
    ar >> p;
    int n = 0;
    while (p != nullptr) {
      // Taken before the delete, as a node does not free the one after it.
      TestNode* next = p->m_pNext;
      delete p;
      p = next;
      ++n;
    }
    EXPECT_EQ(n, 100);
  });
}

// A nesting the depth limit allows still stops, cleanly, when the thread's
// stack runs low.
TEST(ArchiveBounds, NestingStopsBeforeTheStackRunsOut) {
  Bytes bytes = Concat({NewClass("TestNode", 1), Dword(0)});
  // One node fewer than the limit, so the depth check cannot be what raises the exception.
  for (int i = 1; i < CArchive::nMaxObjectDepth - 1; ++i)
    bytes = Concat({bytes, Word(0x8001), Dword(static_cast<DWORD>(i))});
  bytes = Concat({bytes, Word(0)});
  struct Run {
    const Bytes* bytes;
    // Stays -1 if the thread stores no result, which fails the check at the end.
    int cause = -1;
  } run{&bytes};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // Leaves about 256 KB to use above the reserve, too little for this chain.
  pthread_attr_setstacksize(&attr, CArchive::nStackReserve + 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr,
                           [](void* arg) -> void* {
                             auto* r = static_cast<Run*>(arg);
                             r->cause = LoadObjectCause(*r->bytes, RUNTIME_CLASS(TestNode));
                             return nullptr;
                           },
                           &run),
            0);
  // run lives on this stack and the thread writes to it, so the thread must end before cause is
  // read.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(run.cause, CArchiveException::generic);
}

}  // namespace
