// The partner entry's "AB" button: it owns the chosen addresses (records of
// the partner's address book or name-completion replies) and opens the
// partner's address book with them as presets.
#pragma once

#include <vector>

#include "afx/afx.h"
#include "quillpost/qpaddressbook.h"

#define IDC_KV_ADDRESS_BOOK_BUTTON 10154

// One chosen address: a 60-byte address record or a 32-byte reply record,
// owned by whoever made it.
class KvNCCEntry : public CObject {
  DECLARE_DYNCREATE(KvNCCEntry)

 public:
  KvNCCEntry() = default;
  KvNCCEntry(BYTE* pRecord, BOOL bShort) : m_pRecord(pRecord), m_bShort(bShort) {}
  BOOL isShort() const { return m_bShort; }
  BYTE* record() const { return m_pRecord; }
  // The address record; null for a short one.
  QPAddressRecord* address() const { return m_bShort ? nullptr : reinterpret_cast<QPAddressRecord*>(m_pRecord); }
  // The name, else the address; empty for a short record.
  CString displayName() const;

 private:
  BYTE* m_pRecord = nullptr;
  BOOL m_bShort = FALSE;
};

// One reply of the name-completion control, alive while entries point into
// it; let go, it asks its control to free the reply.
class KvABNccReply : public CObject {
  DECLARE_DYNCREATE(KvABNccReply)

 public:
  KvABNccReply() = default;
  KvABNccReply(DWORD reply, HWND hControl) : m_reply(reply), m_hControl(hControl) {}
  ~KvABNccReply() override;
  DWORD reply() const { return m_reply; }

 private:
  DWORD m_reply = 0;
  HWND m_hControl = nullptr;
};

class KvEMailUserInfo;

class KvAddressBookButton : public CButton {
 public:
  KvAddressBookButton(CWnd* pOwner, BOOL bSorted) : m_pOwner(pOwner), m_bSorted(bSorted) {}
  ~KvAddressBookButton() override;

  // The face: the left half of the partner control's bitmap.
  void setFace(HBITMAP hBitmap) { m_hFace = hBitmap; }
  // Takes the reply (an address list) and adds an entry per record; the
  // index of the last added entry, -1 when none was.
  int addReply(KvABNccReply* pReply);
  // Builds an address record per object (the address split at its first
  // colon into type and address) and appends its entry.
  void setAddresses(const CObArray& users, int nFirst);
  void removeAll();
  int getCount() const { return static_cast<int>(m_entries.GetSize()); }
  KvNCCEntry* at(int nIndex) const;
  BOOL moveDown(int nIndex);
  BOOL moveUp(int nIndex);
  BOOL removeEntry(int nIndex);
  // The flags of the last request the address book was shown.
  DWORD lastRequestFlags() const { return m_lastFlags; }

 protected:
  afx_msg void OnClicked();
  afx_msg void OnDestroy();
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 private:
  void insert(KvNCCEntry* pEntry);
  void deleteReplies();
  void freePresets();

  CWnd* m_pOwner;
  BOOL m_bSorted;
  QPAddressRequest m_request{};
  QPAddressRequest m_kept{};
  DWORD m_lastFlags = 0;
  CObArray m_entries;  // of KvNCCEntry, owned
  CObArray m_replies;  // of KvABNccReply, owned
  BOOL m_bShortLayout = FALSE;
  DWORD m_nPresets = 0;
  DWORD m_presetBlock = 0;
  // Records built from the owner's addresses, with their texts.
  std::vector<DWORD> m_ownRecords;
  HBITMAP m_hFace = nullptr;

  DECLARE_MESSAGE_MAP()
};
