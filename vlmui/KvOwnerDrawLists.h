// The kit's owner-drawn list boxes and combo boxes. Each is made with the
// owner-draw-fixed style and without stored strings: an item's data is a
// pointer to the object it shows (a CString, an agent, a mail user or a
// role), which belongs to whoever fills the list. The controls own only the
// small bitmaps they draw beside the texts. Every item is 19 pixels high;
// sorted lists are ordered by the control's CompareItem.
#pragma once

#include "afx/afx.h"

class KvAgentInfo;
class KvWFRoleInfo;

// Icons of the language library drawn beside the items.
#define IDI_KV_AGENT_APPLICATION 11014
#define IDI_KV_AGENT_WORKFLOW 11015
#define IDI_KV_AGENT_LAUNCHER 11016
#define IDI_KV_MAIL_USER 10107
#define IDI_KV_PERSONAL_ROLE 11006
#define IDI_KV_SHARED_ROLE 11013
#define IDI_KV_SYSTEM_ROLE 11009
// The label of the agent combo box's entry that stands for no agent.
#define IDS_KV_NO_AGENT 11804

// The height of every item of the kit's owner-drawn lists.
constexpr int kKvListItemHeight = 19;

// A combo box of strings (CString*).
class KvCBString : public CComboBox {
  DECLARE_DYNAMIC(KvCBString)
 public:
  // CB_ADDSTRING with the string as the item's data.
  virtual int addItem(const CString* pString);

  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  int getLongest() const { return m_nLongest; }

 protected:
  void PreSubclassWindow() override;
  // The text an item shows and is sorted by; the string itself here.
  virtual CString itemText(DWORD_PTR itemData) const;

  int m_nLongest = 0;
};

// A combo box of agents (KvAgentInfo*), each with its type's icon, sorted
// by label.
class KvAgentComboBox : public KvCBString {
 public:
  KvAgentComboBox();
  ~KvAgentComboBox() override;
  using KvCBString::addItem;
  virtual int addItem(const KvAgentInfo* pAgent);

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  // The bitmap of the agent's type, made once per type; none for another
  // type and for the entry that stands for no agent.
  CBitmap* getTypeBitmap(const KvAgentInfo* pAgent);

 protected:
  CString itemText(DWORD_PTR itemData) const override;

  CBitmap* m_typeBitmaps[3] = {};
};

// A list box of strings (CString*).
class KvStringListBox : public CListBox {
 public:
  virtual int addItem(const CString* pString);

  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  int getLongest() const { return m_nLongest; }

 protected:
  void PreSubclassWindow() override;
  virtual CString itemText(DWORD_PTR itemData) const;

  int m_nLongest = 0;
};

// A list box of agents (KvAgentInfo*), each with its type's icon, sorted by
// label.
class KvAgentListBox : public KvStringListBox {
 public:
  KvAgentListBox();
  ~KvAgentListBox() override;
  using KvStringListBox::addItem;
  virtual int addItem(const KvAgentInfo* pAgent);

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  CBitmap* getTypeBitmap(const KvAgentInfo* pAgent);

 protected:
  CString itemText(DWORD_PTR itemData) const override;

  CBitmap* m_typeBitmaps[3] = {};
};

// A list box of mail users (KvEMailUserInfo*) and roles (KvWFRoleInfo*):
// every user before every role, each with its icon.
class KvUserRoleListBox : public KvStringListBox {
 public:
  KvUserRoleListBox();
  ~KvUserRoleListBox() override;
  using KvStringListBox::addItem;
  virtual int addItem(CObject* pUserOrRole);
  // LB_INSERTSTRING at the index with the object as data.
  int insertItem(int nIndex, CObject* pUserOrRole);
  // The user's name or the role's name; empty for anything else.
  static CString getDisplayName(const CObject* pUserOrRole);
  // A bitmap of the small-icon size on the window colour with the icon
  // drawn on it, in the slot (whose old bitmap goes). FALSE, and an empty
  // slot, when the icon is missing.
  BOOL makeIconBitmap(UINT nIconId, CBitmap*& pSlot);

  int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  // The bitmap drawn beside the object: the user bitmap, made once, or the
  // role bitmap, made again whenever the role type changes.
  CBitmap* getItemBitmap(const CObject* pUserOrRole);

 protected:
  CString itemText(DWORD_PTR itemData) const override;

  CBitmap* m_pUserBitmap = nullptr;
  CBitmap* m_pRoleBitmap = nullptr;
  int m_nRoleBitmapType = 0;
};

// The work item's responses (CString*): a 32 by 32 icon marks the chosen
// response, or follows the selection until one is chosen.
class KvResponseListBox : public KvStringListBox {
 public:
  KvResponseListBox();
  ~KvResponseListBox() override;

  // With an icon id, a 32 by 32 bitmap compatible with the context, on the
  // window colour, with the icon at its top-left; with 0, no bitmap.
  void setIcon(CDC* pDC, UINT nIconId);
  // Selects the first item whose text equals (case-sensitive); its index,
  // or -1. With bMark it becomes the marked item, else none is marked.
  int selectResponse(LPCTSTR lpszText, BOOL bMark);
  int getMarked() const { return m_nMarked; }
  CBitmap* getIconBitmap() const { return m_pIconBitmap; }

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  CBitmap* m_pIconBitmap = nullptr;
  int m_nMarked = -1;
};
