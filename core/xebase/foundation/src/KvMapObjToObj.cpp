/*
 * Implements an object-to-object map as two arrays over the same entries: m_table is a hash table
 * with null gaps that finds an entry by its key, and m_order keeps insertion order for iteration
 * and archiving. Adding and removing must change both arrays and m_count together. The map owns
 * its entries, but keys and values are deleted only by cleanAll. Before a load the owner sets the
 * accepted classes and the comparator; the classes reach KvAssoc::Serialize through a
 * thread-local, since the archive calls it without a reference to the map.
 */
#include "xebase/foundation/KvMapObjToObj.h"


IMPLEMENT_SERIAL(KvAssoc, CObject, 1)
IMPLEMENT_SERIAL(KvMapObjToObj, CObject, 1)

namespace {

// The classes the entry being loaded accepts: set by the map that loads it.
struct EntryClasses {
  const CRuntimeClass* key = RUNTIME_CLASS(CObject);
  const CRuntimeClass* value = RUNTIME_CLASS(CObject);
  KvEntryReader reader = kvReadObject;
};
// Per thread, so that maps loading at the same time on different threads do not see each other's
// classes.
thread_local EntryClasses t_entryClasses;

// Sets the classes for the entries of one map load; a map nested in a key or
// value sets its own and restores these.
class EntryClassScope {
 public:
  EntryClassScope(const CRuntimeClass* key, const CRuntimeClass* value, KvEntryReader reader)
      : m_saved(t_entryClasses) {
    t_entryClasses.key = key;
    t_entryClasses.value = value;
    t_entryClasses.reader = reader ? reader : kvReadObject;
  }
  // Runs also when a load throws, so the outer map's classes come back in either case.
  ~EntryClassScope() { t_entryClasses = m_saved; }
  EntryClassScope(const EntryClassScope&) = delete;
  EntryClassScope& operator=(const EntryClassScope&) = delete;

 private:
  EntryClasses m_saved;
};

}  // namespace

// ---- KvAssoc

KvAssoc::KvAssoc() = default;
KvAssoc::KvAssoc(CObject* key, CObject* value) : m_key(key), m_value(value) {}

// The mask keeps 31 bits, so the result fits an int and lies in 0 to tableSize - 1: serial 10 in a
// table of 4 gives slot 2. A null key hashes as 0.
int KvAssoc::getHashKey(int tableSize) const {
  if (tableSize <= 0) return 0;
  ULONGLONG number = m_key ? m_key->GetObjectSerial() : 0;
  return static_cast<int>((number & 0x7FFFFFFFu) % static_cast<ULONGLONG>(tableSize));
}

void KvAssoc::cleanAll() {
  // A value that is the key itself is left for the key's delete below, or it would be freed twice.
  if (m_value && m_value != m_key) delete m_value;
  m_value = nullptr;
  delete m_key;
  m_key = nullptr;
}

void KvAssoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_key;
    ar << m_value;
  } else {
    // A local copy, so that reading the key cannot change which class the value is checked
    // against.
    EntryClasses classes = t_entryClasses;
    m_key = classes.reader(ar, classes.key, m_keyMade);
    m_value = classes.reader(ar, classes.value, m_valueMade);
    // If the value is the key itself, its record only refers back to an object already read; it
    // counts as made, and m_keyMade alone tells whether the entry made the object.
    if (m_value == m_key) m_valueMade = true;
  }
}

// ---- KvMapObjToObj

KvMapObjToObj::KvMapObjToObj() = default;

// The size is ignored, as the table grows one slot at a time in addEntry.
KvMapObjToObj::KvMapObjToObj(int /*size*/, KvIsEqualMethod comparator) {
  setIsEqualMethod(comparator);
}

KvMapObjToObj::~KvMapObjToObj() { deleteEntries(); }

void KvMapObjToObj::setEntryClasses(const CRuntimeClass* keyClass,
                                    const CRuntimeClass* valueClass, KvEntryReader reader) {
  m_keyClass = keyClass;
  m_valueClass = valueClass;
  m_reader = reader;
}

void KvMapObjToObj::setIsEqualMethod(KvIsEqualMethod comparator) {
  m_comparator = comparator;
  m_useComparator = comparator != nullptr;
}

// Returns null for -1, which lets lookup pass on the result of findSlot untested.
KvAssoc* KvMapObjToObj::getSlot(int slot) const {
  if (slot < 0 || slot >= m_table.GetSize()) return nullptr;
  return static_cast<KvAssoc*>(m_table.GetAt(slot));
}

KvAssoc* KvMapObjToObj::getEntry(int position) const {
  if (position < 0 || position >= m_order.GetSize()) return nullptr;
  return static_cast<KvAssoc*>(m_order.GetAt(position));
}

// Without a comparator keys match by pointer identity. With one, the stored key must be of the
// searched key's class or derived from it before the comparator is called on it.
bool KvMapObjToObj::matches(const KvAssoc* entry, CObject* key) const {
  CObject* stored = entry->getKey();
  if (!m_useComparator) return stored == key;
  if (!stored || !key || !stored->IsKindOf(key->GetRuntimeClass())) return false;
  return (stored->*m_comparator)(*key) != FALSE;
}

// Probes the whole table from the hash slot and steps over null slots instead of stopping there:
// removal leaves gaps, insertion shifts entries off their hash slot, and keys that the comparator
// calls equal can have different serials. A miss therefore costs a full turn.
int KvMapObjToObj::findSlot(CObject* key) const {
  int size = m_table.GetSize();
  if (m_count == 0 || size == 0) return -1;
  KvAssoc probe(key, nullptr);
  int first = probe.getHashKey(size);
  int slot = first;
  do {
    KvAssoc* entry = getSlot(slot);
    if (entry && matches(entry, key)) return slot;
    slot = (slot + 1) % size;
  } while (slot != first);
  return -1;
}

// Expects a key that is not in the map yet. If the table is full it grows: with 3 slots taken, a
// key of serial 7 is inserted at 7 % 3 = 1 and the entries from slot 1 on move up.
void KvMapObjToObj::addEntry(KvAssoc* entry) {
  int size = m_table.GetSize();
  m_count += 1;
  m_order.Add(entry);
  if (size < m_count) {
    // The table grows by one slot, inserted at the entry's hash slot.
    m_table.InsertAt(entry->getHashKey(size == 0 ? 1 : size), entry);
    return;
  }
  // Here the table has at least as many slots as entries, the new one included, so a null slot
  // exists and the probe ends.
  int slot = entry->getHashKey(size);
  while (m_table.GetAt(slot) != nullptr) slot = (slot + 1) % size;
  m_table.SetAt(slot, entry);
}

CObject* KvMapObjToObj::setAt(CObject* key, CObject* value) {
  CObject* storedKey = nullptr;
  return setAt(key, value, storedKey);
}

// Replacing removes the old entry first, so the key moves to the end of the insertion order. The
// displaced value is returned and the displaced key put in storedKey; neither is deleted.
CObject* KvMapObjToObj::setAt(CObject* key, CObject* value, CObject*& storedKey) {
  CObject* previous = removeKey(key, storedKey);
  addEntry(new KvAssoc(key, value));
  return previous;
}

CObject* KvMapObjToObj::lookup(CObject* key) const {
  KvAssoc* entry = getSlot(findSlot(key));
  return entry ? entry->getValue() : nullptr;
}

// A key stored with a null value looks absent here.
BOOL KvMapObjToObj::lookup(CObject* key, CObject*& value) const {
  value = lookup(key);
  return value != nullptr;
}

CObject* KvMapObjToObj::removeKey(CObject* key) {
  CObject* storedKey = nullptr;
  return removeKey(key, storedKey);
}

// If the key is missing, storedKey stays as the caller set it.
CObject* KvMapObjToObj::removeKey(CObject* key, CObject*& storedKey) {
  int slot = findSlot(key);
  if (slot < 0) return nullptr;
  KvAssoc* entry = getSlot(slot);
  CObject* value = entry->getValue();
  storedKey = entry->getKey();
  // The slot is emptied, not taken out, so the table keeps its size and addEntry can fill the gap
  // later.
  m_table.SetAt(slot, nullptr);
  m_order.remove(entry);
  delete entry;
  m_count -= 1;
  return value;
}

void KvMapObjToObj::deleteEntries() {
  // m_order holds each entry once and does the deleting; m_table has the same pointers and just
  // drops them.
  m_order.cleanAll();
  m_table.RemoveAll();
  m_count = 0;
}

// Deletes keys and values too, so no two entries may share an object.
void KvMapObjToObj::cleanAll() {
  for (int i = 0; i < m_order.GetSize(); ++i) getEntry(i)->cleanAll();
  deleteEntries();
}

void KvMapObjToObj::checkOwnsKeysAndValues() const {
  for (int i = 0; i < m_order.GetSize(); ++i)
    if (!getEntry(i)->madeKeyAndValue())
      AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
}

KvObjArray* KvMapObjToObj::setOfKeys() const {
  KvObjArray* keys = nullptr;
  KvObjArray* values = nullptr;
  setOfKeysAndValues(keys, values);
  // Frees only the array, not the objects in it; the caller owns the array returned.
  delete values;
  return keys;
}

KvObjArray* KvMapObjToObj::setOfValues() const {
  KvObjArray* keys = nullptr;
  KvObjArray* values = nullptr;
  setOfKeysAndValues(keys, values);
  delete keys;
  return values;
}

// The same index in both arrays belongs to the same entry. Both arrays become the caller's, the
// objects stay with the map's user.
void KvMapObjToObj::setOfKeysAndValues(KvObjArray*& keys, KvObjArray*& values) const {
  keys = new KvObjArray(m_count, 4);
  values = new KvObjArray(m_count, 4);
  for (int i = 0; i < m_order.GetSize(); ++i) {
    KvAssoc* entry = getEntry(i);
    keys->SetAt(i, entry->getKey());
    values->SetAt(i, entry->getValue());
  }
}

void KvMapObjToObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The count is a 16-bit number on file: a larger map cannot be written
    // so that it reads back.
    if (m_count > MAX_ARCHIVED_COUNT) AfxThrowArchiveException(CArchiveException::generic, nullptr);
    ar << static_cast<LONG>(m_useComparator);
    ar << static_cast<LONG>(m_count);
    for (int i = 0; i < m_order.GetSize(); ++i) ar << getEntry(i);
  } else {
    LONG useComparator = 0;
    LONG word = 0;
    ar >> useComparator;
    ar >> word;
    // A 16-bit number widened to a word: only its low 16 bits count.
    short count = static_cast<short>(word);
    // The comparator itself is not stored: a map that needs one installs it
    // before loading.
    m_useComparator = useComparator != 0 && m_comparator != nullptr;
    kvCheckArchiveCount(ar, count, KV_MIN_OBJECT_RECORD);
    // Must be in place before the first entry is read, because KvAssoc::Serialize takes its
    // classes from it.
    EntryClassScope classes(m_keyClass, m_valueClass, m_reader);
    for (LONG i = 0; i < count; ++i) {
      // The map deletes its entries: each must be its own.
      CObject* entry = kvReadOwnedObject(ar, RUNTIME_CLASS(KvAssoc));
      if (entry) addEntry(static_cast<KvAssoc*>(entry));
    }
  }
}
