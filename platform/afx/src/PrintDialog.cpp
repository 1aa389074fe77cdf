// CPrintDialog: the window layer's print and print set-up dialogs, and the
// printer they chose.
#include "afx/afxwin.h"
#include "afx/afxcommdlg.h"
#include "kernel/winbase.h"

// Runs PrintDlgA on a single PRINTDLG, m_pd, and reads the chosen printer back out of it. DoModal
// or GetDefaults fills the hDevMode and hDevNames handles, and CreatePrinterDC, GetCopies and the
// name getters then read them. These readers lock a block just while they copy from it and check
// its size first.
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

namespace {

// A text of the DEVNAMES block at its offset; "" when the block is too
// small for it.
CString DevNamesText(HGLOBAL hDevNames, WORD DEVNAMES::*offset) {
  if (hDevNames == nullptr) return CString();
  SIZE_T size = ::GlobalSize(hDevNames);
  auto* p = static_cast<const char*>(::GlobalLock(hDevNames));
  CString text;
  if (p != nullptr && size >= sizeof(DEVNAMES)) {
    WORD at = reinterpret_cast<const DEVNAMES*>(p)->*offset;
    // The offset counts from the block's start and the read stops at its end: in a 40-byte block
    // an offset of 36 yields at most 4 characters, one of 40 none.
    if (at < size) text = CString(p + at, static_cast<int>(strnlen(p + at, size - at)));
  }
  ::GlobalUnlock(hDevNames);
  return text;
}

}  // namespace

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
  m_pd.nFromPage = 1;
  m_pd.nToPage = 0xFFFF;
  m_pd.nMinPage = 1;
  m_pd.nMaxPage = 0xFFFF;
  m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
  // A device context the dialog made and nobody took.
  if (m_pd.hDC != nullptr) ::DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal() {
  m_pd.hwndOwner = PreModal();
  // A dialog that failed to open also answers IDCANCEL.
  return ::PrintDlgA(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  DWORD flags = m_pd.Flags;
  // PD_RETURNDEFAULT shows no dialog and requires both handles to be null. With the DC flags
  // masked out the call makes no device context; the caller's flags are put back afterwards.
  m_pd.Flags = (flags | PD_RETURNDEFAULT) & ~(PD_RETURNDC | PD_RETURNIC);
  m_pd.hDevMode = nullptr;
  m_pd.hDevNames = nullptr;
  BOOL bResult = ::PrintDlgA(&m_pd);
  m_pd.Flags = flags;
  return bResult;
}

HDC CPrintDialog::CreatePrinterDC() {
  if (m_pd.hDC != nullptr) {
    HDC hDC = m_pd.hDC;
    // The context now belongs to the caller, and the destructor no longer deletes it.
    m_pd.hDC = nullptr;
    return hDC;
  }
  if (m_pd.hDevNames == nullptr) return nullptr;
  CString driver = GetDriverName(), device = GetDeviceName(), port = GetPortName();
  const DEVMODEA* pDevMode = m_pd.hDevMode ? static_cast<const DEVMODEA*>(::GlobalLock(m_pd.hDevMode)) : nullptr;
  // A block that is too short is not used, but the unlock below goes by the handle, so the lock is
  // still undone.
  if (pDevMode != nullptr && ::GlobalSize(m_pd.hDevMode) < sizeof(DEVMODEA)) pDevMode = nullptr;
  HDC hDC = ::CreateDCA(driver, device, port, pDevMode);
  if (m_pd.hDevMode != nullptr) ::GlobalUnlock(m_pd.hDevMode);
  return hDC;
}

int CPrintDialog::GetCopies() const {
  // Without the flag or a DEVMODE block the count is the one in m_pd itself.
  if (!(m_pd.Flags & PD_USEDEVMODECOPIES) || m_pd.hDevMode == nullptr) return m_pd.nCopies;
  int copies = m_pd.nCopies;
  auto* pDevMode = static_cast<const DEVMODEA*>(::GlobalLock(m_pd.hDevMode));
  if (pDevMode != nullptr && ::GlobalSize(m_pd.hDevMode) >= sizeof(DEVMODEA) && (pDevMode->dmFields & DM_COPIES))
    copies = pDevMode->dmCopies;
  ::GlobalUnlock(m_pd.hDevMode);
  return copies;
}

CString CPrintDialog::GetDeviceName() const { return DevNamesText(m_pd.hDevNames, &DEVNAMES::wDeviceOffset); }
CString CPrintDialog::GetDriverName() const { return DevNamesText(m_pd.hDevNames, &DEVNAMES::wDriverOffset); }
CString CPrintDialog::GetPortName() const { return DevNamesText(m_pd.hDevNames, &DEVNAMES::wOutputOffset); }
