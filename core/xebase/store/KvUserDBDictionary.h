// One mail user's index of the instance files of a store (runtime.db or
// monitor.db): instance key text -> file name while the item lives here, or
// -> a grave marker once it has left. Keys are held in upper case; a key
// stands in at most one of the two maps.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/store/KvGraveMarker.h"

class KvUserDBDictionary : public CObject {
  DECLARE_SERIAL(KvUserDBDictionary)

 public:
  static constexpr WORD CLASS_VERSION = 3;

  KvUserDBDictionary();
  // Deletes every grave marker.
  ~KvUserDBDictionary() override;

  // `state` becomes 4 first. A live entry: `path` = directory (the database
  // directory when empty) + file name, answer 1. A marker: `path` emptied,
  // `state` its type, answer 1. Neither: `path` emptied, answer 0.
  int lookup(const char* key, CString& path, GraveMarkerType& state, CString directory) const;
  // Records the file (its name and extension only) for the key and drops the
  // key's marker.
  void setAt(const char* key, const CString& path);
  // 1 when a file entry was removed; otherwise the key's marker (if any) is
  // removed and deleted and the answer is 0.
  int removeKey(const char* key);
  void markDone(const char* key) { makeGraveMarker(key, GRAVE_DONE); }
  void markNotDone(const char* key) { makeGraveMarker(key, GRAVE_NOT_DONE); }
  void markDelegated(const char* key) { makeGraveMarker(key, GRAVE_DELEGATED); }
  void markReassigned(const char* key) { makeGraveMarker(key, GRAVE_REASSIGNED); }
  // A live key becomes a marker of the type (now); a key without a file
  // entry is left as it is.
  void makeGraveMarker(const char* key, GraveMarkerType type);
  // Records a marker for a key whether or not it has a file entry (which
  // goes): an item taken away before it arrived here.
  void recordGraveMarker(const char* key, GraveMarkerType type);
  // The marker of a key, or null.
  KvGraveMarker* getGraveMarker(const char* key) const;

  // The live keys (upper case); their files, each prefixed with the
  // directory. Grave markers are not listed.
  void getAllKeys(CStringArray& keys) const;
  void getAllFileNames(CStringArray& names, const CString& directory) const;
  int getCount() const { return m_fileNames.GetCount(); }
  int getGraveMarkerCount() const { return m_markers.GetCount(); }
  CMapStringToString& getDict() { return m_fileNames; }
  POSITION getStartPosition() const { return m_fileNames.GetStartPosition(); }
  void getNext(POSITION& position, CString& key, CString& fileName) const {
    m_fileNames.GetNextAssoc(position, key, fileName);
  }

  // Record (version 3): version, file-name map, grave-marker map, extension
  // blocks. Versions 1 and 2 (read only) hold key lists per marker type
  // instead of the marker map.
  void Serialize(CArchive& ar) override;

 private:
  static CString upper(const char* key);
  void deleteMarker(const CString& key);
  void putMarker(const CString& key, KvGraveMarker* marker);

  CMapStringToString m_fileNames;
  CMapStringToOb m_markers;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
