/*
 * Holds one yes/no right and shows it as a check box, or as a radio button when the item is
 * exclusive. Its value lives in up to three places: the button, m_value and the KvSecurity entry
 * stored under the item's name in a map. updateData carries it from the button to the map when
 * saving and from the map to the button otherwise.
 */
#include "xebase/model/KvSecurityItem.h"

#include "xebase/model/KvSecurity.h"
#include "xebase/foundation/KvUtil.h"

IMPLEMENT_SERIAL(KvSecurityItem, CObject, 1)

KvSecurityItem::KvSecurityItem() = default;

KvSecurityItem::KvSecurityItem(const char* name, const char* label, BOOL exclusive,
                               WORD position, BOOL defaultState, const char* helpText)
    : m_name(name),
      m_label(label),
      m_helpText(helpText),
      m_exclusive(exclusive),
      m_position(position),
      m_default(defaultState),
      m_value(defaultState) {}

KvSecurityItem::~KvSecurityItem() = default;

void KvSecurityItem::initFont(CWnd* parent) { createFont(parent, &m_font); }

BOOL KvSecurityItem::createControl(CWnd* parent, const RECT& rect, BOOL disable) {
  m_control.reset();
  DWORD style = WS_CHILD | WS_VISIBLE;
  // The first item opens a new Windows control group. Automatic radio buttons clear one another
  // within such a group, and the arrow keys move inside it.
  if (m_position == 0) style |= WS_GROUP | WS_TABSTOP;
  style |= m_exclusive ? BS_AUTORADIOBUTTON : BS_AUTOCHECKBOX;
  auto control = std::make_unique<CButton>();
  if (!control->Create(m_label, style, rect, parent, static_cast<UINT>(m_controlID))) return FALSE;
  m_control = std::move(control);
  initFont(parent);
  m_control->SetFont(&m_font);
  // A new button starts unchecked, so FALSE needs no call.
  if (m_value) m_control->SetCheck(BST_CHECKED);
  if (disable) m_control->EnableWindow(FALSE);
  return TRUE;
}

void KvSecurityItem::removeControl() {
  m_control.reset();
  m_controlID = -1;
}

void KvSecurityItem::updateData(BOOL save, CMapStringToOb* securityMap) {
  if (!securityMap) return;
  CObject* entry = nullptr;
  KvSecurity* security = securityMap->Lookup(m_name, entry) ? static_cast<KvSecurity*>(entry)
                                                             : nullptr;
  if (save) {
    // Without a control there is nothing to read, so neither m_value nor the map entry changes.
    if (!m_control) return;
    m_value = m_control->GetCheck() == BST_CHECKED;
    if (security) security->setValue(m_value);
  } else if (security) {
    // Any nonzero map value counts as on. An item without a map entry keeps its value and its
    // button.
    m_value = security->getValue() != 0;
    if (m_control) m_control->SetCheck(m_value ? BST_CHECKED : BST_UNCHECKED);
  }
}

void KvSecurityItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The position is widened to a DWORD here and must be read back as one, or m_default would be
    // read from the wrong bytes.
    ar << m_name << m_label << m_helpText << m_exclusive << static_cast<DWORD>(m_position)
       << m_default;
    return;
  }
  DWORD position = 0;
  ar >> m_name >> m_label >> m_helpText >> m_exclusive >> position >> m_default;
  m_position = static_cast<WORD>(position);
  // The current value is not archived, so a loaded item starts from its default.
  m_value = m_default;
}
