/*
 * Builds security groups and items from the registry and keeps the current values in a map of
 * KvSecurity entries. Under HKEY_CLASSES_ROOT, the application key and action key lead to one
 * sub-key per group, and each of those to one sub-key per item. createSecurityItems walks the
 * groups, createSecurityGroup the items of one group, and createSecurityItem reads a single item.
 * A value already in the map wins over the registry default; otherwise the default is entered in
 * the map. The map must therefore be in place before the walk if its values are to count.
 */
#include "xebase/model/KvSecurityMgr.h"

#include <cstdlib>

#include "xebase/model/KvSecurity.h"
#include "xebase/foundation/KvXebaseStr.h"

IMPLEMENT_DYNAMIC(KvSecurityMgr, CObject)

namespace {

// The default value of a sub-key; false when it cannot be read.
bool readDefault(HKEY parent, const char* subKey, CString& text) {
  char buffer[KvSecurityMgr::NAME_BUFFER] = "";
  LONG size = sizeof(buffer);
  if (RegQueryValueA(parent, subKey, buffer, &size) != ERROR_SUCCESS) return false;
  // Registry text need not be stored with a closing null, so one is forced into the last byte
  // before the buffer is read as a string.
  buffer[sizeof(buffer) - 1] = '\0';
  text = buffer;
  return true;
}

// Calls `visit` with the name of every sub-key that does not begin with ".".
template <class Visit>
void forEachSubKey(HKEY key, Visit visit) {
  char name[KvSecurityMgr::NAME_BUFFER];
  // The first result other than success ends the walk, normally at the index after the last
  // sub-key.
  for (DWORD index = 0; RegEnumKeyA(key, index, name, sizeof(name)) == ERROR_SUCCESS; ++index)
    if (name[0] != '.') visit(name);
}

}  // namespace

KvSecurityMgr::KvSecurityMgr() : m_actionKey(ACTION_KEY) {}

KvSecurityMgr::~KvSecurityMgr() = default;

BOOL KvSecurityMgr::isOn(CString text) {
  // The parameter is a copy, so lowering its case leaves the caller's string alone.
  text.MakeLower();
  return KvXebaseStr::isStrEqual(text, IDS_ON);
}

BOOL KvSecurityMgr::createSecurityItems(CMapStringToOb& groups) {
  if (m_appKey.IsEmpty() || m_actionKey.IsEmpty()) return FALSE;
  HKEY actions = nullptr;
  // An application without an action key just has no groups: the result is TRUE and the map is
  // unchanged. FALSE is kept for an empty key name.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, m_appKey + "\\" + m_actionKey, 0, KEY_READ, &actions) !=
      ERROR_SUCCESS)
    return TRUE;
  forEachSubKey(actions, [&](const char* name) {
    CString label;
    // The result is ignored on purpose of the fallback: an unreadable label stays empty and the
    // group is still made.
    readDefault(actions, name, label);
    KvSecurityGroup* group = nullptr;
    if (!createSecurityGroup(actions, name, label, group)) return;
    CObject* earlier = nullptr;
    // The map holds plain pointers, so a group left under this name by an earlier call must be
    // deleted before SetAt overwrites it.
    if (groups.Lookup(name, earlier)) delete earlier;
    groups.SetAt(name, group);
  });
  RegCloseKey(actions);
  return TRUE;
}

// On TRUE the caller owns the new group. A group key that cannot be opened still gives a group,
// one without items.
BOOL KvSecurityMgr::createSecurityGroup(HKEY parent, const char* name, const char* label,
                                        KvSecurityGroup*& group) {
  group = nullptr;
  if (!name || !*name) return FALSE;
  group = new KvSecurityGroup(name, label);
  HKEY groupKey = nullptr;
  if (RegOpenKeyExA(parent, name, 0, KEY_READ, &groupKey) == ERROR_SUCCESS) {
    forEachSubKey(groupKey, [&](const char* itemName) {
      KvSecurityItem* item = nullptr;
      // insertItem sorts by position, so the registry's own order matters just for items with
      // equal positions.
      if (createSecurityItem(groupKey, name, itemName, item)) group->insertItem(item);
    });
    RegCloseKey(groupKey);
  }
  return TRUE;
}

BOOL KvSecurityMgr::createSecurityItem(HKEY groupKey, const char* groupName,
                                       const char* itemName, KvSecurityItem*& item) {
  item = nullptr;
  HKEY itemKey = nullptr;
  if (RegOpenKeyExA(groupKey, itemName, 0, KEY_READ, &itemKey) != ERROR_SUCCESS) return FALSE;
  CString label, helpText, exclusive, position, defaultState;
  // The label is the default value of the item's key, read through its parent; the other settings
  // are default values of sub-keys inside the item's key.
  readDefault(groupKey, itemName, label);
  readDefault(itemKey, "HelpText", helpText);
  readDefault(itemKey, "Exclusive", exclusive);
  readDefault(itemKey, "Position", position);
  // A missing Default checks the item.
  BOOL checked = !readDefault(itemKey, "Default", defaultState) || isOn(defaultState);
  RegCloseKey(itemKey);

  // The group name keeps equal item names apart in the one flat map: group "File" and item "Open"
  // give "File\Open".
  CString name = CString(groupName) + "\\" + itemName;
  // Text other than "1" makes the item non-exclusive. A missing Position is empty text, which atoi
  // turns into 0, so the item sorts to the front and starts a control group.
  item = new KvSecurityItem(name, label, exclusive.CompareNoCase("1") == 0,
                            static_cast<WORD>(std::atoi(position)), checked, helpText);
  LONG value = 0;
  // Without a map the lookup fails and addSecurityItem does nothing, so the item simply keeps its
  // default.
  if (getSecurityItem(name, value))
    item->setValue(value != 0);
  else
    addSecurityItem(name, item->getValue());
  return TRUE;
}

BOOL KvSecurityMgr::getSecurityItem(const char* name, LONG& value) const {
  CObject* entry = nullptr;
  if (!m_securityMap || !m_securityMap->Lookup(name, entry)) return FALSE;
  value = static_cast<KvSecurity*>(entry)->getValue();
  return TRUE;
}

BOOL KvSecurityMgr::updateSecurityItem(const char* name, LONG value) {
  if (!m_securityMap) return FALSE;
  CObject* entry = nullptr;
  // A name that is not in the map changes nothing and still gives TRUE; FALSE means there is no
  // map.
  if (m_securityMap->Lookup(name, entry)) static_cast<KvSecurity*>(entry)->setValue(value);
  return TRUE;
}

BOOL KvSecurityMgr::setSecurityItem(const char* nameAndValue) {
  if (!m_securityMap || !nameAndValue) return FALSE;
  CString text = nameAndValue;
  // The text is split at the first colon: "File\Open:x" gives the name "File\Open" and the value
  // text "x", which sets 1 if isOn accepts it and 0 otherwise. A missing colon or an unknown name
  // gives FALSE.
  int colon = text.Find(':');
  if (colon < 0) return FALSE;
  CString name = text.Left(colon);
  CObject* entry = nullptr;
  if (!m_securityMap->Lookup(name, entry)) return FALSE;
  static_cast<KvSecurity*>(entry)->setValue(isOn(text.Mid(colon + 1)) ? 1 : 0);
  return TRUE;
}

void KvSecurityMgr::addSecurityItem(const char* name, LONG value) {
  if (!m_securityMap) return;
  CObject* earlier = nullptr;
  // The map's entries are plain pointers, so the one being replaced is deleted here.
  if (m_securityMap->Lookup(name, earlier)) delete earlier;
  m_securityMap->SetAt(name, new KvSecurity(name, value));
}
