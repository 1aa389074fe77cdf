// KvStepPropImagePage and KvPalettePropImagePage: a node's picture file,
// typed or chosen, previewed, and written into the node when applied.
#include "vlmui/KvStepPropImagePage.h"

#include "canvas/KvUIWflNode.h"
#include "vlmui/KvBaseTabbedDialog.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvPicFileDlg.h"
#include "vlmui/KvWinApp.h"
#include "xebase/attachments/KvFileAccess.h"
#include "xebase/foundation/KvLogger.h"
#include "xeglobal/KvRegData.h"

IMPLEMENT_DYNAMIC(KvStepPropImagePage, KvBaseTabbedDialogPage)
IMPLEMENT_DYNAMIC(KvPalettePropImagePage, KvStepPropImagePage)

BEGIN_MESSAGE_MAP(KvStepPropImagePage, KvBaseTabbedDialogPage)
  ON_BN_CLICKED(IDC_KV_IMAGE_BROWSE, OnBrowse)
  ON_EN_SETFOCUS(IDC_KV_IMAGE_PATH, OnPathSetFocus)
  ON_EN_CHANGE(IDC_KV_IMAGE_PATH, OnPathChanged)
  ON_EN_UPDATE(IDC_KV_IMAGE_PATH, OnPathUpdate)
  ON_EN_KILLFOCUS(IDC_KV_IMAGE_PATH, OnPathKillFocus)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

const DWORD kStepHelpTable[] = {IDC_KV_IMAGE_PATH_LABEL,    412544, IDC_KV_IMAGE_PATH,    412521,
                                IDC_KV_IMAGE_BROWSE,        412515, IDC_KV_IMAGE_PREVIEW_LABEL, 412522,
                                IDC_KV_IMAGE_PREVIEW,       412516, 0,                    0};
const DWORD kPaletteHelpTable[] = {IDC_KV_IMAGE_PATH_LABEL,    312544, IDC_KV_IMAGE_PATH,    312521,
                                   IDC_KV_IMAGE_BROWSE,        312515, IDC_KV_IMAGE_PREVIEW_LABEL, 312522,
                                   IDC_KV_IMAGE_PREVIEW,       312516, 0,                    0};
const KvContextHelp kStepHelp(400000, IDD_KV_IMAGE_PAGE, kStepHelpTable);
const KvContextHelp kPaletteHelp(300000, IDD_KV_IMAGE_PAGE, kPaletteHelpTable);

constexpr UINT IDS_KV_NO_BITMAP_DIRECTORY = 11710;

// The chooser's flags: the file and its path must exist, the current
// directory stays, no read-only box.
constexpr DWORD kChooserFlags = 0x1C0C;

// Checks of the path never run inside each other: the edit's notifications
// come back while a check shows its path or its message.
BOOL g_bChecking = FALSE;

// The drive and directory of a path (with its separator) and its file name.
void splitPath(const CString& path, CString& folder, CString& file) {
  file = kvFileNameOf(path);
  folder = path.Left(path.GetLength() - file.GetLength());
}

BOOL isDirectory(const CString& path) {
  DWORD attributes = ::GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

KvStepPropImagePage::KvStepPropImagePage() : KvBaseTabbedDialogPage(IDD_KV_IMAGE_PAGE) {}

void KvStepPropImagePage::DoDataExchange(CDataExchange* pDX) {
  KvBaseTabbedDialogPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KV_IMAGE_PATH, m_path);
  DDX_Control(pDX, IDC_KV_IMAGE_PREVIEW, m_preview);
}

CString KvStepPropImagePage::getDefaultBitmapDir() {
  CString directory;
  try {
    KvRegData().getRegItem("Velmora1.0\\Path\\Bmp", directory);
  } catch (CException* e) {
    kvLogger.log("Pageimag", __LINE__, e, FALSE);
    e->Delete();
    AfxMessageBox(IDS_KV_NO_BITMAP_DIRECTORY);
    directory.Empty();
  }
  return directory;
}

BOOL KvStepPropImagePage::pathExists(const CString& directory, const CString& file) {
  CString path = directory;
  if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\') path += '\\';
  path += file;
  return !path.IsEmpty() && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

CString KvStepPropImagePage::previewPath() const { return m_preview.getDirectory() + m_preview.getFileName(); }

void KvStepPropImagePage::showPath(const CString& text) {
  m_lastText = text;
  setPathText(text);
}

void KvStepPropImagePage::setPathText(const CString& text) {
  if (m_path.GetSafeHwnd() == nullptr) return;
  // What the page shows itself is no typing.
  m_bSettingText = TRUE;
  m_path.SetWindowText(text);
  m_bSettingText = FALSE;
}

BOOL KvStepPropImagePage::OnInitDialog() {
  KvBaseTabbedDialogPage::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  // The place the template gives the preview; the picture keeps its own
  // size and is centred in it.
  CRect place;
  m_preview.GetWindowRect(&place);
  ScreenToClient(&place);
  if (m_pNode != nullptr) {
    m_preview.setFrameStyle(0);
    m_preview.copyDib(m_pNode->getBitmapCtrl());
    const CRuntimeClass* pOrigin = CRuntimeClass::FromName("KvUIWflOrgStep");
    BOOL bOrigin = pOrigin != nullptr && m_pNode->IsKindOf(pOrigin);
    m_preview.setDefaultBitmapId(bOrigin ? IDB_KV_ORIGIN_BITMAP : IDB_KV_DEFAULT_BITMAP);
    m_preview.setBitmapDir(m_pNode->getBitmapCtrl().getDirectory());
    m_preview.setBitmapFile(m_pNode->getBitmapCtrl().getFileName());
  }
  CSize outer = m_preview.getOuterSize();
  m_preview.SetWindowPos(nullptr, place.left + (place.Width() - outer.cx) / 2,
                         place.top + (place.Height() - outer.cy) / 2, outer.cx, outer.cy, SWP_NOZORDER);
  showPath(previewPath());
  m_shownPath = previewPath();
  m_bTyped = FALSE;
  m_bStarting = FALSE;
  m_bInitialised = TRUE;
  return TRUE;
}

void KvStepPropImagePage::tellMissing(const CString& path) {
  CString format, text;
  if (!format.LoadString(IDS_KV_IMAGE_MISSING)) format = "Bitmap file %s does not exist";
  text.Format(format, static_cast<LPCTSTR>(path));
  AfxMessageBox(text, MB_OK | MB_ICONERROR);
  if (m_path.GetSafeHwnd() != nullptr) m_path.SetFocus();
}

BOOL KvStepPropImagePage::checkPath(BOOL bShowMessage) {
  if (g_bChecking) return TRUE;
  g_bChecking = TRUE;
  CString text;
  if (m_path.GetSafeHwnd() != nullptr) m_path.GetWindowText(text);
  if (!text.IsEmpty()) {
    CString folder, file;
    splitPath(text, folder, file);
    // A bare name is a file of the default bitmap directory (none when the
    // setting is missing: a lone backslash would name the root instead).
    if (folder.IsEmpty()) {
      CString directory = getDefaultBitmapDir();
      if (!directory.IsEmpty()) text = directory + "\\" + text;
    }
  }
  BOOL bFound = !text.IsEmpty() && pathExists(CString(), text) && !isDirectory(text);
  if (bFound) {
    char full[MAX_PATH] = "";
    DWORD length = ::GetFullPathNameA(text, sizeof full, full, nullptr);
    CString path = length > 0 && length < sizeof full ? CString(full) : text;
    showPath(path);
    CString folder, file;
    splitPath(path, folder, file);
    folder.MakeLower();
    file.MakeLower();
    // The preview's own directory, the default one when it holds none,
    // so that the picture already shown is not taken for another.
    CString shownFolder = m_preview.getDirectory();
    if (shownFolder.IsEmpty()) {
      shownFolder = getDefaultBitmapDir();
      if (!shownFolder.IsEmpty()) shownFolder += "\\";
    }
    CString shownFile = m_preview.getFileName();
    shownFolder.MakeLower();
    shownFile.MakeLower();
    if (folder != shownFolder || file != shownFile) {
      m_preview.setBitmapDir(folder);
      m_preview.setBitmapFile(file);
      setModified(TRUE);
    }
  } else if (bShowMessage) {
    tellMissing(text);
  }
  g_bChecking = FALSE;
  return bFound;
}

void KvStepPropImagePage::OnPathUpdate() {
  CString text;
  m_path.GetWindowText(text);
  if (text.Find('\r') >= 0) {
    // Return typed into the edit: the text before it is the path to take.
    setPathText(m_lastText);
    checkPath(TRUE);
  }
  m_path.GetWindowText(m_lastText);
}

void KvStepPropImagePage::OnPathChanged() {
  if (m_bStarting || m_bTyped || m_bSettingText) return;
  CString text;
  m_path.GetWindowText(text);
  if (text != m_shownPath) {
    m_bTyped = TRUE;
    setModified(TRUE);
  }
}

void KvStepPropImagePage::OnPathSetFocus() {
  m_path.SetSel(0xFFFF, 0, TRUE);
  m_path.SendMessage(EM_SCROLLCARET);
}

void KvStepPropImagePage::OnPathKillFocus() {}

void KvStepPropImagePage::OnBrowse() {
  CString directory = m_preview.getDirectory();
  CString file = m_preview.getFileName();
  if (directory.IsEmpty() || !pathExists(directory, CString())) directory = getDefaultBitmapDir();
  if (!directory.IsEmpty() && pathExists(directory, CString())) {
    if (directory[directory.GetLength() - 1] != '\\') directory += '\\';
    if (!file.IsEmpty() && !pathExists(directory, file)) file.Empty();
  } else {
    directory.Empty();
    file.Empty();
  }
  KvDfPicFileDlg chooser(file, directory, kChooserFlags);
  if (chooser.DoModal() != IDOK) return;
  CString folder, name;
  splitPath(chooser.GetPathName(), folder, name);
  if (folder == getDefaultBitmapDir()) folder.Empty();
  m_preview.setBitmapDir(folder);
  m_preview.setBitmapFile(name);
  showPath(previewPath());
  setModified(TRUE);
}

BOOL KvStepPropImagePage::createIfNeeded() {
  if (!m_bStarting) m_shownPath = previewPath();
  return KvBaseTabbedDialogPage::createIfNeeded();
}

void KvStepPropImagePage::OnOK() {
  if (!m_bInitialised) return;
  m_shownPath = previewPath();
  m_bTyped = FALSE;
  if (!checkPath(FALSE)) {
    // The page stays modified and the node keeps its picture. A path the
    // author changed is said so, on the page's own tab; an untouched page
    // whose node has no picture has nothing to say.
    if (!isModified()) return;
    if (KvBaseTabbedDialog* pSheet = getSheet()) pSheet->activatePage(this);
    if (!checkPath(TRUE)) return;
  }
  if (m_pNode != nullptr) {
    m_pNode->setBitmapDir(m_preview.getDirectory());
    m_pNode->setBitmapFile(m_preview.getFileName());
  }
  setModified(FALSE);
  KvWinApp::markDocumentModified();
  KvBaseTabbedDialogPage::OnOK();
}

const KvContextHelp& KvStepPropImagePage::help() const { return kStepHelp; }

void KvStepPropImagePage::OnHelp() { help().onHelpCommand(this); }

LRESULT KvStepPropImagePage::OnHelpHitTest(WPARAM, LPARAM) { return kStepHelp.dialogContext(); }

BOOL KvStepPropImagePage::OnHelpInfo(HELPINFO* pHelpInfo) { return help().onHelpInfo(pHelpInfo); }

void KvStepPropImagePage::OnContextMenu(CWnd* pWnd, CPoint) { help().onContextMenu(pWnd); }

const KvContextHelp& KvPalettePropImagePage::help() const { return kPaletteHelp; }
