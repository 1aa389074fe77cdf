// The report list of an agent's fields: name and value, the first row
// selected when an agent is shown. The field array belongs to the agent.
// The selection stays highlighted when the focus leaves.
#pragma once

#include "afx/afx.h"

class KvAgentInfo;
class KvObjArray;

#define IDS_KV_FIELD_NAME 11838
#define IDS_KV_FIELD_VALUE 11839

class KvAgentParamListCtrl : public CListCtrl {
 public:
  // WM_SETFONT, keeping the font's widest character width and height.
  void setListFont(CFont* pFont, BOOL bRedraw);
  // Shows the agent's fields with the first row selected.
  void setAgent(KvAgentInfo* pAgent);
  // Every field again, the row selected; the columns the first time.
  virtual void fill(int nSelected);
  // A third of the usable width for the names, two thirds for the values.
  virtual void insertColumns(int nRows);
  // Clamped into the list; selected, focused and scrolled into view.
  void selectItem(int nRow);

  int getCharWidth() const { return m_nCharWidth; }
  int getCharHeight() const { return m_nCharHeight; }

 protected:
  afx_msg void OnKillFocus(CWnd* pNewWnd);

  KvObjArray* m_pFields = nullptr;
  BOOL m_bColumnsInserted = FALSE;
  int m_nCharWidth = 0;
  int m_nCharHeight = 0;

  DECLARE_MESSAGE_MAP()
};
