// A group of security options: the group box and its items, ascending by
// position.
#pragma once

#include <memory>

#include "afx/afx.h"
#include "xebase/model/KvSecurityItem.h"

class KvSecurityGroup : public CObject {
  DECLARE_SERIAL(KvSecurityGroup)

 public:
  KvSecurityGroup();
  KvSecurityGroup(const char* name, const char* label);
  // Deletes the items and the control.
  ~KvSecurityGroup() override;

  // Before the first item of a greater position; equal positions keep the
  // order of insertion. The group owns the item.
  void insertItem(KvSecurityItem* item);
  // The group box with the label, at the rectangle, with the group's id.
  BOOL createControl(CWnd* parent, const RECT& rect);
  void removeControl();
  // The control id of the selected item, -1 when none is selected.
  int getSelectedRadioID() const;
  // Copies the parent's font once (createFont).
  virtual void initFont(CWnd* parent);

  CObArray& getItems() { return m_items; }
  KvSecurityItem* getItem(int index) const;
  const CString& getName() const { return m_name; }
  const CString& getLabel() const { return m_label; }
  void setControlID(int id) { m_controlID = id; }
  int getControlID() const { return m_controlID; }
  void setFirstRadio(int id) { m_firstRadio = id; }
  int getFirstRadio() const { return m_firstRadio; }
  void setLastRadio(int id) { m_lastRadio = id; }
  int getLastRadio() const { return m_lastRadio; }
  void setSelectedRadio(int index) { m_selectedRadio = index; }
  int getSelectedRadio() const { return m_selectedRadio; }
  CButton* getControlWnd() const { return m_control.get(); }

  // Record: the items (object-array form), name, label.
  void Serialize(CArchive& ar) override;

 private:
  void deleteItems();

  CObArray m_items;
  int m_controlID = -1;
  int m_firstRadio = -1;
  int m_lastRadio = -1;
  int m_selectedRadio = -1;
  CString m_name;
  CString m_label;
  // The font outlives the control that shows it.
  CFont m_font;
  std::unique_ptr<CButton> m_control;
};
