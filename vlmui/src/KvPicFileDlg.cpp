// KvPicFileDlg and KvDfPicFileDlg: the bitmap file chooser and its preview.
#include "vlmui/KvPicFileDlg.h"

#include <algorithm>

#include "vlmui/KvContextHelp.h"

IMPLEMENT_DYNAMIC(KvPicFileDlg, CFileDialog)
IMPLEMENT_DYNCREATE(KvDfPicFileDlg, KvPicFileDlg)

BEGIN_MESSAGE_MAP(KvPicFileDlg, CFileDialog)
  ON_BN_CLICKED(IDC_KV_PIC_SHOW, OnShowPreview)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(KvDfPicFileDlg, KvPicFileDlg)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

// The kit's one text of its own.
constexpr const char* kNotABitmap = "Please choose a valid bitmap file";

// The filter of every chooser of the program, loaded again at each
// construction; empty when the string is missing.
CString& filterText() {
  static CString filter;
  return filter;
}

LPCTSTR loadFilter() {
  if (!filterText().LoadString(IDS_KV_PIC_FILTER)) filterText().Empty();
  return filterText();
}

CString loadOrEmpty(UINT nID) {
  CString text;
  if (!text.LoadString(nID)) text.Empty();
  return text;
}

const DWORD kDfHelpTable[] = {IDC_KV_PIC_SHOW, 1781465, IDC_KV_PIC_PREVIEW, 1781464, 0, 0};
const KvContextHelp kDfHelp(1770000, IDD_KV_PIC_FILE, kDfHelpTable);

}  // namespace

KvPicFileDlg::KvPicFileDlg(LPCTSTR lpszFileName, LPCTSTR lpszInitialDir, DWORD dwFlags)
    : CFileDialog(TRUE, nullptr, lpszFileName, dwFlags | OFN_ENABLETEMPLATE, loadFilter(), nullptr),
      m_initialDir(lpszInitialDir != nullptr ? lpszInitialDir : ""),
      m_initialFile(lpszFileName != nullptr ? lpszFileName : "") {
  CString extension = loadOrEmpty(IDS_KV_PIC_EXTENSION);
  if (!extension.IsEmpty()) {
    m_strDefExt = extension;
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  if (!m_initialDir.IsEmpty()) m_ofn.lpstrInitialDir = m_initialDir;
  m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_KV_PIC_FILE);
  m_preview.setDefaultBitmapId(IDB_KV_PIC_DEFAULT);
}

void KvPicFileDlg::DoDataExchange(CDataExchange* pDX) {
  CFileDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KV_PIC_PREVIEW, m_preview);
  DDX_Check(pDX, IDC_KV_PIC_SHOW, m_bPreview);
}

BOOL KvPicFileDlg::OnInitDialog() {
  CFileDialog::OnInitDialog();
  // The preview took over the template's control: the initial file of the
  // initial directory.
  m_preview.setBitmapDir(m_initialDir);
  m_preview.setBitmapFile(m_initialFile);
  CString title = loadOrEmpty(IDS_KV_PIC_TITLE);
  if (!title.IsEmpty() && GetParent() != nullptr) GetParent()->SetWindowText(title);
  return TRUE;
}

CString KvPicFileDlg::folderOf(const CString& path) {
  // Taken whole, however long the path is.
  int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  if (slash >= 0) return path.Left(slash + 1);
  if (path.GetLength() >= 2 && path[1] == ':') return path.Left(2);
  return CString();
}

CString KvPicFileDlg::getFolder() const { return folderOf(GetPathName()); }

void KvPicFileDlg::updatePreview(const CString& path) {
  CString folder = folderOf(path);
  m_preview.setBitmapDir(folder);
  m_preview.setBitmapFile(path.Mid(folder.GetLength()));
}

void KvPicFileDlg::OnFileNameChange() {
  if (m_bPreview) updatePreview(GetPathName());
}

BOOL KvPicFileDlg::OnFileNameOK() {
  // The file the dialog has settled on (its default extension added to a
  // name typed without one).
  CString path(m_ofn.lpstrFile);
  updatePreview(path);
  // A file that is not there would have been previewed from the default
  // directory or as the default bitmap and taken for a picture: only the
  // chosen file, read as a bitmap, is accepted.
  bool exists = ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
  if (!exists || m_preview.getBitmap() == nullptr) {
    AfxMessageBox(kNotABitmap, MB_OK);
    return TRUE;
  }
  return FALSE;
}

void KvPicFileDlg::OnShowPreview() {
  m_bPreview = !m_bPreview;
  if (m_bPreview) updatePreview(GetPathName());
}

// ---- the designer's chooser ----

KvDfPicFileDlg::KvDfPicFileDlg() : KvPicFileDlg(nullptr, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY) {}

KvDfPicFileDlg::KvDfPicFileDlg(LPCTSTR lpszFileName, LPCTSTR lpszInitialDir, DWORD dwFlags)
    : KvPicFileDlg(lpszFileName, lpszInitialDir, dwFlags) {}

LRESULT KvDfPicFileDlg::OnHelpHitTest(WPARAM, LPARAM) { return kDfHelp.dialogContext(); }

BOOL KvDfPicFileDlg::OnHelpInfo(HELPINFO* pHelpInfo) { return kDfHelp.onHelpInfo(pHelpInfo); }

void KvDfPicFileDlg::OnContextMenu(CWnd* pWnd, CPoint) { kDfHelp.onContextMenu(pWnd); }
