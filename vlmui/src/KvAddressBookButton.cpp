// KvAddressBookButton: the chosen addresses of a partner entry and the
// partner's address book opened over them.
#include "vlmui/KvAddressBookButton.h"

#include <cstring>

#include "vlmui/KvAddressBase.h"
#include "vlmui/KvQpOrb.h"
#include "xebase/model/KvEMailUserInfo.h"

// Keeps a list of address entries and lets the user change it in the partner's address book.
// Entries come from mail users through setAddresses, from a control's reply through addReply, or
// from a confirmed book in OnClicked, which replaces the whole list. A click copies the entries'
// records into a preset block, shows the book, rebuilds the list from its result and tells the
// parent window. In addReply and OnClicked m_bShortLayout decides the record size, so it must
// match the records at hand.
IMPLEMENT_DYNCREATE(KvNCCEntry, CObject)
IMPLEMENT_DYNCREATE(KvABNccReply, CObject)

BEGIN_MESSAGE_MAP(KvAddressBookButton, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

using vlm::qp::memFromText;
using vlm::qp::memText;

namespace {

// The request flag of every second opening of the address book.
constexpr DWORD kSecondOpeningFlag = 0x2;
// The openings of the address book in this process.
int g_nOpenings = 0;

}  // namespace

CString KvNCCEntry::displayName() const {
  QPAddressRecord* record = address();
  // An entry without a record has an empty name; one whose name is empty goes by its address.
  if (!record) return CString();
  std::string name = memText(record->name);
  return name.empty() ? CString(memText(record->address).c_str()) : CString(name.c_str());
}

KvABNccReply::~KvABNccReply() {
  // The reply is given back by a message to the control, which works only while that window still
  // exists.
  if (m_reply && ::IsWindow(m_hControl)) ::SendMessageA(m_hControl, QPNCC_FREEREPLY, 0, LPARAM(m_reply));
  m_reply = 0;
}

KvAddressBookButton::~KvAddressBookButton() {
  // The texts hang off the record by handle, so they are freed before the record that names them.
  for (DWORD record : m_ownRecords) {
    auto* own = static_cast<QPAddressRecord*>(QPMemLock(record, nullptr));
    if (own) {
      QPMemFree(own->name);
      QPMemFree(own->address);
      QPMemFree(own->type);
    }
    QPMemFree(record);
  }
  if (IQPAddressBookObject* book = qpAddressBook(); book && qpAddressBookConnection()) {
    book->FreeRequest(&m_kept);
    removeAll();
    freePresets();
  }
  // Already empty when the branch above ran; otherwise the entries and replies still have to go
  // here.
  for (int i = 0; i < m_entries.GetSize(); ++i) delete m_entries[i];
  m_entries.RemoveAll();
  deleteReplies();
}

KvNCCEntry* KvAddressBookButton::at(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_entries.GetSize()) return nullptr;
  return static_cast<KvNCCEntry*>(m_entries[nIndex]);
}

void KvAddressBookButton::insert(KvNCCEntry* pEntry) {
  int nPlace = getCount();
  if (m_bSorted) {
    CString key = pEntry->displayName();
    key.MakeUpper();
    // The place is before the first greater name, so equal names keep the order they came in. With
    // Anna and Carl listed, BOB passes ANNA, stops at CARL and lands at 1.
    nPlace = 0;
    while (nPlace < getCount()) {
      CString name = at(nPlace)->displayName();
      name.MakeUpper();
      if (name.Compare(key) > 0) break;
      ++nPlace;
    }
  }
  m_entries.InsertAt(nPlace, pEntry);
}

int KvAddressBookButton::addReply(KvABNccReply* pReply) {
  // Stored before anything can fail, so the reply is freed with the others even when -1 is
  // returned.
  m_replies.Add(pReply);
  DWORD size = 0;
  auto* list = static_cast<QPAddressList*>(QPMemLock(pReply->reply(), &size));
  if (!list || size < sizeof(QPAddressList)) return -1;
  DWORD recordSize = m_bShortLayout ? sizeof(QPNccReplyRecord) : sizeof(QPAddressRecord);
  DWORD count = 0;
  BYTE* records = vlm::qp::listRecords(list->records, list->count, recordSize, &count);
  KvNCCEntry* pLast = nullptr;
  for (DWORD i = 0; i < count; ++i) {
    pLast = new KvNCCEntry(records + i * recordSize, m_bShortLayout);
    insert(pLast);
  }
  if (!pLast) return -1;
  // A sorted insert can put the last record anywhere, so its index is found by pointer.
  for (int i = 0; i < getCount(); ++i)
    if (at(i) == pLast) return i;
  return -1;
}

void KvAddressBookButton::setAddresses(const CObArray& users, int nFirst) {
  for (int i = nFirst; i < users.GetSize(); ++i) {
    auto* user = static_cast<const KvEMailUserInfo*>(users[i]);
    DWORD handle = QPMemAlloc(sizeof(QPAddressRecord));
    auto* record = static_cast<QPAddressRecord*>(QPMemLock(handle, nullptr));
    if (!record) continue;
    std::string address = static_cast<const char*>(user->getEmailAddress());
    // The part before the first colon is the type: TYPE:a:b gives TYPE and a:b, and a text without
    // a colon gives an empty type.
    size_t colon = address.find(':');
    record->name = memFromText(static_cast<const char*>(user->getName()));
    record->type = memFromText(colon == std::string::npos ? "" : address.substr(0, colon));
    record->address = memFromText(colon == std::string::npos ? address : address.substr(colon + 1));
    m_ownRecords.push_back(handle);
    m_entries.Add(new KvNCCEntry(reinterpret_cast<BYTE*>(record), FALSE));
  }
}

void KvAddressBookButton::removeAll() {
  for (int i = 0; i < m_entries.GetSize(); ++i) delete m_entries[i];
  m_entries.RemoveAll();
  deleteReplies();
}

void KvAddressBookButton::deleteReplies() {
  for (int i = 0; i < m_replies.GetSize(); ++i) delete m_replies[i];
  m_replies.RemoveAll();
}

BOOL KvAddressBookButton::moveDown(int nIndex) {
  if (!at(nIndex) || !at(nIndex + 1)) return FALSE;
  CObject* entry = m_entries[nIndex];
  m_entries[nIndex] = m_entries[nIndex + 1];
  m_entries[nIndex + 1] = entry;
  return TRUE;
}

// At index 0 this asks moveDown for -1, which at() refuses, so the first entry stays.
BOOL KvAddressBookButton::moveUp(int nIndex) { return at(nIndex) && moveDown(nIndex - 1); }

BOOL KvAddressBookButton::removeEntry(int nIndex) {
  KvNCCEntry* entry = at(nIndex);
  if (!entry) return FALSE;
  m_entries.RemoveAt(nIndex);
  delete entry;
  return TRUE;
}

// The records' handle is read from the list, so the records go before the list block. The handle
// is then zeroed, and a second call frees nothing.
void KvAddressBookButton::freePresets() {
  if (m_presetBlock) {
    auto* list = static_cast<QPAddressList*>(QPMemLock(m_presetBlock, nullptr));
    if (list) QPMemFree(list->records);
    QPMemFree(m_presetBlock);
  }
  m_presetBlock = 0;
  m_nPresets = 0;
}

void KvAddressBookButton::OnClicked() {
  IQPAddressBookObject* book = qpAddressBook();
  if (!book || !qpAddressBookConnection()) return;
  // The presets: a copy of every entry's record in the current layout.
  freePresets();
  DWORD recordSize = m_bShortLayout ? sizeof(QPNccReplyRecord) : sizeof(QPAddressRecord);
  m_nPresets = DWORD(getCount());
  DWORD records = QPMemAlloc(m_nPresets * recordSize);
  m_presetBlock = QPMemAlloc(sizeof(QPAddressList));
  auto* list = static_cast<QPAddressList*>(QPMemLock(m_presetBlock, nullptr));
  BYTE* copy = static_cast<BYTE*>(QPMemLock(records, nullptr));
  if (!list || !copy) {
    QPMemFree(records);
    freePresets();
    return;
  }
  for (int i = 0; i < getCount(); ++i) memcpy(copy + size_t(i) * recordSize, at(i)->record(), recordSize);
  *list = QPAddressList{m_bShortLayout ? 1u : 0u, m_nPresets, records};

  m_request.connect = QPAB_CONNECT;
  m_request.flags |= QPAB_REQUEST_FLAGS | (m_bSorted ? 0 : QPAB_UNSORTED);
  // Every second opening in the process carries the flag, the others not.
  if (++g_nOpenings % 2 == 0)
    m_request.flags |= kSecondOpeningFlag;
  else
    m_request.flags &= ~kSecondOpeningFlag;
  m_lastFlags = m_request.flags;
  CWnd* pOwner = m_pOwner ? m_pOwner : this;
  m_request.owner = DWORD(ULONG_PTR(pOwner->GetSafeHwnd()));
  m_request.three = 3;
  m_request.presets = m_presetBlock;
  if (book->Show(&m_request) != QPAB_CONFIRMED) {
    book->FreeRequest(&m_request);
    return;
  }
  // From here the book's reply replaces the list. The old entries go before the layout flag
  // changes, for the returned flags describe the new records.
  removeAll();
  m_bShortLayout = (m_request.flags & QPAB_SHORT_RECORDS) != 0;
  recordSize = m_bShortLayout ? sizeof(QPNccReplyRecord) : sizeof(QPAddressRecord);
  DWORD size = 0, count = 0;
  if (auto* result = static_cast<QPAddressResult*>(QPMemLock(m_request.reply, &size));
      result && size >= sizeof(QPAddressResult)) {
    BYTE* chosen = vlm::qp::listRecords(result->records, result->count, recordSize, &count);
    for (DWORD i = 0; i < count; ++i) m_entries.Add(new KvNCCEntry(chosen + i * recordSize, m_bShortLayout));
  }
  // The request behind the former list is freed, and the new one is kept in its place until the
  // next confirmed book or the destructor.
  book->FreeRequest(&m_kept);
  m_kept = m_request;
  DWORD flags = m_request.flags;
  // m_kept now holds the handles, so m_request starts clean and carries only its flags to the next
  // opening.
  m_request = QPAddressRequest{};
  m_request.flags = flags;
  GetParent()->SendMessage(WM_ADDRESS_LISTCHANGED);
}

void KvAddressBookButton::OnDestroy() {
  deleteReplies();
  CButton::OnDestroy();
}

void KvAddressBookButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  HDC dc = lpDrawItemStruct->hDC;
  RECT rect = lpDrawItemStruct->rcItem;
  BOOL bDown = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
  if (m_hFace) {
    BITMAP bm{};
    ::GetObjectA(m_hFace, sizeof bm, &bm);
    // Only the left half of the bitmap is drawn: a 32 by 16 face shows 16 by 16 pixels, centred,
    // and moved one pixel right and down while pressed.
    int width = bm.bmWidth / 2, height = bm.bmHeight;
    int x = rect.left + (rect.right - rect.left - width) / 2 + (bDown ? 1 : 0);
    int y = rect.top + (rect.bottom - rect.top - height) / 2 + (bDown ? 1 : 0);
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, m_hFace);
    ::BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
  }
  ::DrawEdge(dc, &rect, bDown ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  if (lpDrawItemStruct->itemState & ODS_FOCUS) {
    // A fifth of the shorter side, at most 3: a button 12 pixels high insets by 2, one 40 pixels
    // high by 3.
    int inset = std::min<int>(std::min(rect.right - rect.left, rect.bottom - rect.top) / 5, 3);
    RECT focus = rect;
    ::InflateRect(&focus, -inset, -inset);
    ::DrawFocusRect(dc, &focus);
  }
}
