// Report lists of attachments, each row with the attachment's 16 by 16
// icon: label and actual file name, and (in the work item processor) the
// history list with label, stored file name and the users who changed it.
// The list owns its attachments and its image list; the selection stays
// highlighted when the focus leaves.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvObjArray.h"

class KvAttachmentProp;

#define IDS_KV_ATTACH_LABEL 11842
#define IDS_KV_ATTACH_FILE 11843
#define IDS_KV_HISTORY_LABEL 11723
#define IDS_KV_HISTORY_FILE 11724
#define IDS_KV_HISTORY_USERS 11725
// The icon of an attachment that has none of its own.
#define IDI_KV_ATTACHMENT 10106

class KvAttachmentListCtrl : public CListCtrl {
 public:
  KvAttachmentListCtrl() = default;
  ~KvAttachmentListCtrl() override;

  // WM_SETFONT, keeping the font's average character width and height.
  void setListFont(CFont* pFont, BOOL bRedraw);
  // A third of the client width for the labels, the rest for the files.
  virtual void insertColumns();
  // Takes the attachment at the index (-1 appends), shows its row selected
  // and redraws at once.
  void insertItem(KvAttachmentProp* pAttachment, int nIndex);
  // Removes and deletes the row's attachment, selecting the row before it.
  void deleteItem(int nRow);
  // The row's attachment; null outside the list.
  KvAttachmentProp* getItem(int nRow) const;
  // The first selected row, which becomes current; the current row when
  // none is selected.
  int getSelection();
  // Clamped into the list (-1 when empty); the row becomes current and,
  // unless -1, selected and focused.
  void selectItem(int nRow);
  KvAttachmentProp* getSelectedItem() { return getItem(getSelection()); }
  // Every row and attachment, and the image list.
  void removeAll();
  CSize getTextExtent(const CString& text);
  int getCount() const { return static_cast<int>(m_attachments.GetSize()); }

  int getCharWidth() const { return m_nCharWidth; }
  int getCharHeight() const { return m_nCharHeight; }

 protected:
  afx_msg void OnKillFocus(CWnd* pNewWnd);

  // The row with its icon (image index = row), its texts, then selected.
  virtual void addRow(KvAttachmentProp* pAttachment, int nIndex);
  // Subitem 1, widening its column to fit.
  virtual void setFileText(int nRow, const CString& text);
  // The icons of the rows from this one on into the image list at their
  // rows' indexes; the image list made on first use.
  void addIcon(int nRow);
  // The attachment's icon (the kit's when it has none, kept by the
  // attachment) at the row's index, appended at or past the end.
  void setIcon(KvAttachmentProp* pAttachment, int nRow);
  // Inserts the row and widens column 0 to fit the label and its icon.
  int insertLabel(int nRow, const CString& label);

  int m_nCurrent = -1;
  CImageList* m_pImageList = nullptr;
  int m_nCharWidth = 0;
  int m_nCharHeight = 0;
  KvObjArray m_attachments;

  DECLARE_MESSAGE_MAP()
};

class KvAttachmentHistoryListCtrl : public KvAttachmentListCtrl {
 public:
  // Three columns of a third of the usable width each.
  void insertColumns() override;

 protected:
  void addRow(KvAttachmentProp* pAttachment, int nIndex) override;
};
