// The security options of an application as controls: a group box
// (KvSecurityGroup) holding check boxes or radio buttons (KvSecurityItem),
// built from the registry by KvSecurityMgr.
#pragma once

#include <memory>

#include "afx/afx.h"

class KvSecurityItem : public CObject {
  DECLARE_SERIAL(KvSecurityItem)

 public:
  // Position 0, a check box, unchecked, no control.
  KvSecurityItem();
  // The value starts as the default state.
  KvSecurityItem(const char* name, const char* label, BOOL exclusive, WORD position,
                 BOOL defaultState, const char* helpText);
  // Deletes the control.
  ~KvSecurityItem() override;

  // A check box, or an automatic radio button when exclusive; the item at
  // position 0 starts a group and a tab stop. Checked when the value is set.
  BOOL createControl(CWnd* parent, const RECT& rect, BOOL disable);
  void removeControl();
  // With `save` the control's check state goes into the value and into the
  // map's entry of the item's name; otherwise the value comes from the map.
  // Nothing without a map; an item without control does not save.
  void updateData(BOOL save, CMapStringToOb* securityMap);
  // Copies the parent's font once (createFont).
  virtual void initFont(CWnd* parent);

  void setControlID(int id) { m_controlID = id; }
  int getControlID() const { return m_controlID; }
  const CString& getName() const { return m_name; }
  BOOL isExclusive() const { return m_exclusive; }
  const CString& getLabel() const { return m_label; }
  const CString& getHelptext() const { return m_helpText; }
  WORD getPosition() const { return m_position; }
  BOOL getDefault() const { return m_default; }
  BOOL getValue() const { return m_value; }
  void setValue(BOOL value) { m_value = value; }
  CButton* getControlWnd() const { return m_control.get(); }

  // Record: name, label, help text, exclusive, position (as 32 bits),
  // default state. A loaded item's value is its default state.
  void Serialize(CArchive& ar) override;

 private:
  CString m_name;
  CString m_label;
  CString m_helpText;
  BOOL m_exclusive = FALSE;
  WORD m_position = 0;
  BOOL m_default = FALSE;
  BOOL m_value = FALSE;
  int m_controlID = -1;
  // The font outlives the control that shows it.
  CFont m_font;
  std::unique_ptr<CButton> m_control;
};
