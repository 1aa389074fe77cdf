/*
 * Keeps, for each upper-cased key, either the name of a file or a grave marker telling how its
 * item ended. setAt makes a key live and drops its marker, while makeGraveMarker and
 * recordGraveMarker drop the file name and put a timed marker in its place. lookup consults the
 * file names first and the markers second. The markers are heap objects owned by the dictionary,
 * so replacing or removing one goes through putMarker and deleteMarker, which free the old object.
 */
#include "xebase/store/KvUserDBDictionary.h"

#include "xebase/store/KvDictionaryFile.h"
#include "xebase/attachments/KvFileAccess.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvUserDBDictionary, CObject, 0)

KvUserDBDictionary::KvUserDBDictionary() : m_version(CLASS_VERSION) {}

KvUserDBDictionary::~KvUserDBDictionary() {
  // The markers are owned here, while the map holds bare pointers and frees none of them.
  // GetNextAssoc moves the position on before the marker is deleted.
  POSITION p = m_markers.GetStartPosition();
  while (p) {
    CString key;
    CObject* marker = nullptr;
    m_markers.GetNextAssoc(p, key, marker);
    delete marker;
  }
  m_markers.RemoveAll();
}

CString KvUserDBDictionary::upper(const char* key) {
  CString text = key ? key : "";
  text.MakeUpper();
  return text;
}

// Expects a key already upper-cased; a key without a marker is left alone.
void KvUserDBDictionary::deleteMarker(const CString& key) {
  CObject* marker = nullptr;
  if (m_markers.Lookup(key, marker)) {
    m_markers.RemoveKey(key);
    delete marker;
  }
}

// Takes ownership of the marker. The old one is freed first, since SetAt would overwrite its
// pointer and lose it.
void KvUserDBDictionary::putMarker(const CString& key, KvGraveMarker* marker) {
  deleteMarker(key);
  m_markers.SetAt(key, marker);
}

// The marker stays owned by the dictionary, so the pointer is good only until the key's marker is
// replaced or removed.
KvGraveMarker* KvUserDBDictionary::getGraveMarker(const char* key) const {
  CObject* marker = nullptr;
  return m_markers.Lookup(upper(key), marker) ? static_cast<KvGraveMarker*>(marker) : nullptr;
}

// Returns 1 for a marked key as well as for a live one. An empty path with a state from the marker
// means the file is gone; 0 means the key is unknown, with the state left at GRAVE_LIVE.
int KvUserDBDictionary::lookup(const char* key, CString& path, GraveMarkerType& state,
                               CString directory) const {
  state = GRAVE_LIVE;
  CString name;
  CString text = upper(key);
  if (m_fileNames.Lookup(text, name)) {
    if (directory.IsEmpty()) directory = KvFileRepository::getDatabasePath();
    // Plain concatenation: a directory given by the caller must end with its separator.
    path = directory + name;
    return 1;
  }
  path.Empty();
  if (KvGraveMarker* marker = getGraveMarker(text)) {
    state = marker->getType();
    return 1;
  }
  return 0;
}

void KvUserDBDictionary::setAt(const char* key, const CString& path) {
  CString text = upper(key);
  m_fileNames.SetAt(text, kvFileNameOf(path));
  deleteMarker(text);
}

int KvUserDBDictionary::removeKey(const char* key) {
  CString text = upper(key);
  // Returns 1 only when a file name was removed. A key that has just a marker loses it, yet the
  // result is 0.
  if (m_fileNames.RemoveKey(text)) return 1;
  deleteMarker(text);
  return 0;
}

// Marks only a key that has a file name, so a second call keeps the first marker and its time.
// recordGraveMarker marks the key in either case.
void KvUserDBDictionary::makeGraveMarker(const char* key, GraveMarkerType type) {
  CString text = upper(key);
  if (!m_fileNames.RemoveKey(text)) return;
  putMarker(text, new KvGraveMarker(CTime::GetCurrentTime(), type));
}

void KvUserDBDictionary::recordGraveMarker(const char* key, GraveMarkerType type) {
  CString text = upper(key);
  m_fileNames.RemoveKey(text);
  putMarker(text, new KvGraveMarker(CTime::GetCurrentTime(), type));
}

void KvUserDBDictionary::getAllKeys(CStringArray& keys) const {
  // Sized up front to the number of file names, as SetAt needs an index that already exists.
  keys.SetSize(m_fileNames.GetCount());
  int i = 0;
  for (POSITION p = m_fileNames.GetStartPosition(); p;) {
    CString key, name;
    m_fileNames.GetNextAssoc(p, key, name);
    if (key.IsEmpty()) break;
    keys.SetAt(i++, key);
  }
}

void KvUserDBDictionary::getAllFileNames(CStringArray& names, const CString& directory) const {
  names.SetSize(m_fileNames.GetCount());
  int i = 0;
  for (POSITION p = m_fileNames.GetStartPosition(); p;) {
    CString key, name;
    m_fileNames.GetNextAssoc(p, key, name);
    if (key.IsEmpty()) break;
    names.SetAt(i++, directory + name);
  }
}

void KvUserDBDictionary::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        m_fileNames.Serialize(ar);
        m_markers.Serialize(ar);
      },
      [&](WORD stored) {
        kvLoadStringMap(ar, m_fileNames);
        if (stored >= 3) {
          kvLoadObjectMap(ar, m_markers, RUNTIME_CLASS(KvGraveMarker));
        } else {
          // The older forms list the keys of each marker type; they carry no
          // time, so each marker is stamped with the time of reading.
          static constexpr GraveMarkerType kLists[] = {GRAVE_DONE, GRAVE_NOT_DONE, GRAVE_DELEGATED,
                                                       GRAVE_REASSIGNED};
          // The lists stand in the order of kLists. A stored form of 1 reads three and stops after
          // GRAVE_DELEGATED; form 2 reads GRAVE_REASSIGNED as well. A key in two lists ends with
          // the later type, since putMarker replaces the earlier marker.
          int lists = stored >= 2 ? 4 : 3;
          CTime now = CTime::GetCurrentTime();
          for (int l = 0; l < lists; ++l) {
            CStringArray keys;
            keys.Serialize(ar);
            for (int i = 0; i < keys.GetSize(); ++i)
              putMarker(upper(keys[i]), new KvGraveMarker(now, kLists[l]));
          }
        }
      });
}
