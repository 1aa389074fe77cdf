// graph.db: instance keys -> graph files. When graphs travel apart from the
// work items, each participant receives the workflow's graph in a message of
// its own; it is stored once as a graph file and indexed under every key of
// the participant, so that the work items can be built from it when they
// arrive. Several keys may share one file.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/store/KvDictionaryFile.h"

class KvRTUserProperties;
class KvRuntimeRoot;
class KvRuntimeRootKey;

class KvGraphDictionary : public CObject {
  DECLARE_SERIAL(KvGraphDictionary)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvGraphDictionary();
  ~KvGraphDictionary() override;

  // The database directory + graph.db; the graph files' extension.
  static CString getGraphDictFile();
  static CString getFileExtension();
  // Null (after a line in the debug log) when the file cannot be read.
  static KvGraphDictionary* loadFromFile(int lock);
  int saveAndUnlockObject();

  // map[upper-case key] = path.
  void assocGraphFileWithKey(const KvRuntimeRootKey& key, const CString& path);
  BOOL getGraphFileWithKey(const KvRuntimeRootKey& key, CString& path) const;
  // Some entry names exactly this path.
  BOOL fileAssocWithAKey(const CString& path) const;
  // 1 when the key had an entry: it goes, and its graph file is deleted
  // unless another entry still names it. With `unusedFile` the file is not
  // deleted but named there (empty when still in use), so that the caller
  // deletes it only once this dictionary is saved.
  BOOL removeKey(const KvRuntimeRootKey& key, CString* unusedFile = nullptr);
  // The stored graph of the key (the caller owns it), with the key as its
  // database key; null without an entry or a loadable file (an entry whose
  // file is gone is removed).
  KvRuntimeRoot* getGraphWithKey(const KvRuntimeRootKey& key);
  // Saves the graph under a new unique name; 0 (shown) after a failure.
  static BOOL createGraphFile(KvRuntimeRoot& graph, CString& path);

  // A graph message for `recipient`: the graph is associated with each of
  // the recipient's keys that is live or unknown in runtime.db. 0 without
  // mail or user, or when the graph cannot be stored or runtime.db read.
  BOOL addTaskwayGraph(KvRuntimeRoot& graph, const char* recipient);
  // The graph of a reassigned or resent work item, for the current user.
  BOOL addReassignGraph(KvRuntimeRoot& graph);
  BOOL addResendGraph(KvRuntimeRoot& graph) { return addReassignGraph(graph); }
  // Routing information into every stored graph of the same workflow
  // process; keys whose step was not reached go. 1 when a graph was found.
  BOOL addRoutingInfo(const KvRuntimeRootKey& key, KvRTUserProperties& tree);

  void getAllKeys(CStringArray& keys) const;
  void getAllGraphFiles(CStringArray& files) const;
  int getCount() const { return m_files.GetCount(); }

  // Record: version, key -> path map, extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  static CString keyText(const KvRuntimeRootKey& key);

  CMapStringToString m_files;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
  KvDictionaryLock m_lock;
};
