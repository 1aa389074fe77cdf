// KvReassignDlg: the address control over the placeholder, the chosen user
// taken from what the control resolves, the note handed back on OK.
#include "KvReassignDlg.h"

#include <algorithm>
#include <iterator>

#include "CVlmRuntimeApp.h"
#include "vlmui/KvAddressEntry.h"
#include "support/xecommon.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvQpAddressEntry.h"
#include "vlmui/KvQpOrb.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvEMailUserInfo.h"

namespace {

constexpr UINT IDC_NOTE = 11449;
constexpr UINT IDC_PLACEHOLDER = 11446;
constexpr UINT IDC_USER_LABEL = 11445;
constexpr UINT IDC_ADDRESS_BUTTON = 11447;
constexpr UINT IDC_ADDRESS_ENTRY = 10152;
constexpr UINT IDS_NO_USER = 11708;
constexpr UINT IDS_NOT_A_USER = 11714;
constexpr UINT IDS_ONE_USER_ONLY = 11775;
constexpr UINT IDS_DELEGATE = 11800;
constexpr UINT IDS_DELEGATE_TO = 11801;

constexpr DWORD kHelpBase = 3300000;
// Pairs of control id and help topic, closed by 0, 0. The placeholder must stay the first pair,
// because OnInitDialog() overwrites element 0 of the dialog's copy with the id of the partner
// control's field.
const DWORD kHelpTable[] = {IDC_PLACEHOLDER,    3311446, IDC_USER_LABEL, 3311446, IDC_KV_ADDRESS_FIELD, 3311446,
                            10154,              3310154, IDC_ADDRESS_BUTTON, 3311447, 11448, 3311449,
                            IDC_NOTE,           3311449, IDOK, 3300001, IDCANCEL, 3300002,
                            ID_HELP,            3357670, 0, 0};
// Ten pairs and the closing pair make 22 values, the size of m_helpTable. A new row needs both
// numbers raised, or the copy in the constructor would run past the array.
static_assert(std::size(kHelpTable) == 22, "the dialog keeps a copy of the table");

CString loadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(KvReassignDlg, CDialog)
  ON_COMMAND(ID_HELP, OnHelpButton)
  ON_COMMAND(IDC_ADDRESS_BUTTON, OnResolve)
  ON_MESSAGE(WM_ADDRESS_LISTCHANGED, OnListChanged)
  ON_MESSAGE(WM_ADDRESS_ADDED, OnAdded)
  ON_MESSAGE(WM_ADDRESS_TEXTCHANGED, OnTextChanged)
  ON_MESSAGE(WM_ADDRESS_NOTFOUND, OnNotFound)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvReassignDlg::KvReassignDlg(UINT templateId, CWnd* parent, int mode)
    : CDialog(templateId, parent),
      m_templateId(templateId),
      m_mode(mode),
      // The dialog's topic is the same for both templates.
      m_help(kHelpBase, IDD_REASSIGN, m_helpTable) {
  // m_help was given the address of m_helpTable while the array was still unfilled, so the copy
  // has to be made here, before any help request can come.
  std::copy(std::begin(kHelpTable), std::end(kHelpTable), m_helpTable);
}

// The address control is deleted before the partner's objects are released, so that it does not
// outlive what it may still use.
KvReassignDlg::~KvReassignDlg() {
  delete m_addressControl;
  delete m_newUser;
  if (isQuillPost5()) releaseQpOrb();
}

INT_PTR KvReassignDlg::DoModal() {
  if (isQuillPost5()) {
    HRESULT hr = initQpOrb();
    if (FAILED(hr)) {
      writeDebugLog(DBG_TRACE, "dlgreass:DoModal failed to init QPORB 0x%lx\r\n", static_cast<unsigned long>(hr));
      // 0 is neither IDOK nor IDCANCEL, so a caller that tests for IDOK takes it as no
      // reassignment.
      return 0;
    }
  }
  return CDialog::DoModal();
}

CString KvReassignDlg::getNewUserName() const { return m_newUser ? m_newUser->getName() : CString(); }

CString KvReassignDlg::getNewUserAddress() const { return m_newUser ? m_newUser->getEmailAddress() : CString(); }

// The base OnInitDialog() runs this exchange once, which attaches m_noteEdit and puts m_note into
// the field: a note set before DoModal() is shown to the user.
void KvReassignDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NOTE, m_noteEdit);
  DDX_Text(pDX, IDC_NOTE, m_note);
}

BOOL KvReassignDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  CenterWindow();
  // Delegating uses the same template, with the title, the OK button and the user label replaced.
  // Reassigning keeps the template's own texts.
  if (m_mode == MODE_DELEGATE) {
    SetWindowText(loadText(IDS_DELEGATE));
    if (CWnd* ok = GetDlgItem(IDOK)) ok->SetWindowText(loadText(IDS_DELEGATE));
    if (CWnd* label = GetDlgItem(IDC_USER_LABEL)) label->SetWindowText(loadText(IDS_DELEGATE_TO));
  }
  CWnd* placeholder = GetDlgItem(IDC_PLACEHOLDER);
  CRect place;
  if (placeholder) {
    placeholder->GetWindowRect(&place);
    // GetWindowRect gives screen coordinates, while a child window is created in those of its
    // parent.
    ScreenToClient(&place);
  }
  // Sorted, one address. The partner's objects are slow to start: the
  // user sees the wait cursor meanwhile.
  KvQpAddressEntry* partnerEntry = nullptr;
  if (m_templateId == IDD_REASSIGN_PARTNER) {
    CWaitCursor wait;
    m_addressControl = partnerEntry = new KvQpAddressEntry(this, TRUE, FALSE);
  } else {
    m_addressControl = new KvAddressEntry(TRUE, FALSE);
  }
  if (m_addressControl->create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, this, IDC_ADDRESS_ENTRY)) {
    // Moves the control directly behind the placeholder in the window order, which is also the tab
    // order. Without this a control created at run time would come last when the user tabs.
    // Position and size are left alone by the flags.
    if (placeholder)
      m_addressControl->SetWindowPos(placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_addressControl->setFont(GetFont(), FALSE);
  }
  // The partner control's field, where the user types, has the help of the
  // entry.
  if (isQuillPost5() && partnerEntry) m_helpTable[0] = static_cast<DWORD>(partnerEntry->lastChildId());
  updateAddressButton();
  return TRUE;
}

// Ignores the index and takes entry 0. With three entries the user is told that one is allowed,
// then entries 2 and 1 are removed, from the end so that the remaining indexes stay valid. Name
// and address are copied before the list is emptied.
void KvReassignDlg::takeAddressEntry(int /*index*/) {
  if (!m_addressControl) return;
  int count = m_addressControl->getCount();
  if (count > 1) {
    CVlmRuntimeApp::get()->showMessageId(this, IDS_ONE_USER_ONLY, MB_OK | MB_ICONINFORMATION);
    while (m_addressControl->getCount() > 1) m_addressControl->removeEntry(m_addressControl->getCount() - 1);
  }
  if (m_addressControl->getCount() < 1) return;
  CString name = m_addressControl->getName(0);
  CString address = m_addressControl->getAddress(0);
  // A group is refused and m_newUser is left as it was. During OnOK() it was cleared beforehand,
  // so a group there also leads to the message that no user was given.
  if (m_addressControl->isGroup(0)) {
    CVlmRuntimeApp::get()->showMessageId(this, IDS_NOT_A_USER, MB_OK | MB_ICONINFORMATION);
  } else {
    CString type = m_addressControl->getType(0);
    // A known type becomes a prefix: type SMTP gives "SMTP:" followed by the address. Without a
    // type the address is used as it stands.
    if (!type.IsEmpty()) address = type + ":" + address;
    delete m_newUser;
    m_newUser = new KvEMailUserInfo(name, address, 0);
  }
  // Should emptying the list report another change, that nested call finds no entry and returns at
  // the count check, leaving the new user in place.
  m_addressControl->removeAll();
}

// The control decides both the label and whether the button can be pressed, so this runs once
// after the control is made and again on each text change.
void KvReassignDlg::updateAddressButton() {
  CWnd* button = GetDlgItem(IDC_ADDRESS_BUTTON);
  if (!button || !m_addressControl) return;
  button->SetWindowText(m_addressControl->getActionLabel());
  button->EnableWindow(m_addressControl->canAct());
}

void KvReassignDlg::OnResolve() {
  if (m_addressControl) m_addressControl->resolve();
}

LRESULT KvReassignDlg::OnListChanged(WPARAM, LPARAM) {
  takeAddressEntry(0);
  return 0;
}

LRESULT KvReassignDlg::OnAdded(WPARAM wParam, LPARAM) {
  takeAddressEntry(static_cast<int>(wParam));
  return 0;
}

LRESULT KvReassignDlg::OnTextChanged(WPARAM, LPARAM) {
  updateAddressButton();
  return 0;
}

LRESULT KvReassignDlg::OnNotFound(WPARAM, LPARAM) {
  // A user found earlier is dropped, so a failed search cannot leave an old choice behind to be
  // confirmed.
  delete m_newUser;
  m_newUser = nullptr;
  return 0;
}

void KvReassignDlg::OnOK() {
  // Cleared first so that the test after resolve() shows whether this attempt produced a user:
  // takeAddressEntry() sets the field, while OnNotFound() leaves it null.
  delete m_newUser;
  m_newUser = nullptr;
  // What was typed is resolved first; the control reports the user back
  // before it returns.
  if (m_addressControl) m_addressControl->resolve();
  if (!m_newUser) {
    CVlmRuntimeApp::get()->showMessageId(this, IDS_NO_USER, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Read directly, since the base OnOK() is not called. When OK is refused for want of a user,
  // m_note keeps its earlier value.
  m_noteEdit.GetWindowText(m_note);
  EndDialog(IDOK);
}

void KvReassignDlg::OnHelpButton() { m_help.onHelpCommand(this); }

BOOL KvReassignDlg::OnHelpInfo(HELPINFO* pHelpInfo) { return m_help.onHelpInfo(pHelpInfo); }

void KvReassignDlg::OnContextMenu(CWnd* pWnd, CPoint) { m_help.onContextMenu(pWnd); }
