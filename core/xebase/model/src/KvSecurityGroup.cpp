/*
 * Keeps the security items of one named group and draws the group box around their controls. The
 * group owns its items: insertItem takes them in sorted by position, and the destructor and a load
 * delete them. The selected radio is kept as an index into that sorted array, which
 * getSelectedRadioID turns into a control ID.
 */
#include "xebase/model/KvSecurityGroup.h"

#include "xebase/foundation/KvModelArchive.h"
#include "xebase/foundation/KvUtil.h"

IMPLEMENT_SERIAL(KvSecurityGroup, CObject, 1)

KvSecurityGroup::KvSecurityGroup() = default;

KvSecurityGroup::KvSecurityGroup(const char* name, const char* label)
    : m_name(name), m_label(label) {}

KvSecurityGroup::~KvSecurityGroup() { deleteItems(); }

void KvSecurityGroup::deleteItems() {
  for (int i = 0; i < m_items.GetSize(); ++i) delete m_items.GetAt(i);
  m_items.RemoveAll();
}

KvSecurityItem* KvSecurityGroup::getItem(int index) const {
  if (index < 0 || index >= m_items.GetSize()) return nullptr;
  return static_cast<KvSecurityItem*>(m_items.GetAt(index));
}

void KvSecurityGroup::insertItem(KvSecurityItem* item) {
  if (!item) return;
  int place = 0;
  // Passing over equal positions keeps ties in order of arrival: into positions 0, 2, 5 a new item
  // with 2 goes to index 2, behind the earlier 2.
  while (place < m_items.GetSize() && getItem(place)->getPosition() <= item->getPosition())
    ++place;
  m_items.InsertAt(place, item);
}

void KvSecurityGroup::initFont(CWnd* parent) { createFont(parent, &m_font); }

BOOL KvSecurityGroup::createControl(CWnd* parent, const RECT& rect) {
  // The old window goes first, since the new one uses the same control ID. If Create fails,
  // m_control stays empty.
  m_control.reset();
  auto control = std::make_unique<CButton>();
  if (!control->Create(m_label, WS_CHILD | WS_VISIBLE | WS_GROUP | BS_GROUPBOX, rect, parent,
                       static_cast<UINT>(m_controlID)))
    return FALSE;
  m_control = std::move(control);
  initFont(parent);
  // The window uses the font without copying it, so m_font must live as long as the control.
  m_control->SetFont(&m_font);
  return TRUE;
}

void KvSecurityGroup::removeControl() {
  m_control.reset();
  m_controlID = -1;
  m_firstRadio = -1;
  m_lastRadio = -1;
  m_selectedRadio = -1;
}

int KvSecurityGroup::getSelectedRadioID() const {
  // With nothing selected the index is -1, getItem returns null and the result is -1.
  const KvSecurityItem* item = getItem(m_selectedRadio);
  return item ? item->getControlID() : -1;
}

void KvSecurityGroup::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_items.Serialize(ar);
    ar << m_name << m_label;
    return;
  }
  // Loading replaces the contents, so items already held are deleted before the array is filled
  // again.
  deleteItems();
  kvLoadOwnedArray(ar, m_items, RUNTIME_CLASS(KvSecurityItem), false);
  ar >> m_name >> m_label;
}
