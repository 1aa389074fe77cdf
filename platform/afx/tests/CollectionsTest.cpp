// Collections: their operations, their archive forms (golden bytes) and the
// iteration order of the maps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ArchiveTest.h"
#include "TestClasses.h"

using namespace afxtest;

namespace {

// Exercises the array, list and map collections: their operations, the bytes they store, the
// objects read back and the iteration order of the maps. StringKeys walks a string-keyed map from
// its start position and returns the keys as met, which the order tests compare with lists worked
// out from the hash. Serialize writes a count and then the elements in iteration order. The object
// collections hold plain pointers and don't own what they point to, so the tests keep or delete
// the objects themselves.
template <class Map>
std::vector<std::string> StringKeys(const Map& map) {
  std::vector<std::string> keys;
  CString key;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    // GetNextAssoc takes the value by reference, so the variable must have the map's exact value
    // type; if constexpr leaves the branches for other maps out of the instantiation. The call
    // also advances pos and sets it to null after the last entry, which is why the loop has no
    // step.
    if constexpr (std::is_same_v<Map, CMapStringToString>) {
      CString value;
      map.GetNextAssoc(pos, key, value);
    } else if constexpr (std::is_same_v<Map, CMapStringToOb>) {
      CObject* value;
      map.GetNextAssoc(pos, key, value);
    } else {
      void* value;
      map.GetNextAssoc(pos, key, value);
    }
    keys.emplace_back(static_cast<LPCTSTR>(key));
  }
  return keys;
}

TEST(Arrays, Operations) {
  CWordArray a;
  a.SetSize(3, 2);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a.GetUpperBound(), 2);
  EXPECT_EQ(a[0], 0);  // new elements are zero
  a[0] = 10;
  a.SetAt(1, 11);
  a.ElementAt(2) = 12;
  a.InsertAt(1, 99, 2);  // 10 99 99 11 12
  a.RemoveAt(0);         // 99 99 11 12
  a.SetAtGrow(6, 7);     // 99 99 11 12 0 0 7
  EXPECT_EQ(a.Add(8), 7);
  const std::vector<WORD> expected = {99, 99, 11, 12, 0, 0, 7, 8};
  EXPECT_EQ(std::vector<WORD>(a.GetData(), a.GetData() + a.GetSize()), expected);

  CWordArray b;
  b.Add(1);
  b.Add(2);
  // Append returns the index of the first added element, which is the old size.
  EXPECT_EQ(a.Append(b), 8);
  EXPECT_EQ(a.GetSize(), 10);
  a.InsertAt(0, &b);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[1], 2);
  EXPECT_EQ(a[2], 99);
  a.InsertAt(0, &a);  // inserting an array into itself
  EXPECT_EQ(a.GetSize(), 24);
  b.Copy(a);
  EXPECT_EQ(b.GetSize(), 24);
  a.RemoveAll();
  EXPECT_EQ(a.GetSize(), 0);
  // Index 12 begins the second of the two 12-element runs, so it repeats the first element. It
  // also shows that Copy took the values, since a is already empty.
  EXPECT_EQ(b[12], 1);
}

TEST(Arrays, StringElementsAndBounds) {
  CStringArray a;
  a.Add("one");
  a.Add(CString("two"));
  a.InsertAt(0, "zero");
  // Growing to index 4 creates index 3 as an empty string between "two" and "four".
  a.SetAtGrow(4, "four");
  EXPECT_EQ(a.GetSize(), 5);
  EXPECT_EQ(a[0], "zero");
  EXPECT_TRUE(a[3].IsEmpty());
  a.RemoveAt(1, 2);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[2], "four");
  a.Add(a[0]);  // an element of the array itself, while the array grows
  EXPECT_EQ(a[3], "zero");

  // Out-of-range access is an exception, not a stray read.
  bool thrown = false;
  try {
    a.GetAt(10);
  } catch (CException* e) {
    thrown = e->IsKindOf(RUNTIME_CLASS(CNotSupportedException));
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

TEST(Lists, Operations) {
  CStringList list;
  list.AddTail("b");
  list.AddHead("a");
  // The position stays valid while other nodes are added or removed, and SetAt still reaches the
  // same node through it later.
  POSITION posC = list.AddTail("c");
  list.InsertBefore(posC, "b2");
  list.InsertAfter(posC, "d");
  EXPECT_EQ(list.GetCount(), 5);
  EXPECT_EQ(list.GetHead(), "a");
  EXPECT_EQ(list.GetTail(), "d");
  EXPECT_EQ(list.Find("c"), posC);
  // The search begins after the given position, so the head is not compared and no second "a" is
  // found.
  EXPECT_EQ(list.Find("a", list.GetHeadPosition()), nullptr);
  EXPECT_EQ(list.GetAt(list.FindIndex(2)), "b2");
  EXPECT_EQ(list.FindIndex(5), nullptr);

  std::string forward, backward;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) forward += list.GetNext(pos);
  for (POSITION pos = list.GetTailPosition(); pos != nullptr;) backward += list.GetPrev(pos);
  EXPECT_EQ(forward, "abb2cd");
  EXPECT_EQ(backward, "dcb2ba");

  list.SetAt(posC, "C");
  list.RemoveAt(list.Find("b2"));
  EXPECT_EQ(list.RemoveHead(), "a");
  EXPECT_EQ(list.RemoveTail(), "d");
  forward.clear();
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) forward += list.GetNext(pos);
  EXPECT_EQ(forward, "bC");

  CObList obs;
  TestNode n1, n2;
  obs.AddTail(&n1);
  obs.AddTail(&n2);
  CObList copy;
  // Passing a list adds its elements, not the list as one object, and the AddHead below keeps
  // their order: n1 n2 n1 n2. Were they pushed to the front singly, the head would be n2.
  copy.AddTail(&obs);
  copy.AddHead(&obs);
  EXPECT_EQ(copy.GetCount(), 4);
  EXPECT_EQ(copy.GetHead(), &n1);
  EXPECT_EQ(copy.GetAt(copy.FindIndex(2)), &n1);
}

TEST(Maps, Operations) {
  CMapStringToPtr map;
  int x = 1, y = 2;
  map.SetAt("x", &x);
  map["y"] = &y;
  void* p = nullptr;
  EXPECT_TRUE(map.Lookup("x", p));
  EXPECT_EQ(p, &x);
  EXPECT_FALSE(map.Lookup("X", p));  // keys are case-sensitive
  map.SetAt("x", &y);
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_TRUE(map.Lookup("x", p));
  EXPECT_EQ(p, &y);
  EXPECT_TRUE(map.RemoveKey("x"));
  EXPECT_FALSE(map.RemoveKey("x"));
  EXPECT_EQ(map.GetCount(), 1);
  map.RemoveAll();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
}

// Buckets (h = h*33 + signed char, modulo 17): "ab" 1, "H" 4, "\x80a" 5 (3,
// before "H", if the characters were unsigned), "q" 11, "r" and "a" 12, "b"
// 13, "ba" 16. New entries go to the head of their bucket's chain.
TEST(Maps, StringKeyIterationOrder) {
  CMapStringToString map;
  // The literal "\x80" "a" is split because an a right behind the escape would be read as one more
  // hex digit of it.
  for (const char* key : {"a", "b", "q", "r", "ab", "ba", "\x80" "a", "H"}) map.SetAt(key, key);
  EXPECT_EQ(map.GetHashTableSize(), 17u);
  const std::vector<std::string> order = {"ab", "H", "\x80" "a", "q", "r", "a", "b", "ba"};
  EXPECT_EQ(StringKeys(map), order);

  // Storing follows the iteration order; loading inserts in stored order, so
  // the chain of bucket 12 comes back reversed.
  Bytes bytes = Store([&](CArchive& ar) { map.Serialize(ar); });
  // The count 8 as a WORD; the loop then adds each key and its equal value, both with a one-byte
  // length.
  Bytes expected = {8, 0};
  for (const std::string& k : order) expected = Concat({expected, {static_cast<BYTE>(k.size())}, Text(k), {static_cast<BYTE>(k.size())}, Text(k)});
  EXPECT_EQ(bytes, expected);
  CMapStringToString loaded;
  Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(StringKeys(loaded), (std::vector<std::string>{"ab", "H", "\x80" "a", "q", "a", "r", "b", "ba"}));
}

TEST(Maps, InitHashTableBeforeFirstInsertion) {
  CMapStringToPtr map;
  map.InitHashTable(7);
  // "a" 97 % 7 = 6, "b" 98 % 7 = 0, "h" 104 % 7 = 6.
  for (const char* key : {"a", "b", "h"}) map.SetAt(key, nullptr);
  // "a" and "h" share bucket 6; "h" came later and so stands at the head of the chain.
  EXPECT_EQ(StringKeys(map), (std::vector<std::string>{"b", "h", "a"}));
  map.InitHashTable(101);  // ignored once the map holds entries
  EXPECT_EQ(map.GetHashTableSize(), 7u);
}

TEST(Maps, WordAndPointerKeyIterationOrder) {
  // WORD keys hash as key >> 4: 0x10 -> 1, 0x20 -> 2, 0x110 -> 17 -> 0, 5 -> 0.
  CMapWordToPtr words;
  for (WORD key : {0x10, 0x20, 0x110, 5}) words.SetAt(key, nullptr);
  std::vector<WORD> wordOrder;
  for (POSITION pos = words.GetStartPosition(); pos != nullptr;) {
    WORD key;
    void* value;
    words.GetNextAssoc(pos, key, value);
    wordOrder.push_back(key);
  }
  // 5 and 0x110 share bucket 0, and 5 was inserted last, so it comes first.
  EXPECT_EQ(wordOrder, (std::vector<WORD>{5, 0x110, 0x10, 0x20}));

  // Pointer keys iterate in insertion order, whatever their addresses.
  std::vector<int> storage(50);
  CMapPtrToWord ptrs;
  // Inserts 49, 46, ... 1, from high to low addresses, so an order by rising address would be the
  // reverse and would show up.
  for (int i = 49; i >= 0; i -= 3) ptrs.SetAt(&storage[i], static_cast<WORD>(i));
  ptrs.SetAt(&storage[49], 1000);  // replacing keeps the place
  ptrs.RemoveKey(&storage[46]);
  std::vector<WORD> values;
  for (POSITION pos = ptrs.GetStartPosition(); pos != nullptr;) {
    void* key;
    WORD value;
    ptrs.GetNextAssoc(pos, key, value);
    values.push_back(value);
  }
  std::vector<WORD> expected = {1000};
  for (int i = 43; i >= 0; i -= 3) expected.push_back(static_cast<WORD>(i));
  EXPECT_EQ(values, expected);
}

// The archive form of each collection, stored through Serialize.
TEST(CollectionForms, GoldenBytes) {
  TestNode node(3);
  // In a fresh archive the class takes index 1 and the node index 2, so a {2, 0} after this record
  // refers back to the node. The last six bytes are the value 3 and a WORD 0 for the null link.
  Bytes nodeRecord = Concat({{0xFF, 0xFF, 1, 0, 8, 0}, Text("TestNode"), {3, 0, 0, 0, 0, 0}});

  CObArray obArray;
  obArray.Add(&node);
  obArray.Add(nullptr);
  obArray.Add(&node);
  // Calling Serialize directly writes the contents alone; `ar <<` on a collection pointer, as in
  // the round trip below, goes through an object record with its class.
  EXPECT_EQ(Store([&](CArchive& ar) { obArray.Serialize(ar); }), Concat({{3, 0}, nodeRecord, {0, 0, 2, 0}}));

  CObList obList;
  obList.AddTail(&node);
  obList.AddTail(&node);
  EXPECT_EQ(Store([&](CArchive& ar) { obList.Serialize(ar); }), Concat({{2, 0}, nodeRecord, {2, 0}}));

  CStringArray strArray;
  strArray.Add("x");
  strArray.Add("yz");
  EXPECT_EQ(Store([&](CArchive& ar) { strArray.Serialize(ar); }), Concat({{2, 0, 1}, Text("x"), {2}, Text("yz")}));

  CStringList strList;
  strList.AddTail("");
  strList.AddTail("k");
  EXPECT_EQ(Store([&](CArchive& ar) { strList.Serialize(ar); }), Concat({{2, 0, 0, 1}, Text("k")}));

  CByteArray bytes;
  bytes.Add(1);
  bytes.Add(0xFF);
  EXPECT_EQ(Store([&](CArchive& ar) { bytes.Serialize(ar); }), (Bytes{2, 0, 1, 0xFF}));

  CWordArray words;
  words.Add(0x0102);
  EXPECT_EQ(Store([&](CArchive& ar) { words.Serialize(ar); }), (Bytes{1, 0, 2, 1}));

  CDWordArray dwords;
  dwords.Add(0x01020304);
  dwords.Add(0xFFFFFFFF);
  EXPECT_EQ(Store([&](CArchive& ar) { dwords.Serialize(ar); }), (Bytes{2, 0, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF}));

  CMapStringToOb strToOb;
  strToOb.SetAt("n", &node);
  EXPECT_EQ(Store([&](CArchive& ar) { strToOb.Serialize(ar); }), Concat({{1, 0, 1}, Text("n"), nodeRecord}));

  CMapStringToString strToStr;
  strToStr.SetAt("k", "value");
  EXPECT_EQ(Store([&](CArchive& ar) { strToStr.Serialize(ar); }), Concat({{1, 0, 1}, Text("k"), {5}, Text("value")}));

  CMapWordToOb wordToOb;
  wordToOb.SetAt(0x0201, &node);
  EXPECT_EQ(Store([&](CArchive& ar) { wordToOb.Serialize(ar); }), Concat({{1, 0, 1, 2}, nodeRecord}));

  // A large count takes the WORD 0xFFFF + DWORD form.
  CByteArray big;
  // 0x10000 gives FF FF and the DWORD 00 00 01 00, so six bytes precede the elements.
  big.SetSize(0x10000);
  Bytes bigBytes = Store([&](CArchive& ar) { big.Serialize(ar); });
  EXPECT_EQ(Bytes(bigBytes.begin(), bigBytes.begin() + 6), (Bytes{0xFF, 0xFF, 0, 0, 1, 0}));
  EXPECT_EQ(bigBytes.size(), 6u + 0x10000);
}

TEST(CollectionForms, RoundTripAsObjects) {
  auto array = std::make_unique<CObArray>();
  auto* n1 = new TestNode(1);
  auto* n2 = new TestDerivedNode;
  // n1 is stored as the first array element, so this link becomes a back-reference when n2 is
  // written.
  n2->m_pNext = n1;
  array->Add(n1);
  array->Add(n2);
  auto map = std::make_unique<CMapWordToOb>();
  map->SetAt(7, n2);
  auto strings = std::make_unique<CStringList>();
  strings->AddTail("s1");
  strings->AddTail("s2");
  // One archive takes all three, so that the n2 in the map refers back to the n2 from the array
  // instead of being stored again.
  Bytes bytes = Store([&](CArchive& ar) { ar << array.get() << map.get() << strings.get(); });
  delete n1;
  delete n2;

  Load(bytes, [](CArchive& ar) {
    CObArray* pArray;
    CMapWordToOb* pMap;
    CStringList* pStrings;
    ar >> pArray >> pMap >> pStrings;
    std::unique_ptr<CObArray> ownArray(pArray);
    std::unique_ptr<CMapWordToOb> ownMap(pMap);
    std::unique_ptr<CStringList> ownStrings(pStrings);
    ASSERT_EQ(pArray->GetSize(), 2);
    auto* m1 = static_cast<TestNode*>(pArray->GetAt(0));
    auto* m2 = static_cast<TestNode*>(pArray->GetAt(1));
    // Neither the array nor the map deletes its elements, so the two objects need owners of their
    // own; the map's value is m2 again and gets none.
    std::unique_ptr<CObject> own1(m1), own2(m2);
    EXPECT_TRUE(m2->IsKindOf(RUNTIME_CLASS(TestDerivedNode)));
    EXPECT_EQ(m2->m_pNext, m1);
    CObject* pValue = nullptr;
    EXPECT_TRUE(pMap->Lookup(7, pValue));
    EXPECT_EQ(pValue, m2);
    EXPECT_EQ(pStrings->GetTail(), "s2");
  });
}

}  // namespace
