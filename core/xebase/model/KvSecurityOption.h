// The access rights of one attachment at one step: whether the participant
// may view, edit or remove the attached document, plus the marks the merge
// operations of KvAttachSecurityMgr use.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"

class KvSecurityOption : public CObject {
  DECLARE_SERIAL(KvSecurityOption)

 public:
  static constexpr WORD CLASS_VERSION = 2;

  // View and edit allowed, remove not; follows the defaults.
  KvSecurityOption();
  // The rights and the updated mark; use count 0, follows the defaults.
  KvSecurityOption(const KvSecurityOption& other);
  ~KvSecurityOption() override;
  // All six values.
  KvSecurityOption& operator=(const KvSecurityOption& other);

  BOOL canView() const { return m_view; }
  void setView(BOOL view) { m_view = view; }
  BOOL canEdit() const { return m_edit; }
  void setEdit(BOOL edit) { m_edit = edit; }
  BOOL canRemove() const { return m_remove; }
  void setRemove(BOOL remove) { m_remove = remove; }
  BOOL isUpdated() const { return m_updated; }
  void setUpdated(BOOL updated) { m_updated = updated; }
  // Extra references: deleting the entry only counts them down.
  LONG getUseCount() const { return m_useCount; }
  void setUseCount(LONG count) { m_useCount = count; }
  // The option follows the default of the step it was propagated from.
  BOOL getUseDefaults() const { return m_useDefaults; }
  void setUseDefaults(BOOL useDefaults) { m_useDefaults = useDefaults; }

  // Record: version, view, edit, remove, updated, use count, use defaults
  // (from version 2), extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  BOOL m_view = TRUE;
  BOOL m_edit = TRUE;
  BOOL m_remove = FALSE;
  BOOL m_updated = FALSE;
  LONG m_useCount = 0;
  BOOL m_useDefaults = TRUE;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
