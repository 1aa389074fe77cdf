// The memory of what an archive loads: the loaded objects and strings keep
// it after the archive is gone, may be changed, moved and freed in any order
// and on any thread, and once all of them are freed it goes back.
#include <gtest/gtest.h>
#include <malloc.h>

#include <memory>
#include <thread>
#include <vector>

#include "ArchiveTest.h"
#include "TestClasses.h"

using namespace afxtest;

namespace {

constexpr int kObjects = 2000;

// kObjects pairs of a node and a text, the nodes chained.
Bytes StoredGraph() {
  CObArray items;
  TestNode* previous = nullptr;
  for (int i = 0; i < kObjects; ++i) {
    auto* node = new TestNode(i);
    node->m_pNext = previous;
    previous = node;
    auto* other = new TestOther;
    other->m_text.Format("text number %d, long enough to be a string of its own", i);
    items.Add(node);
    items.Add(other);
  }
  Bytes bytes = Store([&](CArchive& ar) { ar << &items; });
  for (int i = 0; i < items.GetSize(); ++i) delete items[i];
  return bytes;
}

// The objects of the graph, loaded; the archive and its file are gone.
std::vector<CObject*> LoadGraph(const Bytes& bytes) {
  std::vector<CObject*> objects;
  Load(bytes, [&](CArchive& ar) {
    std::unique_ptr<CObArray> items(static_cast<CObArray*>(ar.ReadObject(RUNTIME_CLASS(CObArray))));
    for (int i = 0; i < items->GetSize(); ++i) objects.push_back(items->GetAt(i));
  });
  return objects;
}

CString Expected(int i) {
  CString text;
  text.Format("text number %d, long enough to be a string of its own", i);
  return text;
}

TEST(ArchiveMemory, LoadedObjectsOutliveTheArchiveAndAreFreedAnywhere) {
  std::vector<CObject*> objects = LoadGraph(StoredGraph());
  ASSERT_EQ(objects.size(), 2u * kObjects);
  CString kept;
  for (int i = 0; i < kObjects; ++i) {
    auto* node = static_cast<TestNode*>(objects[2 * i]);
    auto* other = static_cast<TestOther*>(objects[2 * i + 1]);
    ASSERT_EQ(node->m_value, i);
    ASSERT_EQ(node->m_pNext, i == 0 ? nullptr : objects[2 * (i - 1)]);
    ASSERT_EQ(other->m_text, Expected(i));
    // A loaded string changed in place, grown, or handed to another string.
    if (i % 3 == 0) other->m_text.MakeUpper();
    if (i % 3 == 1) other->m_text += " and more";
    if (i == 7) kept = std::move(other->m_text);
  }
  // Half freed on another thread, half here, in another order.
  std::thread elsewhere([&] {
    for (int i = 0; i < kObjects; i += 2) delete objects[2 * i + 1];
  });
  for (int i = kObjects - 1; i >= 0; --i) delete objects[2 * i];
  elsewhere.join();
  for (int i = 1; i < kObjects; i += 2) {
    auto* other = static_cast<TestOther*>(objects[2 * i + 1]);
    CString text = Expected(i);
    if (i % 3 == 0) text.MakeUpper();
    if (i % 3 == 1) text += " and more";
    if (i == 7) text.Empty();
    EXPECT_EQ(other->m_text, text);
    delete other;
  }
  EXPECT_EQ(kept, Expected(7) + " and more") << "a string moved out of a freed object";
}

// Loading and freeing a graph again and again, on this thread and on
// others, and abandoning a load half-way: the memory in use does not grow.
TEST(ArchiveMemory, MemoryOfALoadGoesBackWhenItsObjectsAreFreed) {
  Bytes bytes = StoredGraph();
  Bytes truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
  auto round = [&](int n) {
    std::vector<CObject*> objects = LoadGraph(bytes);
    auto freeAll = [&] {
      for (CObject* o : objects) delete o;
    };
    if (n % 2) {
      std::thread(freeAll).join();
    } else {
      freeAll();
    }
    // A load that fails: what it made is freed as its caller frees it.
    Load(truncated, [&](CArchive& ar) {
      EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(RUNTIME_CLASS(CObArray)); }), CArchiveException::endOfFile);
      CObArray made;
      ar.GetLoadedObjects(made);
      EXPECT_GT(made.GetSize(), kObjects / 2);
      for (int i = 0; i < made.GetSize(); ++i) delete made[i];
    });
  };
  round(0);
  round(1);
  size_t before = mallinfo2().uordblks;
  for (int n = 0; n < 20; ++n) round(n);
  size_t after = mallinfo2().uordblks;
  // One load holds far more than this; twenty that were never given back
  // would hold twenty times as much.
  EXPECT_LT(after, before + 256 * 1024) << "in use before " << before << ", after " << after;
}

// Objects are made and freed as the language has it, whatever form of new.
TEST(ArchiveMemory, EveryFormOfNew) {
  std::unique_ptr<TestNode> plain(new TestNode(1));
  std::unique_ptr<TestNode> nothrow(new (std::nothrow) TestNode(2));
  ASSERT_NE(nothrow, nullptr);
  alignas(TestNode) unsigned char room[sizeof(TestNode)];
  auto* placed = new (room) TestNode(3);
  EXPECT_EQ(plain->m_value + nothrow->m_value + placed->m_value, 6);
  placed->~TestNode();
}

}  // namespace
