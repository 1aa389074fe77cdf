// KvAppAssocDlg: the associated program looked up when the dialog opens; a
// file that has none leaves the field empty.
#include "KvAppAssocDlg.h"

#include "afx/afxcommdlg.h"
#include "shell/shellapi.h"
#include "vlmui/KvContextHelp.h"

namespace {

// Shows which program opens a given file and lets the user type another or browse for one. On
// opening, the dialog asks Windows for the associated program and puts the answer in the field;
// Browse replaces it with the chosen path. The caller reads the result from m_program after the
// dialog has closed with OK.
constexpr UINT IDC_FILE = 11475;
constexpr UINT IDC_PROGRAM = 11477;
constexpr UINT IDC_BROWSE = 11471;
constexpr UINT IDS_BROWSE_TITLE = 11851;
constexpr UINT IDS_PROGRAM_FILTER = 11820;
// FindExecutable's answer fits in this buffer.
constexpr int kProgramBuffer = 771;

const DWORD kHelpTable[] = {11474, 3511475, IDC_FILE, 3511475, 11476, 3511477, IDC_PROGRAM, 3511477,
                            IDC_BROWSE, 3511471, IDOK, 3500001, IDCANCEL, 3500002, ID_HELP, 3557670,
                            0, 0};
const KvContextHelp kHelp(3500000, KvAppAssocDlg::IDD_APP_ASSOC, kHelpTable);

}  // namespace

BEGIN_MESSAGE_MAP(KvAppAssocDlg, CDialog)
  ON_COMMAND(ID_HELP, OnHelpButton)
  ON_COMMAND(IDC_BROWSE, browseProgram)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvAppAssocDlg::KvAppAssocDlg(CString file, CFont* font, CWnd* parent)
    : CDialog(IDD_APP_ASSOC, parent), m_file(file), m_font(font) {}

// OK runs this exchange in the saving direction, which is how a typed program reaches m_program
// without further code.
void KvAppAssocDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_PROGRAM, m_program);
  DDX_Text(pDX, IDC_FILE, m_file);
}

BOOL KvAppAssocDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  CenterWindow();
  if (m_font && m_font->GetSafeHandle()) {
    for (UINT id : {IDC_FILE, IDC_PROGRAM})
      if (CWnd* field = GetDlgItem(id)) field->SetFont(m_font);
  }
  m_program.Empty();
  try {
    char program[kProgramBuffer] = "";
    // FindExecutable reports success with a value above 32; 32 and below are error codes, for
    // instance 31 for a file type without an association, and leave m_program empty.
    if (reinterpret_cast<uintptr_t>(FindExecutableA(m_file, nullptr, program)) > 32) m_program = program;
  } catch (CException* e) {
    e->Delete();
    m_program.Empty();
  }
  // The exchange already ran inside CDialog::OnInitDialog, before the lookup, so the field has to
  // be set again by hand.
  SetDlgItemText(IDC_PROGRAM, m_program);
  return TRUE;
}

void KvAppAssocDlg::browseProgram() {
  CString title, filter;
  title.LoadString(IDS_BROWSE_TITLE);
  filter.LoadString(IDS_PROGRAM_FILTER);
  // Takes over what the user has typed so far, so the chooser starts from that name and not from
  // an older one.
  GetDlgItemText(IDC_PROGRAM, m_program);
  CFileDialog chooser(TRUE, "exe", m_program, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                      filter.IsEmpty() ? nullptr : static_cast<LPCTSTR>(filter), this);
  chooser.m_ofn.lpstrTitle = title;
  if (chooser.DoModal() != IDOK) return;
  m_program = chooser.GetPathName();
  SetDlgItemText(IDC_PROGRAM, m_program);
}

void KvAppAssocDlg::OnHelpButton() { kHelp.onHelpCommand(this); }

BOOL KvAppAssocDlg::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvAppAssocDlg::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }
