// Object containers and their iterators.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestItem.h"
#include "xebase/foundation/KvIterator.h"
#include "xebase/foundation/KvMapObjToObj.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/foundation/KvSet.h"

namespace {

// Counts deletions, to check what a clean-up deletes.
struct Tracked : public CObject {
  explicit Tracked(int* deletions) : m_deletions(deletions) {}
  ~Tracked() override { ++*m_deletions; }
  // Points at a counter of the test, which must outlive the object because the destructor writes
  // through it.
  int* m_deletions;
};

// The cast lets a container call a TestItem method through its general comparator type, so a
// container given this comparator may hold only TestItem objects or ones derived from it as keys.
KvIsEqualMethod byName() { return static_cast<KvIsEqualMethod>(&TestItem::isEqual); }

}  // namespace

TEST(KvObjArray, FindRemoveAndCleanAll) {
  int deletions = 0;
  KvObjArray array;
  CObject* a = new Tracked(&deletions);
  CObject* b = new Tracked(&deletions);
  array.Add(a);
  // A null takes a slot of its own, which is why b is found at index 2 and the size is 3.
  array.Add(nullptr);
  array.Add(b);
  EXPECT_EQ(array.getIndex(b), 2);
  EXPECT_EQ(array.getIndex(&array), -1);
  EXPECT_TRUE(array.indexIsValid(2));
  EXPECT_FALSE(array.indexIsValid(3));
  EXPECT_FALSE(array.indexIsValid(-1));
  array.remove(&array);  // absent: nothing happens
  EXPECT_EQ(array.GetSize(), 3);
  array.remove(a);
  EXPECT_EQ(array.GetSize(), 2);
  // The array now holds null and b; cleanAll has to get past the null slot, delete b and leave the
  // array empty.
  array.cleanAll();
  EXPECT_EQ(array.GetSize(), 0);
  EXPECT_EQ(deletions, 1);  // b; a was removed, not deleted
  delete a;
}

TEST(KvIterator, ArrayYieldsMarkerForNullAndNullAtTheEnds) {
  KvObjArray array;
  TestItem first("first", 1);
  array.Add(&first);
  array.Add(nullptr);
  // The index starts at 0 and goes to 1, then 2, the size, where further steps forward leave it.
  // Stepping back returns what stood at the index before the move: null at 2, the marker at 1, the
  // first item at 0, which leaves -1. Null is kept for the ends so that a loop can stop on it; an
  // empty slot therefore needs its own marker, which must not be used as an object.
  KvIterator it(&array, 0);
  EXPECT_EQ(it++, &first);
  EXPECT_EQ(it++, KV_EMPTY_SLOT);
  EXPECT_EQ(it++, nullptr);
  EXPECT_EQ(it++, nullptr);  // stays at the end
  EXPECT_EQ(it--, nullptr);  // past the end: back onto the last element
  EXPECT_EQ(it--, KV_EMPTY_SLOT);
  EXPECT_EQ(it--, &first);
  EXPECT_EQ(it.getObject(), nullptr);
  EXPECT_EQ(it++, nullptr);  // negative index: back to the start
  EXPECT_EQ(it++, &first);
}

TEST(KvMapObjToObj, TableGrowsByOneSlotPerEntryAndNeverShrinks) {
  KvMapObjToObj map;
  TestItem k1, k2, k3, k4;
  map.setAt(&k1, &k2);
  map.setAt(&k2, nullptr);
  map.setAt(&k3, &k1);
  EXPECT_EQ(map.getTableSize(), 3);
  EXPECT_EQ(map.getCount(), 3);
  EXPECT_EQ(map.removeKey(&k1), &k2);
  // The removal left two entries in a table of three slots, so the new entry fits without growth
  // and the size stays 3.
  map.setAt(&k4, &k4);
  EXPECT_EQ(map.getTableSize(), 3);
  EXPECT_EQ(map.lookup(&k3), &k1);
  EXPECT_EQ(map.lookup(&k4), &k4);
  // Starts non-null to show that the lookup overwrites it. The result tells only whether a
  // non-null value was found, so hasKey is needed to tell a key held with a null value from an
  // absent one.
  CObject* value = &k1;
  EXPECT_FALSE(map.lookup(&k2, value));  // held, but its value is null
  EXPECT_EQ(value, nullptr);
  EXPECT_TRUE(map.hasKey(&k2));
}

TEST(KvMapObjToObj, RemovingAnAbsentKeyChangesNothing) {
  KvMapObjToObj map;
  TestItem k1, other;
  // Tried on an empty map first, then again below with one entry that has to survive.
  EXPECT_EQ(map.removeKey(&other), nullptr);
  map.setAt(&k1, &k1);
  CObject* stored = nullptr;
  EXPECT_EQ(map.removeKey(&other, stored), nullptr);
  EXPECT_EQ(stored, nullptr);
  EXPECT_EQ(map.getCount(), 1);
}

TEST(KvMapObjToObj, ComparatorFindsAnEqualKeyUnderAnotherPointer) {
  KvMapObjToObj map(10, byName());
  TestItem stored("alpha", 1), probe("alpha", 2), value1, value2;
  TestItem other("beta", 3);
  // A first entry under another name, so that the lookup has to tell the two keys apart by name.
  map.setAt(&other, nullptr);
  map.setAt(&stored, &value1);
  EXPECT_EQ(map.lookup(&probe), &value1);
  CObject* previousKey = nullptr;
  // The probe equals the stored key by name, so its entry is taken over and the count stays 2. The
  // old value comes back as the result and the old key through the third argument; the map deletes
  // neither, so a caller that had them on the heap must free both.
  EXPECT_EQ(map.setAt(&probe, &value2, previousKey), &value1);
  EXPECT_EQ(previousKey, &stored);
  EXPECT_EQ(map.getCount(), 2);
  EXPECT_EQ(map.lookup(&stored), &value2);
}

TEST(KvMapObjToObj, ComparatorRequiresTheStoredKeyToBeOfTheProbedClass) {
  KvMapObjToObj map(0, byName());
  TestItem base("alpha", 1);
  DerivedItem derivedProbe;
  // The same name as the stored key, so only the difference in class can make the lookup fail.
  derivedProbe.m_name = "alpha";
  map.setAt(&base, &base);
  // A stored base-class key never matches a probe of a derived class.
  EXPECT_EQ(map.lookup(&derivedProbe), nullptr);
}

TEST(KvMapObjToObj, CleanAllDeletesAnObjectUsedAsKeyAndValueOnce) {
  int deletions = 0;
  KvMapObjToObj map;
  Tracked* both = new Tracked(&deletions);
  map.setAt(both, both);
  map.setAt(new Tracked(&deletions), new Tracked(&deletions));
  map.cleanAll();
  // One for the object that is both key and value, and two for the separate key and value.
  // Deleting each side without a check for sharing would destroy the first object twice.
  EXPECT_EQ(deletions, 3);
  EXPECT_EQ(map.getCount(), 0);
  // Unlike removeKey, which keeps the slots for later entries, cleanAll gives up the table as
  // well.
  EXPECT_EQ(map.getTableSize(), 0);
}

TEST(KvMapObjToObj, SetsOfKeysAndValuesFollowInsertionOrder) {
  KvMapObjToObj map;
  // Even an empty map returns an array rather than null. The caller owns the array but not the
  // objects in it: here they are locals of the test, and deleting the array leaves them alone.
  std::unique_ptr<KvObjArray> empty(map.setOfKeys());
  EXPECT_EQ(empty->GetSize(), 0);
  TestItem k0, k1, k2, v0, v1, v2;
  map.setAt(&k0, &v0);
  TestItem unrelated;  // made between insertions: changes nothing
  map.setAt(&k1, &v1);
  map.setAt(&k2, &v2);
  std::unique_ptr<KvObjArray> keys(map.setOfKeys());
  std::unique_ptr<KvObjArray> values(map.setOfValues());
  ASSERT_EQ(keys->GetSize(), 3);
  CObject* expectedKeys[] = {&k0, &k1, &k2};
  CObject* expectedValues[] = {&v0, &v1, &v2};
  KvIterator it(&map, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(keys->GetAt(i), expectedKeys[i]);
    EXPECT_EQ(values->GetAt(i), expectedValues[i]);
    // Over a map the iterator yields the KvAssoc of each entry, not its key; over a set it yields
    // the elements themselves.
    EXPECT_EQ(static_cast<KvAssoc*>(it++)->getKey(), expectedKeys[i]);
  }
  EXPECT_EQ(it++, nullptr);
  // A removed and re-added key moves to the end.
  map.removeKey(&k0);
  map.setAt(&k0, &v0);
  std::unique_ptr<KvObjArray> after(map.setOfKeys());
  // The order is now k1, k2, k0, although the table had a slot left free by the removal.
  EXPECT_EQ(after->GetAt(0), &k1);
  EXPECT_EQ(after->GetAt(2), &k0);
}

TEST(KvSet, AddFindRemoveAndOwnership) {
  int deletions = 0;
  {
    // The second argument makes the set the owner: its destructor deletes what it still holds, so
    // the elements must be on the heap.
    KvSet set(0, TRUE, nullptr);
    Tracked* a = new Tracked(&deletions);
    Tracked* b = new Tracked(&deletions);
    EXPECT_EQ(set.add(a), nullptr);
    EXPECT_EQ(set.add(b), nullptr);
    EXPECT_TRUE(set.find(a));
    // Removing hands the element back and ends the set's ownership of it, so the test can delete b
    // while the set is still in use.
    EXPECT_EQ(set.remove(b), b);
    EXPECT_EQ(set.remove(b), nullptr);
    EXPECT_FALSE(set.find(b));
    delete b;
    EXPECT_EQ(set.getCount(), 1);
  }
  EXPECT_EQ(deletions, 2);  // b by hand, a by the owning set
}

TEST(KvSet, EqualElementReplacesTheHeldOne) {
  // Not an owner, because the elements are locals of the test.
  KvSet set(0, FALSE, byName());
  TestItem first("same", 1), second("same", 2);
  EXPECT_EQ(set.add(&first), nullptr);
  // An equal element is not turned away: the new one takes the place and the old one is returned,
  // so the count stays 1.
  EXPECT_EQ(set.add(&second), &first);
  EXPECT_EQ(set.getCount(), 1);
  KvIterator it(&set, 0);
  EXPECT_EQ(it++, &second);
  EXPECT_EQ(it++, nullptr);
}

TEST(KvDependObject, FindsTheFirstDependentOfADerivedClass) {
  KvDependObject observed;
  KvObjArray unrelated;
  DerivedItem view;
  observed.addDependent(&unrelated);
  observed.addDependent(&view);
  // The class asked for may be a base of the dependent's own class; the array added first is
  // passed over because it is no TestItem.
  EXPECT_EQ(observed.getDependent(RUNTIME_CLASS(TestItem)), &view);
  EXPECT_EQ(observed.getDependent(RUNTIME_CLASS(KvSet)), nullptr);
  observed.removeDependent(&view);
  EXPECT_EQ(observed.getDependent(RUNTIME_CLASS(TestItem)), nullptr);
}

TEST(KvIterator, MapIteratorStartsAtAPositionAndWalksBack) {
  KvSet set;
  TestItem a("a", 1), b("b", 2), c("c", 3);
  set.add(&a);
  set.add(&b);
  set.add(&c);
  KvIterator all(&set, 0);
  // The order is recorded from a full walk and used as the reference below. Elements of a braced
  // list are evaluated from left to right, so the three steps cannot be reordered.
  CObject* order[3] = {all++, all++, all++};
  // Begins at index 1 of three. Two steps reach 3, the end, and the third stays there; the first
  // step back returns null and moves to 2, so the last element takes a second step.
  KvIterator fromSecond(&set, 1);
  EXPECT_EQ(fromSecond.getObject(), order[1]);
  EXPECT_EQ(fromSecond++, order[1]);
  EXPECT_EQ(fromSecond++, order[2]);
  EXPECT_EQ(fromSecond++, nullptr);
  EXPECT_EQ(fromSecond--, nullptr);
  EXPECT_EQ(fromSecond--, order[2]);
  EXPECT_EQ(fromSecond--, order[1]);
  EXPECT_EQ(fromSecond--, order[0]);
  EXPECT_EQ(fromSecond--, nullptr);
}

TEST(KvContainers, ArchiveRoundTripKeepsEntriesAndOwnership) {
  KvSet set(0, TRUE, nullptr);
  set.add(new TestItem("one", 1));
  set.add(new TestItem("two", 2));
  std::unique_ptr<CByteArray> bytes(storeToBytes(&set));
  std::unique_ptr<KvSet> loaded(static_cast<KvSet*>(
      loadFromBytes(bytes->GetData(), static_cast<UINT>(bytes->GetSize()), RUNTIME_CLASS(KvSet))));
  ASSERT_TRUE(loaded);
  // The original and the loaded set each own their own copies of the items, so both can be
  // destroyed without deleting an item twice.
  EXPECT_EQ(loaded->getCount(), 2);
  EXPECT_TRUE(loaded->ownsElements());
  LONG sum = 0;
  KvIterator it(loaded.get(), 0);
  while (CObject* element = it++) sum += static_cast<TestItem*>(element)->m_number;
  EXPECT_EQ(sum, 3);
}

TEST(KvContainers, MapAndSetArchiveFormGoldenBytes) {
  // The entry: a KvAssoc record, its key (a new TestItem "a", 7), its value.
  auto entry = [](std::initializer_list<BYTE> value) {
    // Each class record is the tag 0xFFFF, a schema word of 1, the length of the name and the
    // name, with low bytes first. The item follows as a length byte 1, the letter and the number 7
    // in four bytes. The caller adds the reference to the value, the one part in which the two
    // entries differ.
    std::vector<BYTE> bytes = {0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00, 'K', 'v', 'A', 's', 's', 'o', 'c',
                               0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00, 'T', 'e', 's', 't', 'I', 't', 'e',
                               'm', 0x01, 'a', 0x07, 0x00, 0x00, 0x00};
    bytes.insert(bytes.end(), value);
    return bytes;
  };
  // No comparator, one entry; the record of the container's own class first.
  std::vector<BYTE> set = {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'K', 'v', 'S', 'e', 't',
                           0, 0, 0, 0, 1, 0, 0, 0};
  std::vector<BYTE> setEntry = entry({0x00, 0x00});  // null value
  set.insert(set.end(), setEntry.begin(), setEntry.end());
  set.insert(set.end(), {1, 0, 0, 0});  // owns its elements
  std::vector<BYTE> map = {0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00, 'K', 'v', 'M', 'a', 'p', 'O', 'b',
                           'j', 'T', 'o', 'O', 'b', 'j', 0, 0, 0, 0, 1, 0, 0, 0};
  // The archive numbers classes and objects in one sequence: 1 and 2 are the map's class and the
  // map, 3 and 4 the KvAssoc class and the entry, 5 and 6 the TestItem class and the key. A value
  // that is the same object is therefore written as the number 6 alone.
  std::vector<BYTE> mapEntry = entry({0x06, 0x00});  // the key again: object 6
  map.insert(map.end(), mapEntry.begin(), mapEntry.end());

  KvSet owningSet(0, TRUE, nullptr);
  owningSet.add(new TestItem("a", 7));
  KvMapObjToObj keyIsValue;
  // Can be a local, since a map that is destroyed without cleanAll does not delete its keys and
  // values.
  TestItem both("a", 7);
  keyIsValue.setAt(&both, &both);
  struct Case {
    CObject* container;
    const std::vector<BYTE>& expected;
  } cases[] = {{&owningSet, set}, {&keyIsValue, map}};
  for (const Case& c : cases) {
    const char* name = c.container->GetRuntimeClass()->m_lpszClassName;
    std::unique_ptr<CByteArray> bytes(storeToBytes(c.container));
    EXPECT_EQ(std::vector<BYTE>(bytes->GetData(), bytes->GetData() + bytes->GetSize()), c.expected)
        << name;
    // And back: one entry again, written out to the same bytes.
    std::unique_ptr<CObject> loaded(
        loadFromBytes(c.expected.data(), static_cast<UINT>(c.expected.size()), c.container->GetRuntimeClass()));
    std::unique_ptr<CByteArray> again(storeToBytes(loaded.get()));
    EXPECT_EQ(std::vector<BYTE>(again->GetData(), again->GetData() + again->GetSize()), c.expected)
        << name;
    if (loaded->IsKindOf(RUNTIME_CLASS(KvMapObjToObj)))
      static_cast<KvMapObjToObj*>(loaded.get())->cleanAll();  // key and value are one object
  }
}

TEST(KvContainers, EntriesAreWrittenInInsertionOrderAndReloadedByteForByte) {
  KvSet set(0, TRUE, nullptr);
  KvMapObjToObj map;
  for (const char* name : {"e0", "e1", "e2"}) {
    set.add(new TestItem(name, 0));
    TestItem unrelated;  // an object made between insertions
    map.setAt(new TestItem(name, 1), new TestItem(name, 2));
  }
  for (CObject* container : {static_cast<CObject*>(&set), static_cast<CObject*>(&map)}) {
    const char* name = container->GetRuntimeClass()->m_lpszClassName;
    std::unique_ptr<CByteArray> bytes(storeToBytes(container));
    std::string text(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetSize());
    // In the map each name stands twice, in the key and in the value; find gives the first place,
    // so the order of the entries is what is compared.
    size_t e0 = text.find("e0"), e1 = text.find("e1"), e2 = text.find("e2");
    // Checking e2 is enough: npos is the largest size_t, so with e2 found the two comparisons
    // below also fail if e0 or e1 is missing.
    ASSERT_NE(e2, std::string::npos) << name;
    EXPECT_LT(e0, e1) << name;
    EXPECT_LT(e1, e2) << name;
    // Loaded and saved unchanged: the same bytes.
    std::unique_ptr<CObject> loaded(loadFromBytes(bytes->GetData(), static_cast<UINT>(bytes->GetSize()),
                                                  container->GetRuntimeClass()));
    std::unique_ptr<CByteArray> again(storeToBytes(loaded.get()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again->GetData()), again->GetSize()), text) << name;
    if (loaded->IsKindOf(RUNTIME_CLASS(KvMapObjToObj))) static_cast<KvMapObjToObj*>(loaded.get())->cleanAll();
  }
  // The map does not delete its six items by itself, while the set frees its three when it is
  // destroyed.
  map.cleanAll();
}

TEST(KvContainers, MapCountIsASixteenBitNumber) {
  // The count word 0x00010001 holds the 16-bit count 1 in its low half.
  std::vector<BYTE> bytes = {0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00, 'K', 'v', 'M', 'a', 'p', 'O', 'b',
                             'j', 'T', 'o', 'O', 'b', 'j', 0, 0, 0, 0, 1, 0, 1, 0,
                             0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00, 'K', 'v', 'A', 's', 's', 'o', 'c',
                             0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00, 'T', 'e', 's', 't', 'I', 't', 'e',
                             'm', 0x01, 'a', 0x07, 0x00, 0x00, 0x00, 0x00, 0x00};
  std::unique_ptr<KvMapObjToObj> map(static_cast<KvMapObjToObj*>(
      loadFromBytes(bytes.data(), static_cast<UINT>(bytes.size()), RUNTIME_CLASS(KvMapObjToObj))));
  ASSERT_TRUE(map);
  // Read as a full 32-bit number the count would be 65537, and loading would run past the single
  // entry in the bytes.
  EXPECT_EQ(map->getCount(), 1);
  map->cleanAll();
  // A count whose low half is negative is refused.
  bytes[23] = 0xFF;
  // The count begins at offset 23, after 6 bytes of class header, 13 of name and 4 of comparator.
  // With both low bytes at 0xFF the 16-bit count is -1.
  bytes[24] = 0xFF;
  CObject* refused = nullptr;
  try {
    refused = loadFromBytes(bytes.data(), static_cast<UINT>(bytes.size()), RUNTIME_CLASS(KvMapObjToObj));
  } catch (CArchiveException* e) {
    // Exceptions of this library are thrown as pointers, and the handler that ends one has to
    // release it with Delete.
    e->Delete();
  }
  EXPECT_EQ(refused, nullptr);
}
