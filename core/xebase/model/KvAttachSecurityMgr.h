// The access rights a step gives to each attachment of its workflow: a map
// from attachment key to an owned KvSecurityOption, and the merges by which
// the steps pass rights along the graph.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/model/KvSecurityOption.h"

class KvAttachSecurityMgr : public CObject {
  DECLARE_SERIAL(KvAttachSecurityMgr)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvAttachSecurityMgr();
  // Deletes every option.
  ~KvAttachSecurityMgr() override;
  KvAttachSecurityMgr(const KvAttachSecurityMgr&) = delete;

  CMapStringToOb& getMap() { return m_map; }
  BOOL isEmpty() const { return m_map.IsEmpty(); }

  // Stores the option under the key; the map owns it. A pointer stored
  // before under that key is replaced, not deleted. An option the map holds
  // under another key is refused (FALSE, nothing changes): each option has
  // one key, or the map could not be written so that it reads back.
  BOOL addEntry(const char* key, KvSecurityOption* option);
  KvSecurityOption* getOption(const char* key) const;
  // 1 when the key is absent (nothing changes), 0 after setting the values.
  int setOption(const char* key, BOOL view, BOOL edit, BOOL remove, BOOL useDefaults);
  int setOption(const char* key, const KvSecurityOption& option);
  // Counts the option's extra references down; without any, deletes the
  // option and removes the key.
  void deleteEntry(const char* key);

  // Deep copies of the other map's options under the same keys.
  KvAttachSecurityMgr& operator=(const KvAttachSecurityMgr& other);

  // An author's change of rights passed on to a later step: options that
  // follow the defaults take the source's values, missing ones are added;
  // every key of the source ends up marked updated.
  void selectiveCopyMap(const KvAttachSecurityMgr& source);
  // The same at run time: missing keys are added; existing ones are
  // overwritten (and marked) only with `overwrite`.
  void selectiveRTCopyMap(const KvAttachSecurityMgr& source, BOOL overwrite);
  // deleteEntry for every option not marked updated.
  void deleteUnUpdatedEntries();
  void clearUpdatedFlag();

  // Record: version, the map in string-to-object form, extension blocks. A
  // map holding one option under two keys is not written.
  void Serialize(CArchive& ar) override;

 private:
  void deleteAll();

  CMapStringToOb m_map;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
