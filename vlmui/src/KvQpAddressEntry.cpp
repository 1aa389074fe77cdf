// KvQpAddressEntry: names typed into the partner's name-completion control
// and resolved by it, the chosen addresses kept by the "AB" button.
#include "vlmui/KvQpAddressEntry.h"

#include "vlmui/KvQpOrb.h"
#include "xebase/model/KvEMailUserInfo.h"

// Combines a name-completion field and a square button in one child window. Typed text goes
// through resolve(), which asks the field for its reply, checks each record and passes the reply
// to m_button; the indexed getters and the move and remove calls all work on the button's list.
// Addresses set by the program take another way in, as copies held in m_addresses. Changes of text
// or list reach the parent window as messages. create() must succeed before the field and the
// button can be used.
BEGIN_MESSAGE_MAP(KvQpAddressEntry, KvAddressBase)
  ON_MESSAGE(WM_ADDRESS_LISTCHANGED, OnListChanged)
  ON_MESSAGE(WM_ADDRESS_TEXTCHANGED, OnTextChanged)
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

using vlm::qp::memText;

namespace {

// Each child overwrites the id at lParam, so the last one enumerated remains.
BOOL CALLBACK lastChild(HWND hwnd, LPARAM lParam) {
  *reinterpret_cast<int*>(lParam) = ::GetDlgCtrlID(hwnd);
  // TRUE keeps the enumeration going; stopping early would leave the first child's id.
  return TRUE;
}

}  // namespace

KvQpAddressEntry::KvQpAddressEntry(CWnd* pOwner, BOOL bSorted, BOOL bSeveral)
    : KvAddressBase(bSorted, bSeveral), m_button(pOwner, bSorted) {
  // The first entry brings up the process-wide address book; for later ones the call returns at
  // once.
  initQpOrb();
}

KvQpAddressEntry::~KvQpAddressEntry() {
  // The array holds plain pointers, so the copies made in setAddresses() are freed here.
  for (int i = 0; i < m_addresses.GetSize(); ++i) delete m_addresses[i];
  m_addresses.RemoveAll();
}

BOOL KvQpAddressEntry::create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!Create(nullptr, "KvAddressBase", dwStyle, rect, pParentWnd, nID)) return FALSE;
  CRect client;
  GetClientRect(&client);
  int side = client.Height();
  // The button is a square as high as the client area, at its right end, and the field stops 5
  // pixels before it: in a 200 by 20 area the button spans 180 to 200 and the field 0 to 175.
  if (!m_button.Create("AB", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                       CRect(client.right - side, 0, client.right, side), this, IDC_KV_ADDRESS_BOOK_BUTTON))
    return FALSE;
  // The window class has to be registered before a control of it can be created.
  QPRegisterNameCompletion();
  if (!m_control.Create(QP_NAME_COMPLETION_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                        CRect(0, 0, client.right - side - 5, side), this, IDC_KV_ADDRESS_FIELD))
    return FALSE;
  ::EnumChildWindows(m_control.m_hWnd, lastChild, reinterpret_cast<LPARAM>(&m_nLastChildId));
  // The button's picture comes from the field, so the field must exist by now.
  m_button.setFace(reinterpret_cast<HBITMAP>(m_control.SendMessage(QPNCC_GETBITMAP)));
  return TRUE;
}

void KvQpAddressEntry::enable(BOOL bEnable) {
  m_control.EnableWindow(bEnable);
  m_button.EnableWindow(bEnable);
}

void KvQpAddressEntry::removeAll() { m_button.removeAll(); }

int KvQpAddressEntry::getCount() { return m_button.getCount(); }

CString KvQpAddressEntry::getName(int nIndex) {
  KvNCCEntry* entry = m_button.at(nIndex);
  return entry ? entry->displayName() : CString();
}

// An index without an entry, or an entry without an address record, gives an empty string.
CString KvQpAddressEntry::getAddress(int nIndex) {
  KvNCCEntry* entry = m_button.at(nIndex);
  return entry && entry->address() ? CString(memText(entry->address()->address).c_str()) : CString();
}

CString KvQpAddressEntry::getType(int nIndex) {
  KvNCCEntry* entry = m_button.at(nIndex);
  return entry && entry->address() ? CString(memText(entry->address()->type).c_str()) : CString();
}

BOOL KvQpAddressEntry::isGroup(int nIndex) {
  KvNCCEntry* entry = m_button.at(nIndex);
  return entry && entry->address() && entry->address()->kind == QPAB_KIND_GROUP;
}

// GetSafeHwnd() makes this answer FALSE, not fail, before create() has made the field.
BOOL KvQpAddressEntry::hasText() { return m_control.GetSafeHwnd() && m_control.GetWindowTextLength() > 0; }

BOOL KvQpAddressEntry::canAct() { return hasText(); }

CString KvQpAddressEntry::getActionLabel() {
  CString label;
  label.LoadString(IDS_KV_ADD_TYPED);
  return label;
}

// The caller keeps its own users: name, display name, e-mail address and mail flags are copied
// into new objects. Copies are appended, and nFirst tells the button where the new ones begin;
// with two held and three added, nFirst is 2 and the new ones sit at 2 to 4.
void KvQpAddressEntry::setAddresses(CObArray& addresses) {
  if (m_bSorted) sortByName(addresses);
  int nFirst = static_cast<int>(m_addresses.GetSize());
  for (int i = 0; i < addresses.GetSize(); ++i) {
    auto* user = static_cast<KvEMailUserInfo*>(addresses[i]);
    auto* copy = new KvEMailUserInfo();
    copy->setName(user->getName());
    copy->setDisplayName(user->getDisplayName());
    copy->setEmailAddress(user->getEmailAddress());
    copy->setMailFlags(user->getMailFlags());
    m_addresses.Add(copy);
  }
  m_button.setAddresses(m_addresses, nFirst);
}

BOOL KvQpAddressEntry::moveDown(int nIndex) { return m_button.moveDown(nIndex); }
BOOL KvQpAddressEntry::moveUp(int nIndex) { return m_button.moveUp(nIndex); }
BOOL KvQpAddressEntry::removeEntry(int nIndex) { return m_button.removeEntry(nIndex); }

void KvQpAddressEntry::setFont(CFont* pFont, BOOL bRedraw) {
  SetFont(pFont, bRedraw);
  m_control.SetFont(pFont, bRedraw);
}

// Marks a record as foreign when its address begins with one of the two configured prefixes. With
// bParseAddress set, a record without a type is compared in capitals, so "internet:joe" matches
// "INTERNET:"; a typed record must match in its own case. An empty prefix matches nothing.
BOOL KvQpAddressEntry::markForeign(QPAddressRecord& record) {
  const KvQpAddressSettings& settings = qpAddressSettings();
  // A copy: the reply's own address keeps its case.
  CString address = memText(record.address).c_str();
  if (!record.type && settings.bParseAddress) address.MakeUpper();
  auto beginsWith = [&](const CString& prefix) {
    return !prefix.IsEmpty() && address.Left(prefix.GetLength()) == prefix;
  };
  if (!beginsWith(settings.zqpPrefix) && !beginsWith(settings.internetPrefix)) return FALSE;
  record.kind = QPAB_KIND_FOREIGN;
  return TRUE;
}

// Turns the typed text into entries of the button's list. FALSE means no text, no reply from the
// field or a name that was not found; in the last case the text stays, fully selected, for
// correction.
BOOL KvQpAddressEntry::resolve() {
  if (!hasText()) return FALSE;
  DWORD reply = 0;
  if (!m_control.SendMessage(QPNCC_GETREPLY, 0, reinterpret_cast<LPARAM>(&reply))) return FALSE;
  DWORD list = 0;
  if (IQPAddressBookObject* book = qpAddressBook()) list = book->ReplyList(reply);
  // The address book's list is preferred; without a book, or when it returns 0, the field's own
  // reply is used.
  auto* pReply = new KvABNccReply(list ? list : reply, m_control.m_hWnd);

  // Every record must be a resolved name or a foreign address.
  DWORD size = 0, count = 0;
  auto* head = static_cast<QPAddressList*>(QPMemLock(pReply->reply(), &size));
  QPAddressRecord* records = nullptr;
  if (head && size >= sizeof(QPAddressList))
    records = reinterpret_cast<QPAddressRecord*>(
        vlm::qp::listRecords(head->records, head->count, sizeof(QPAddressRecord), &count));
  BOOL bResolved = TRUE;
  // The loop runs to the end even after a failure, and markForeign() is asked first, so foreign
  // records get their kind whether or not they have a type.
  for (DWORD i = 0; i < count; ++i)
    if (!markForeign(records[i]) && !records[i].type) bResolved = FALSE;
  if (!bResolved) {
    m_control.SetFocus();
    m_control.SendMessage(EM_SETSEL, 0, -1);
    CString text, caption;
    text.LoadString(IDS_KV_NAME_NOT_FOUND);
    if (CWnd* pParent = GetParent()) pParent->GetWindowText(caption);
    MessageBox(text, caption, MB_OK | MB_ICONINFORMATION);
    // The reply is deleted here only on failure; once passed to addReply() it is no longer freed
    // by this method.
    delete pReply;
    return FALSE;
  }
  int nIndex = m_button.addReply(pReply);
  // With several names allowed the field is emptied for the next one; otherwise the text remains.
  if (count > 0 && m_bSeveral) {
    m_control.SetWindowText("");
    m_control.SetFocus();
  }
  if (nIndex >= 0) GetParent()->SendMessage(WM_ADDRESS_ADDED, nIndex);
  return TRUE;
}

BOOL KvQpAddressEntry::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
    CWnd* pParent = GetParent();
    if (CWnd* pNext = pParent->GetNextDlgTabItem(this, (::GetKeyState(VK_SHIFT) & 0x8000) != 0)) pNext->SetFocus();
  } else if (pMsg->message == WM_CHAR || (pMsg->message == WM_KEYUP && pMsg->wParam == VK_DELETE)) {
    // Posted, not sent: the key has not reached the field yet, and the parent should look at the
    // text after the change.
    PostMessage(WM_ADDRESS_TEXTCHANGED);
  }
  return KvAddressBase::PreTranslateMessage(pMsg);
}

BOOL KvQpAddressEntry::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_KV_ADDRESS_FIELD) {
    if (HIWORD(wParam) == QPNCN_TAKENAME) resolve();
    else if (HIWORD(wParam) == EN_CHANGE) GetParent()->SendMessage(WM_ADDRESS_TEXTCHANGED);
    return TRUE;
  }
  return KvAddressBase::OnCommand(wParam, lParam);
}

// An entry for a single name shows the first listed name in the field, or clears it when the list
// is empty, before the parent is told.
LRESULT KvQpAddressEntry::OnListChanged(WPARAM, LPARAM) {
  if (!m_bSeveral) {
    m_control.SetWindowText(getCount() > 0 ? getName(0) : CString());
    m_control.SetFocus();
  }
  GetParent()->SendMessage(WM_ADDRESS_LISTCHANGED);
  return 0;
}

LRESULT KvQpAddressEntry::OnTextChanged(WPARAM, LPARAM) {
  GetParent()->SendMessage(WM_ADDRESS_TEXTCHANGED);
  return 0;
}

// The container takes no typing itself, so focus goes on to the field.
void KvQpAddressEntry::OnSetFocus(CWnd* /*pOldWnd*/) { m_control.SetFocus(); }
