// KvAddressEntry: names resolved and the address book opened through the
// mail manager; one resolution or address book at a time.
#include "vlmui/KvAddressEntry.h"

#include <memory>

#include "xebase/mail/KvMailMgr.h"
#include "xebase/model/KvEMailUserInfo.h"

// Turns typed names into a list of mail users that this window owns, and reports each change of it
// made by typing or by the address book to the parent. The edit's keys arrive as WM_ADDRESSEDIT
// messages; OnResolve sends typed text to resolveTyped and an empty field to openAddressBook. Both
// refuse to start while m_bBusy is set and need mailRunning to succeed first. Moves and removals
// made through the methods are not reported.
BEGIN_MESSAGE_MAP(KvAddressEntry, KvAddressBase)
  ON_MESSAGE(WM_ADDRESSEDIT_RESOLVE, OnResolve)
  ON_MESSAGE(WM_ADDRESSEDIT_CHANGED, OnEditChanged)
  ON_MESSAGE(WM_ADDRESSEDIT_NEXTFIELD, OnNextField)
  ON_MESSAGE(WM_ADDRESSEDIT_CANCEL, OnEditCancel)
  ON_MESSAGE(WM_ENABLE, OnEnable)
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

// The caller owns the copy. setAddresses stores such copies, so the users it was given stay with
// their owner.
KvEMailUserInfo* copyOf(const KvEMailUserInfo& user) {
  auto* copy = new KvEMailUserInfo();
  copy->setName(user.getName());
  copy->setDisplayName(user.getDisplayName());
  copy->setEmailAddress(user.getEmailAddress());
  copy->setMailFlags(user.getMailFlags());
  return copy;
}

// Sets and clears the busy flag around one resolution or address book.
class BusyScope {
 public:
  explicit BusyScope(BOOL& bBusy) : m_bBusy(bBusy) { m_bBusy = TRUE; }
  // Runs on every early return too. It clears the flag instead of restoring it, so scopes must not
  // nest: test m_bBusy before making one.
  ~BusyScope() { m_bBusy = FALSE; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  BOOL& m_bBusy;
};

}  // namespace

KvAddressEntry::KvAddressEntry(BOOL bSorted, BOOL bSeveral) : KvAddressBase(bSorted, bSeveral) {}

KvAddressEntry::~KvAddressEntry() { removeAll(); }

BOOL KvAddressEntry::create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // A null class name takes the library's default window class; the second argument is only the
  // window's text.
  if (!Create(nullptr, "KvAddressBase", dwStyle, rect, pParentWnd, nID)) return FALSE;
  CRect client;
  GetClientRect(&client);
  return m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, client, this, IDC_KV_ADDRESS_FIELD);
}

void KvAddressEntry::enable(BOOL bEnable) { m_edit.EnableWindow(bEnable); }

void KvAddressEntry::removeAll() {
  for (int i = 0; i < m_addresses.GetSize(); ++i) delete m_addresses[i];
  m_addresses.RemoveAll();
}

int KvAddressEntry::getCount() { return static_cast<int>(m_addresses.GetSize()); }

KvEMailUserInfo* KvAddressEntry::at(int nIndex) {
  if (nIndex < 0 || nIndex >= m_addresses.GetSize()) return nullptr;
  return static_cast<KvEMailUserInfo*>(m_addresses[nIndex]);
}

CString KvAddressEntry::getName(int nIndex) {
  KvEMailUserInfo* user = at(nIndex);
  return user ? user->getName() : CString();
}

CString KvAddressEntry::getAddress(int nIndex) {
  KvEMailUserInfo* user = at(nIndex);
  return user ? user->getEmailAddress() : CString();
}

CString KvAddressEntry::getType(int /*nIndex*/) { return CString(); }

BOOL KvAddressEntry::isGroup(int nIndex) {
  KvEMailUserInfo* user = at(nIndex);
  return user && user->isGroup();
}

BOOL KvAddressEntry::canAct() { return TRUE; }

CString KvAddressEntry::getActionLabel() {
  CString label;
  // The label follows what OnResolve would do: an empty field opens the address book, typed text
  // is resolved.
  label.LoadString(m_bTextEmpty ? IDS_KV_ADD_FROM_BOOK : IDS_KV_ADD_TYPED);
  return label;
}

void KvAddressEntry::setAddresses(CObArray& addresses) {
  // This reorders the caller's own array. The copies are then added behind the present addresses,
  // so a caller that wants a new list calls removeAll first.
  if (m_bSorted) sortByName(addresses);
  for (int i = 0; i < addresses.GetSize(); ++i)
    m_addresses.Add(copyOf(*static_cast<KvEMailUserInfo*>(addresses[i])));
}

BOOL KvAddressEntry::moveDown(int nIndex) {
  if (!at(nIndex) || !at(nIndex + 1)) return FALSE;
  CObject* user = m_addresses[nIndex];
  m_addresses[nIndex] = m_addresses[nIndex + 1];
  m_addresses[nIndex + 1] = user;
  return TRUE;
}

BOOL KvAddressEntry::moveUp(int nIndex) { return at(nIndex) && moveDown(nIndex - 1); }

BOOL KvAddressEntry::removeEntry(int nIndex) {
  KvEMailUserInfo* user = at(nIndex);
  if (!user) return FALSE;
  m_addresses.RemoveAt(nIndex);
  delete user;
  return TRUE;
}

void KvAddressEntry::setFont(CFont* pFont, BOOL bRedraw) {
  SetFont(pFont, bRedraw);
  m_edit.SetFont(pFont, bRedraw);
}

BOOL KvAddressEntry::resolve() { return static_cast<BOOL>(SendMessage(WM_ADDRESSEDIT_RESOLVE)); }

void KvAddressEntry::tell(UINT nID, UINT nType) {
  CString text, caption;
  text.LoadString(nID);
  if (CWnd* pParent = GetParent()) pParent->GetWindowText(caption);
  MessageBox(text, caption, nType);
}

BOOL KvAddressEntry::mailRunning() {
  KvMailMgr mail;
  UINT nID = 0;
  if (mail.isMailRunning(nID, TRUE)) return TRUE;
  // A start that ended as cancelled gets no message. Other failures are shown here, so the callers
  // just return.
  if (nID != IDS_KV_START_CANCELLED) tell(IDS_KV_LOGIN_TO_MAIL, MB_OK | MB_ICONERROR);
  return FALSE;
}

LRESULT KvAddressEntry::OnResolve(WPARAM, LPARAM) {
  CString text;
  m_edit.GetWindowText(text);
  if (text.IsEmpty()) {
    // The answer is TRUE even when the book did not open.
    openAddressBook();
    return TRUE;
  }
  return resolveTyped(text);
}

BOOL KvAddressEntry::resolveTyped(const CString& text) {
  if (m_bBusy) return FALSE;
  BusyScope busy(m_bBusy);
  if (!mailRunning()) return FALSE;
  // Flag 0: the mail system lets the user choose among the names that fit.
  KvMailMgr mail;
  KvEMailUserInfo* user = mail.resolveName(text, 0);
  if (!user) {
    // The typed text is put back and selected whole, so the next character typed replaces it.
    m_edit.SetWindowText(text);
    m_edit.SetSel(0, -1);
    tell(IDS_KV_NAME_NOT_FOUND, MB_OK | MB_ICONINFORMATION);
    GetParent()->SendMessage(WM_ADDRESS_NOTFOUND);
    return FALSE;
  }
  // The list takes over the user. A sorted list puts it behind equal names: with Anna, Bob and
  // Carl present, bob goes to 2.
  int nIndex = m_bSorted ? sortedPlace(m_addresses, user->getName()) : getCount();
  m_addresses.InsertAt(nIndex, user);
  // Changing the text raises EN_CHANGE, so m_bTextEmpty is brought up to date through
  // OnEditChanged.
  m_edit.SetWindowText(m_bSeveral ? CString() : user->getName());
  // The busy flag still holds while the parent handles this, so a typed name resolved from its
  // handler is refused.
  GetParent()->SendMessage(WM_ADDRESS_ADDED, nIndex);
  return TRUE;
}

void KvAddressEntry::openAddressBook() {
  if (m_bBusy) return;
  BusyScope busy(m_bBusy);
  if (!mailRunning()) return;
  CString title;
  title.LoadString(IDS_KV_ADDRESS_BOOK_TITLE);
  KvMailMgr mail;
  // The current addresses go as presets; a confirmed book replaces them.
  mail.addresses(m_addresses, title, GetParent()->GetSafeHwnd(), nullptr);
  // Whatever order the list comes back in, a sorted entry restores its own.
  if (m_bSorted) sortByName(m_addresses);
  if (!m_bSeveral && getCount() > 0) m_edit.SetWindowText(getName(0));
  GetParent()->SendMessage(WM_ADDRESS_LISTCHANGED);
}

LRESULT KvAddressEntry::OnEditChanged(WPARAM, LPARAM) {
  m_bTextEmpty = m_edit.GetWindowTextLength() == 0;
  GetParent()->SendMessage(WM_ADDRESS_TEXTCHANGED);
  return 0;
}

LRESULT KvAddressEntry::OnNextField(WPARAM wParam, LPARAM) {
  CWnd* pParent = GetParent();
  if (CWnd* pNext = pParent->GetNextDlgTabItem(this, wParam == 1)) pNext->SetFocus();
  return 0;
}

LRESULT KvAddressEntry::OnEditCancel(WPARAM, LPARAM) {
  // Posted, not sent: closing may destroy the edit, whose key handler is still running at this
  // point.
  GetParent()->PostMessage(WM_CLOSE);
  return 0;
}

LRESULT KvAddressEntry::OnEnable(WPARAM wParam, LPARAM) {
  m_edit.EnableWindow(static_cast<BOOL>(wParam));
  return 0;
}

void KvAddressEntry::OnSetFocus(CWnd* /*pOldWnd*/) { m_edit.SetFocus(); }
