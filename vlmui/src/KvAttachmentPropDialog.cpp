// KvAttachmentPropDialog: the kind, label and file of one attachment,
// checked against its siblings in the owning list before the caller's
// attachment takes them.
#include "vlmui/KvAttachmentPropDialog.h"

#include <unistd.h>

#include "odma/KvOdmaDocId.h"
#include "odma/KvOdmaMgr.h"
#include "vlmui/KvAttachmentListCtrl.h"
#include "vlmui/KvContextHelp.h"
#include "xebase/attachments/KvAttachmentProp.h"
#include "xebase/foundation/KvException32.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/foundation/KvXebaseStr.h"

BEGIN_MESSAGE_MAP(KvAttachmentPropDialog, KvBaseDialog)
  ON_BN_CLICKED(IDC_KV_ATTACH_BROWSE, OnBrowse)
  ON_CBN_SELCHANGE(IDC_KV_ATTACH_TYPE, OnTypeChanged)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

constexpr UINT IDS_UNASSIGNED = 10402;
// An attachment with this label has not been named yet; setAttachment gives it a generated label.
constexpr const char* kNewLabel = "*";
constexpr const char* kDefaultLabelFormat = "Attach%d";

constexpr DWORD kHelpBase = 700000;
// Pairs of a control id and its help id, ended by a pair of zeros. A label and its field share one
// help id.
const DWORD kHelpTable[] = {IDC_KV_ATTACH_NAME_LABEL, 711468, IDC_KV_ATTACH_NAME, 711468,
                            IDC_KV_ATTACH_FILE_LABEL, 711470, IDC_KV_ATTACH_FILE, 711470,
                            IDC_KV_ATTACH_BROWSE,     711471, IDC_KV_ATTACH_TYPE_LABEL, 711464,
                            IDC_KV_ATTACH_TYPE,       711464, IDOK, 700001,
                            IDCANCEL,                 700002, ID_HELP, 757670,
                            0,                        0};
const KvContextHelp kHelp(kHelpBase, IDD_KV_ATTACHMENT_PROP, kHelpTable);

// A nested apply (a message box's loop delivering a second OK) answers at
// once.
BOOL g_bApplyingFileName = FALSE;

CString windowText(CWnd& wnd) {
  CString text;
  wnd.GetWindowText(text);
  return text;
}

BOOL isOdmaType(int type) { return type == KV_ATTACH_ODMA || type == KvAttachmentPropDialog::TYPE_ODMA_COPY; }

}  // namespace

KvAttachmentPropDialog::KvAttachmentPropDialog(int newAttachment, CWnd* pParent)
    : KvBaseDialog(IDD_KV_ATTACHMENT_PROP, pParent), m_bNew(newAttachment) {}

// Only the working copy belongs to the dialog; the list and the target attachment stay with the
// caller.
KvAttachmentPropDialog::~KvAttachmentPropDialog() { delete m_pCopy; }

void KvAttachmentPropDialog::DoDataExchange(CDataExchange* pDX) {
  KvBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KV_ATTACH_TYPE, m_typeCombo);
  DDX_Control(pDX, IDC_KV_ATTACH_NAME, m_labelEdit);
  DDX_Control(pDX, IDC_KV_ATTACH_FILE, m_fileEdit);
  DDX_Control(pDX, IDC_KV_ATTACH_BROWSE, m_browseButton);
}

// Must run before the dialog is shown, since OnInitDialog reads both m_pTarget and m_pCopy. A
// generated label goes into the target before the copy is made, so both carry it, and it stays
// there even if the dialog is cancelled. Other edits go to m_pCopy until OnOK. m_ownIndex stays -1
// for an attachment that is not in the list yet, and then no row is left out of the duplicate
// checks.
void KvAttachmentPropDialog::setAttachment(KvAttachmentListCtrl* pList, KvAttachmentProp* pAttachment) {
  m_pList = pList;
  m_pTarget = pAttachment;
  if (m_pTarget->getLabel() == kNewLabel) makeUniqueLabel(m_pTarget);
  delete m_pCopy;
  m_pCopy = new KvAttachmentProp(*m_pTarget);
  m_ownIndex = -1;
  for (int row = 0; m_pList != nullptr && row < m_pList->getCount(); ++row) {
    if (m_pList->getItem(row) == m_pTarget) m_ownIndex = row;
  }
}

// Tries the numbers from 1 upwards and takes the first free label: with Attach1 and Attach3 in the
// list the result is Attach2. The format must contain the number, or each round would try the same
// label and a taken one would never be left behind. Without a list the first label is taken.
void KvAttachmentPropDialog::makeUniqueLabel(KvAttachmentProp* pAttachment) {
  CString format;
  if (!format.LoadString(IDS_KV_ATTACH_LABEL_FORMAT) || format.IsEmpty()) format = kDefaultLabelFormat;
  for (int n = 1;; ++n) {
    CString label;
    label.Format(format, n);
    BOOL taken = FALSE;
    for (int row = 0; m_pList != nullptr && row < m_pList->getCount() && !taken; ++row)
      taken = m_pList->getItem(row)->getLabel() == label;
    if (!taken) {
      pAttachment->setLabel(label);
      return;
    }
  }
}

BOOL KvAttachmentPropDialog::odmaInstalled() const { return KvOdmaMgr::isOdmaInstalled(); }

BOOL KvAttachmentPropDialog::OnInitDialog() {
  KvBaseDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  CString caption;
  caption.LoadString(m_bNew ? IDS_KV_ATTACH_NEW_CAPTION : IDS_KV_ATTACH_PROP_CAPTION);
  SetWindowText(caption);

  // The position in the combo box is used directly as the attachment type, in SetCurSel here and
  // in GetCurSel in OnTypeChanged. The order of these strings must therefore match the type
  // values, with the two ODMA entries last.
  for (UINT id : {IDS_KV_ATTACH_TYPE_FILE, IDS_KV_ATTACH_TYPE_FILEREF, IDS_KV_ATTACH_TYPE_URL}) {
    CString text;
    text.LoadString(id);
    m_typeCombo.AddString(text);
  }
  m_selectedType = static_cast<int>(m_pCopy->getAttachType());
  // An attachment without a type yet starts as an ODMA document where ODMA is installed, otherwise
  // as a file.
  if (m_selectedType == KV_ATTACH_NONE) m_selectedType = odmaInstalled() ? KV_ATTACH_ODMA : KV_ATTACH_FILE;
  // The ODMA entries are also added for an attachment that already has such a type, so that its
  // type can be selected on a machine without ODMA.
  if (odmaInstalled() || isOdmaType(m_selectedType)) {
    for (UINT id : {IDS_KV_ATTACH_TYPE_ODMA, IDS_KV_ATTACH_TYPE_ODMA_COPY}) {
      CString text;
      text.LoadString(id);
      m_typeCombo.AddString(text);
    }
  }
  m_typeCombo.SetCurSel(m_selectedType);

  m_labelEdit.SetWindowText(m_pCopy->getLabel());
  m_fileEdit.SetWindowText(m_pCopy->getActualFilename());

  BOOL answer = FALSE;
  // The state of the target decides what may be edited: everything when new, all but the label
  // when assignable, nothing otherwise. The answer is FALSE where the focus was set here, and TRUE
  // where the dialog manager is to choose it.
  switch (m_pTarget->getState()) {
    case KvAttachmentRecord::NEW:
      m_labelEdit.SetFocus();
      break;
    case KvAttachmentRecord::ASSIGNABLE:
      m_labelEdit.SetReadOnly(TRUE);
      m_typeCombo.SetFocus();
      break;
    default:  // fixed: a viewer
      m_labelEdit.SetReadOnly(TRUE);
      enableControl(&m_typeCombo, FALSE);
      m_fileEdit.SetReadOnly(TRUE);
      // Keeps refreshControls from changing the state of the file edit again.
      m_bFileReadOnly = TRUE;
      enableControl(&m_browseButton, FALSE);
      m_bViewOnly = TRUE;
      answer = TRUE;
      break;
  }
  KvXebaseStr::getString(m_placeholder, IDS_UNASSIGNED);
  // Comes last because it depends on the selected type and on m_bFileReadOnly.
  refreshControls();
  return answer;
}

// Browse needs both a changeable attachment and a type with something to browse: a file, a file
// reference, or an ODMA type where ODMA is installed. A URL can only be typed. For the ODMA types
// the file edit is disabled, so the document comes from Browse.
void KvAttachmentPropDialog::refreshControls() {
  DWORD state = m_pTarget->getState();
  BOOL changeable = state == KvAttachmentRecord::ASSIGNABLE || state == KvAttachmentRecord::NEW;
  BOOL browse = FALSE;
  if (m_selectedType == KV_ATTACH_FILE || m_selectedType == KV_ATTACH_FILEREF)
    browse = TRUE;
  else if (isOdmaType(m_selectedType))
    browse = odmaInstalled();
  enableControl(&m_browseButton, changeable && browse);
  if (!m_bFileReadOnly) enableControl(&m_fileEdit, !isOdmaType(m_selectedType));
}

void KvAttachmentPropDialog::setAttachmentType(int type) {
  // SetCurSel sends no selection notification, so the type and the controls are updated here by
  // hand.
  m_typeCombo.SetCurSel(type);
  m_selectedType = type;
  refreshControls();
}

BOOL KvAttachmentPropDialog::isPlaceholderOrEmpty(const CString& text) const {
  return text.IsEmpty() || text == m_placeholder;
}

// Tells whether the text in the file edit can stay when the type changes. An empty text or the
// placeholder fits each type. A file reference also accepts a local path that resolves to a
// network path; an ODMA document accepts a document id. Going from an ODMA type to a file or a URL
// does not fit, while going from a file to a URL does.
BOOL KvAttachmentPropDialog::fitsType(const CString& text, int newType, int previousType) const {
  switch (newType) {
    case KV_ATTACH_FILEREF:
      return isPlaceholderOrEmpty(text) || isUNCPath(toUNCPath(text));
    case KV_ATTACH_ODMA:
      return previousType == KV_ATTACH_ODMA || isPlaceholderOrEmpty(text) || KvOdmaDocId::isOdmaId(text);
    case TYPE_ODMA_COPY:
      return previousType == TYPE_ODMA_COPY || isPlaceholderOrEmpty(text);
    default:
      return isPlaceholderOrEmpty(text) || !isOdmaType(previousType);
  }
}

void KvAttachmentPropDialog::OnTypeChanged() {
  int newType = m_typeCombo.GetCurSel();
  // GetCurSel returns -1 when nothing is selected.
  if (newType < 0) newType = KV_ATTACH_FILE;
  int previousType = m_selectedType;
  if (fitsType(windowText(m_fileEdit), newType, previousType)) {
    m_selectedType = newType;
  } else if (showMessage(IDS_KV_ATTACH_TYPE_CHANGE, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
    // The user agreed to lose the old file, so both the edit and the working copy go back to the
    // placeholder; the label is kept. On No the combo box returns to the previous type.
    m_fileEdit.SetWindowText(m_placeholder);
    m_pCopy->reinitialize(m_placeholder, m_pCopy->getLabel(), KV_ATTACH_FILE);
    m_selectedType = newType;
  } else {
    m_typeCombo.SetCurSel(previousType);
  }
  refreshControls();
}

void KvAttachmentPropDialog::showCopyFile() { m_fileEdit.SetWindowText(m_pCopy->getActualFilename()); }

// The helpers put their result into m_pCopy, and the edit is then filled from it, replacing
// whatever was typed there. Only a cancelled file dialog leaves the edit and the focus alone; the
// ODMA branches refresh them whatever the outcome.
void KvAttachmentPropDialog::OnBrowse() {
  BOOL ran;
  if (m_selectedType == KV_ATTACH_ODMA) {
    selectOdmaDocument();
    ran = TRUE;
  } else if (m_selectedType == TYPE_ODMA_COPY) {
    copyOdmaDocument();
    ran = TRUE;
  } else {
    ran = browseFile();
  }
  if (ran) {
    showCopyFile();
    m_browseButton.SetFocus();
  }
}

// Returns the network form of a path on a mapped drive, or the path unchanged if it has none, so
// the caller must still test the result with isUNCPath.
CString KvAttachmentPropDialog::toUNCPath(const CString& path) {
  CString network;
  if (getUNCFromLocalPath(path, network)) return network;
  return path;
}

BOOL KvAttachmentPropDialog::isUNCPath(const CString& path) {
  // The length must exceed 2, so two backslashes alone do not count as a network path.
  return path.GetLength() > 2 && path[0] == '\\' && path[1] == '\\';
}

BOOL KvAttachmentPropDialog::browseForFile(BOOL bOpen, DWORD dwFlags, CString& path) {
  CString filter;
  filter.LoadString(IDS_KV_ATTACH_FILE_FILTER);
  // A path passed in is offered as the initial file name; path is overwritten only when the user
  // confirms.
  CFileDialog dialog(bOpen, nullptr, path.IsEmpty() ? nullptr : static_cast<LPCTSTR>(path), dwFlags, filter, this);
  CString title;
  if (bOpen && title.LoadString(IDS_KV_ATTACH_NEW_CAPTION)) dialog.m_ofn.lpstrTitle = title;
  char cwd[MAX_PATH] = "";
  CString initialDir;
  if (bOpen && ::GetCurrentDirectoryA(sizeof cwd, cwd) > 0) {
    // m_ofn holds only pointers, so title and initialDir must stay alive until DoModal has
    // returned.
    initialDir = cwd;
    dialog.m_ofn.lpstrInitialDir = initialDir;
  }
  if (dialog.DoModal() != IDOK) return FALSE;
  path = dialog.GetPathName();
  return TRUE;
}

int KvAttachmentPropDialog::showMessage(UINT nIDText, UINT nType) { return AfxMessageBox(nIDText, nType); }

BOOL KvAttachmentPropDialog::isFileAttached(const CString& fileName) {
  for (int row = 0; m_pList != nullptr && row < m_pList->getCount(); ++row) {
    // The attachment being edited must not count as its own duplicate.
    if (row == m_ownIndex) continue;
    // Ignores case, as Windows file names do: C:\A.TXT and c:\a.txt are the same file.
    if (m_pList->getItem(row)->getActualFilename().CompareNoCase(fileName) == 0) return TRUE;
  }
  return FALSE;
}

BOOL KvAttachmentPropDialog::isDocumentAttached(const CString& docId) {
  for (int row = 0; m_pList != nullptr && row < m_pList->getCount(); ++row) {
    if (row == m_ownIndex) continue;
    KvAttachmentProp* pRow = m_pList->getItem(row);
    // Document ids are compared exactly, unlike file names.
    if (pRow->isOdmaAttachment() && pRow->getOdmaDocIdStr() == docId) return TRUE;
  }
  return FALSE;
}

// Returns FALSE only when the file dialog is cancelled. A refused path still returns TRUE after
// its message, and m_pCopy then keeps its former file.
BOOL KvAttachmentPropDialog::browseFile() {
  CString path;
  if (!browseForFile(TRUE, OFN_HIDEREADONLY, path)) return FALSE;
  CWaitCursor wait;
  if (path.IsEmpty()) return TRUE;
  path = toUNCPath(path);
  if (m_selectedType == KV_ATTACH_FILEREF && !isUNCPath(path)) {
    showMessage(IDS_KV_ATTACH_NOT_NETWORK, MB_OK | MB_ICONEXCLAMATION);
    m_fileEdit.SetWindowText("");
  } else if (isFileAttached(path)) {
    showMessage(IDS_KV_ATTACH_TWICE, MB_OK | MB_ICONEXCLAMATION);
    showCopyFile();
  } else {
    // The copy is set to the type file even when a file reference is selected. applyFileName sees
    // that the types differ and stores the selected one on OK.
    m_pCopy->reinitialize(path, m_pCopy->getLabel(), KV_ATTACH_FILE);
  }
  return TRUE;
}

BOOL KvAttachmentPropDialog::selectOdmaDocument() {
  if (!odmaInstalled()) return FALSE;
  KvOdmaDocId document;
  ODMSTATUS status = document.selectDoc();
  if (status == ODM_SUCCESS) {
    if (isDocumentAttached(document.getOdmDocIdStr()))
      showMessage(IDS_KV_ATTACH_TWICE, MB_OK | MB_ICONEXCLAMATION);
    else
      m_pCopy->reinitialize(document, m_pCopy->getLabel());
    return TRUE;
  }
  // ODM_E_APPSELECT means that the user asked for the application's own file dialog instead of the
  // document system's. The attachment becomes an ordinary file, and the type changes even if that
  // dialog is cancelled.
  if (status == ODM_E_APPSELECT) {
    browseFile();
    setAttachmentType(KV_ATTACH_FILE);
  }
  return FALSE;
}

// Saves a document under a file name the user picks and attaches that file, so the result has the
// type file and no link to the document. If the user cancels the second dialog or the copying
// fails, m_pCopy stays as it was.
BOOL KvAttachmentPropDialog::copyOdmaDocument() {
  if (!odmaInstalled()) return FALSE;
  KvOdmaDocId document;
  ODMSTATUS status = document.selectDoc();
  if (status == ODM_SUCCESS) {
    CString target;
    // OFN_NOCHANGEDIR asks the dialog to leave the current directory alone, which browseForFile
    // uses as the starting folder when opening.
    if (browseForFile(FALSE, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST, target)) {
      // The target is checked before anything is written: a file another
      // row already carries is never copied over.
      if (isFileAttached(target)) {
        showMessage(IDS_KV_ATTACH_TWICE, MB_OK | MB_ICONEXCLAMATION);
      } else if (document.copyToFileSystem(target)) {
        m_pCopy->reinitialize(target, m_pCopy->getLabel(), KV_ATTACH_FILE);
        setAttachmentType(KV_ATTACH_FILE);
      }
    }
    return TRUE;
  }
  if (status == ODM_E_APPSELECT) {
    browseFile();
    setAttachmentType(KV_ATTACH_FILE);
  }
  return FALSE;
}

// Moves the label from the edit into m_pCopy. An empty label, or one that a row already carries,
// is refused with a message and the edit goes back to the copy's label. The comparison respects
// case, so Plan and plan may stand side by side.
BOOL KvAttachmentPropDialog::applyLabel() {
  CString label = windowText(m_labelEdit);
  if (label.IsEmpty()) {
    showMessage(IDS_KV_ATTACH_NO_LABEL, MB_OK);
    m_labelEdit.SetWindowText(m_pCopy->getLabel());
    return FALSE;
  }
  if (label == m_pCopy->getLabel()) return TRUE;
  for (int row = 0; m_pList != nullptr && row < m_pList->getCount(); ++row) {
    if (m_pList->getItem(row)->getLabel() == label) {
      showMessage(IDS_KV_ATTACH_LABEL_TAKEN, MB_OK);
      m_labelEdit.SetWindowText(m_pCopy->getLabel());
      return FALSE;
    }
  }
  m_pCopy->setLabel(label);
  return TRUE;
}

// Moves the file text and the selected type into m_pCopy. FALSE keeps the dialog open.
BOOL KvAttachmentPropDialog::applyFileName() {
  if (g_bApplyingFileName) return TRUE;
  // The destructor clears the flag on each return, and also when an exception leaves the method;
  // otherwise later calls would skip their checks.
  struct Busy {
    Busy() { g_bApplyingFileName = TRUE; }
    ~Busy() { g_bApplyingFileName = FALSE; }
  } busy;

  CString text = windowText(m_fileEdit);
  if (text.IsEmpty()) {
    text = m_placeholder;
    m_fileEdit.SetWindowText(text);
  }
  // Nothing to do only if both text and type are unchanged. After a file was picked as a reference
  // the text matches but the type does not, so the path goes through the checks below.
  if (text == m_pCopy->getActualFilename() && m_selectedType == m_pCopy->getAttachType()) return TRUE;
  const CString label = m_pCopy->getLabel();
  if (text == m_placeholder) {
    // The placeholder stands for no file, whatever type was selected, so the attachment is stored
    // with the type none.
    m_selectedType = KV_ATTACH_NONE;
    m_pCopy->reinitialize(m_placeholder, label, KV_ATTACH_NONE);
    return TRUE;
  }
  switch (m_selectedType) {
    case KV_ATTACH_FILE:
    case KV_ATTACH_FILEREF:
      text = toUNCPath(text);
      if (m_selectedType == KV_ATTACH_FILEREF && !isUNCPath(text)) {
        showMessage(IDS_KV_ATTACH_NOT_NETWORK, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
      }
      if (isFileAttached(text)) {
        showMessage(IDS_KV_ATTACH_TWICE, MB_OK | MB_ICONEXCLAMATION);
        showCopyFile();
        return FALSE;
      }
      // Shows the converted path, so that the edit and the copy agree and another OK returns at
      // the comparison above.
      m_fileEdit.SetWindowText(text);
      m_pCopy->reinitialize(text, label, m_selectedType);
      return TRUE;
    case KV_ATTACH_ODMA:
      // Text that is no document id is refused without a message.
      if (!KvOdmaDocId::isOdmaId(text)) return FALSE;
      if (isDocumentAttached(text)) {
        showMessage(IDS_KV_ATTACH_TWICE, MB_OK | MB_ICONEXCLAMATION);
        showCopyFile();
        return FALSE;
      }
      m_pCopy->reinitialize(KvOdmaDocId(text, 0, ""), label);
      return TRUE;
    // Taken as typed, with no check for duplicates; a URL comes this way.
    default:
      m_pCopy->reinitialize(text, label, m_selectedType);
      return TRUE;
  }
}

// Both checks must pass before anything is handed over, and the label is checked first. m_pTarget
// takes the working copy in a single step, so Cancel or a refused value leaves the caller's
// attachment without these edits.
void KvAttachmentPropDialog::OnOK() {
  CWaitCursor wait;
  if (!applyLabel() || !applyFileName()) return;
  if (m_bViewOnly) {
    // A fixed attachment cannot have changed, so OK reports IDCANCEL and the target is not
    // written.
    EndDialog(IDCANCEL);
    return;
  }
  m_pTarget->reinitialize(*m_pCopy);
  m_pTarget->getAttachIcon();
  EndDialog(IDOK);
}

BOOL KvAttachmentPropDialog::PreTranslateMessage(MSG* pMsg) {
  // Return in the file edit neither closes the dialog nor presses a button.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && pMsg->wParam == VK_RETURN &&
      m_fileEdit.GetSafeHwnd() != nullptr && pMsg->hwnd == m_fileEdit.GetSafeHwnd())
    return TRUE;
  return KvBaseDialog::PreTranslateMessage(pMsg);
}

// Button clicks such as Browse and OK pass through here, so an ODMA exception from their handlers
// ends in a message and the dialog stays open. The exception's error code is used directly as the
// id of the message text.
BOOL KvAttachmentPropDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  try {
    return KvBaseDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  } catch (KvOdmaException& e) {
    showMessage(static_cast<UINT>(e.getErrorCode()), MB_OK);
    return FALSE;
  }
}

void KvAttachmentPropDialog::OnHelp() { kHelp.onHelpCommand(this); }

BOOL KvAttachmentPropDialog::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvAttachmentPropDialog::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }
