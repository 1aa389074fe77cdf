/*
 * Keeps an address-book entry's label, bitmap names, item type and members, and stores and loads
 * them as one versioned record. The constructor fills the member list through setProp, and the
 * destructor clears it.
 */
#include "xebase/model/KvAddressItemData.h"

#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvAddressItemData, CObject, 0)

KvAddressItemData::KvAddressItemData() : m_version(CLASS_VERSION) {}

KvAddressItemData::KvAddressItemData(KvObjArray* members, const char* label, const char* bmpDir,
                                     const char* bmpFile, ItemType itemType)
    : m_label(label),
      m_bmpDir(bmpDir),
      m_bmpFile(bmpFile),
      m_version(CLASS_VERSION),
      m_itemType(itemType) {
  setProp(members);
}

KvAddressItemData::~KvAddressItemData() {
  m_members.cleanAll();
  delete m_uiObject;
}

void KvAddressItemData::setProp(KvObjArray* members) {
  // Given its own list, cleanAll would empty the source before Append could copy from it.
  if (members == &m_members) return;
  m_members.cleanAll();
  // A null argument leaves the list empty.
  if (members) m_members.Append(*members);
}

void KvAddressItemData::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        // The load branch must read in this same order, with the type as a LONG.
        ar << m_label << m_bmpDir << m_bmpFile << static_cast<LONG>(m_itemType);
        m_members.Serialize(ar);
        m_agentItem.Serialize(ar);
      },
      [&](WORD) {
        LONG type = ORDINARY_ITEM;
        ar >> m_label >> m_bmpDir >> m_bmpFile >> type;
        m_itemType = static_cast<ItemType>(type);
        // Loading into an entry already in use replaces its members instead of adding to them.
        m_members.cleanAll();
        kvLoadOwnedArray(ar, m_members, RUNTIME_CLASS(CObject), true);
        m_agentItem.Serialize(ar);
      });
}
