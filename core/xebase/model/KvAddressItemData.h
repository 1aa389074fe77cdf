// One entry of the designer's address book: a user, a role or the
// originator, with its picture and its agent.
#pragma once

#include "afx/afx.h"
#include "xebase/model/KvAgentItem.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/foundation/KvOwningList.h"

class KvAddressItemData : public CObject {
  DECLARE_SERIAL(KvAddressItemData)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  enum ItemType : LONG {
    ORDINARY_ITEM = 0,
    NEW_USER_ITEM = 1,
    ORIGINATOR_ITEM = 2,
  };

  KvAddressItemData();
  // Takes the members' pointers (see setProp).
  KvAddressItemData(KvObjArray* members, const char* label, const char* bmpDir,
                    const char* bmpFile, ItemType itemType);
  // Deletes the members and the UI object.
  ~KvAddressItemData() override;
  KvAddressItemData(const KvAddressItemData&) = delete;
  KvAddressItemData& operator=(const KvAddressItemData&) = delete;

  const CString& getLabel() const { return m_label; }
  void setLabel(const char* label) { m_label = label; }
  CString getBmpDir() const { return m_bmpDir; }
  void setBmpDir(const char* directory) { m_bmpDir = directory; }
  CString getBmpFile() const { return m_bmpFile; }
  void setBmpFile(const char* file) { m_bmpFile = file; }

  // The objects the entry stands for (KvEMailUserInfo, KvWFRoleInfo), owned;
  // each is held once.
  KvOwningList<KvObjArray>* getProp() { return &m_members; }
  // Deletes the members, then takes the pointers of `members` (none for
  // null), which must no longer own them (a pointer listed twice is taken
  // once).
  void setProp(KvObjArray* members);

  KvAgentItem& getAgentItem() { return m_agentItem; }
  // Copies the other item's reference.
  void setAgentItem(const KvAgentItem& item) { m_agentItem.setAgentItem(item); }
  // A new definition of the entry's agent (KvAgentItem::getAgentInfo).
  KvAgentInfo* getAgentInfo(BOOL showMessage) { return m_agentItem.getAgentInfo(showMessage); }
  void setAgentInfo(const KvAgentInfo* info) { m_agentItem.setAgentInfo(info); }

  // The designer's view object of the entry; owned, not stored.
  CObject* getUIPtr() const { return m_uiObject; }
  void setUIPtr(CObject* object) { m_uiObject = object; }

  ItemType getItemType() const { return m_itemType; }
  BOOL isNewUser() const { return m_itemType == NEW_USER_ITEM; }
  void setNewUser(BOOL newUser) { m_itemType = newUser ? NEW_USER_ITEM : ORDINARY_ITEM; }
  BOOL isOriginator() const { return m_itemType == ORIGINATOR_ITEM; }

  // Record: version, label, bitmap directory, bitmap file, item type, the
  // members (object-array form), the agent item's record, extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  CString m_label;
  CString m_bmpDir;
  CString m_bmpFile;
  KvOwningList<KvObjArray> m_members;
  KvAgentItem m_agentItem;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
  ItemType m_itemType = ORDINARY_ITEM;
  CObject* m_uiObject = nullptr;
};
