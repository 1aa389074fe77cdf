// Builds an application's security options from their description in the
// registry and keeps the chosen values in a name-to-value map.
//
// Below HKEY_CLASSES_ROOT, <application key>\WFACTION holds one key per
// group (its default value is the group's label), each group one key per
// item (the item's label) with the sub-keys HelpText, Exclusive ("1" makes a
// radio button), Position (decimal) and Default ("on", or missing, checks
// the item). Names beginning with "." are skipped.
#pragma once

#include "afx/afx.h"
#include "registry/winreg.h"
#include "xebase/model/KvSecurityGroup.h"

class KvSecurityMgr : public CObject {
  DECLARE_DYNAMIC(KvSecurityMgr)

 public:
  static constexpr const char* ACTION_KEY = "WFACTION";
  // The text that checks an item ("on").
  static constexpr UINT IDS_ON = 8901;
  // Names and values of the description are read into buffers of this size.
  static constexpr DWORD NAME_BUFFER = 80;

  KvSecurityMgr();
  ~KvSecurityMgr() override;

  void setAppId(const char* applicationKey) { m_appKey = applicationKey; }
  // The map of name -> KvSecurity the items read and fill; not owned.
  void setSecurityMap(CMapStringToOb* securityMap) { m_securityMap = securityMap; }

  // Builds every group of the description into `groups` (name -> new
  // KvSecurityGroup, owned by the caller). False when the application or
  // action key name is empty; true with no groups when the key is missing.
  BOOL createSecurityItems(CMapStringToOb& groups);

  // The value of a name; false without a map or for an absent name.
  BOOL getSecurityItem(const char* name, LONG& value) const;
  // Sets the value of a present name; false only without a map.
  BOOL updateSecurityItem(const char* name, LONG value);
  // "name:value", the value "on" (any case) meaning 1 and anything else 0;
  // true when the name is in the map and was set.
  BOOL setSecurityItem(const char* nameAndValue);
  // Adds (name, value), replacing and deleting an entry of that name.
  void addSecurityItem(const char* name, LONG value);

 private:
  BOOL createSecurityGroup(HKEY parent, const char* name, const char* label,
                           KvSecurityGroup*& group);
  BOOL createSecurityItem(HKEY groupKey, const char* groupName, const char* itemName,
                          KvSecurityItem*& item);
  // Lower-cased text equals the text that checks an item.
  static BOOL isOn(CString text);

  CString m_appKey;
  CString m_actionKey;
  CMapStringToOb* m_securityMap = nullptr;
};
