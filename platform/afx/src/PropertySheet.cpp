// CPropertySheet and CPropertyPage over the common controls' property
// sheets: the pages' notifications become their virtual functions, and
// the class library's modal loop runs the sheet.
#include <cstring>

#include "afx/afxwin.h"

// Wraps the common controls' property sheet. The sheet keeps plain pointers to its pages;
// BuildAndCreate turns each into a PROPSHEETPAGE, and PageCallback ties the page's window to its
// object when the control makes it. From then on the control's PSN_ notifications arrive in the
// page's OnNotify and become virtual calls. The control is always created modeless: DoModal
// disables the owner and runs its own loop until the sheet shows no page, while after Create it is
// WindowProc that destroys a closed sheet.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// ---- pages ----------------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) { Construct(nIDTemplate, nIDCaption); }

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption) {
  SetTemplateName(lpszTemplateName);
  if (nIDCaption != 0) AfxLoadStringOrBuiltin(nIDCaption, m_strCaption);
}

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption) {
  SetTemplateName(MAKEINTRESOURCE(nIDTemplate));
  m_nIDHelp = nIDTemplate;
  if (nIDCaption != 0) AfxLoadStringOrBuiltin(nIDCaption, m_strCaption);
}

UINT CALLBACK CPropertyPage::PageCallback(HWND, UINT message, PROPSHEETPAGEA* pPropPage) {
  // The page's dialog is about to be made: it is this object's.
  if (message == PSPCB_CREATE && pPropPage != nullptr) {
    auto* pPage = reinterpret_cast<CPropertyPage*>(pPropPage->lParam);
    // Returning 0 for PSPCB_CREATE stops the page from being made. One object can hold one window,
    // so a page that already has one is refused.
    if (pPage == nullptr || pPage->m_hWnd != nullptr) return 0;
    // The next window created is attached to this page, so nothing may create another window in
    // between.
    AfxHookWindowCreate(pPage);
  }
  return 1;
}

CPropertySheet* CPropertyPage::GetSheet() const { return m_pSheet; }

void CPropertyPage::SetModified(BOOL bChanged) {
  // The flag is kept even while the page has no window; the sheet is told just when there is one.
  m_bChanged = bChanged;
  if (m_hWnd == nullptr) return;
  HWND hWndSheet = ::GetParent(m_hWnd);
  if (hWndSheet != nullptr)
    ::SendMessageA(hWndSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL CPropertyPage::OnSetActive() {
  // The members into the controls the first time the page shows.
  return TRUE;
}

// When a control's content doesn't pass the data exchange, the result is FALSE and the page stays
// active.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

void CPropertyPage::OnOK() { m_bChanged = FALSE; }

void CPropertyPage::OnCancel() { m_bChanged = FALSE; }

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
  // The sheet's notifications (from the sheet itself, id 0).
  if (pNMHDR->hwndFrom == ::GetParent(m_hWnd)) {
    // The control reads the results in different senses: 0 accepts an activation, whereas for
    // PSN_KILLACTIVE and PSN_QUERYCANCEL it is FALSE that lets things go on. The virtual functions
    // all use TRUE for yes, and each case translates.
    switch (pNMHDR->code) {
      case PSN_SETACTIVE:
        *pResult = OnSetActive() ? 0 : -1;
        return TRUE;
      case PSN_KILLACTIVE:
        *pResult = OnKillActive() ? FALSE : TRUE;
        return TRUE;
      case PSN_APPLY:
        *pResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        return TRUE;
      case PSN_RESET:
        OnReset();
        *pResult = 0;
        return TRUE;
      case PSN_QUERYCANCEL:
        *pResult = OnQueryCancel() ? FALSE : TRUE;
        return TRUE;
      case PSN_HELP:
        // Help goes to the page as an ordinary command, so a message map can handle it.
        SendMessage(WM_COMMAND, ID_HELP);
        *pResult = 0;
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) {
  // The sheet's keyboard (its tabs, OK and Cancel, the pages' controls).
  HWND hWndSheet = ::GetParent(m_hWnd);
  if (hWndSheet != nullptr && ::SendMessageA(hWndSheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(pMsg)))
    return TRUE;
  return FALSE;
}

// ---- sheets -----------------------------------------------------------------------------------

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage) {
  AfxLoadStringOrBuiltin(nIDCaption, m_strCaption);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption), m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage) {}

CPropertySheet::~CPropertySheet() {
  // This writes through each pointer, so a page still in the list must be alive here. The sheet
  // does not delete its pages.
  for (CPropertyPage* pPage : m_pages) pPage->m_pSheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (pPage == nullptr) return;
  m_pages.push_back(pPage);
  pPage->m_pSheet = this;
  if (m_hWnd != nullptr) {
    // A sheet already shown takes the page at once.
    PROPSHEETPAGEA psp = PageStructure(pPage);
    HPROPSHEETPAGE hPage = ::CreatePropertySheetPageA(&psp);
    if (hPage != nullptr) SendMessage(PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(hPage));
  }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) {
  int nPage = GetPageIndex(pPage);
  if (nPage < 0) return;
  // The control goes first, while its page index still matches the position in m_pages.
  if (m_hWnd != nullptr) SendMessage(PSM_REMOVEPAGE, static_cast<WPARAM>(nPage));
  m_pages.erase(m_pages.begin() + nPage);
  pPage->m_pSheet = nullptr;
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  for (size_t i = 0; i < m_pages.size(); i++)
    if (m_pages[i] == pPage) return static_cast<int>(i);
  return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
  // Before the window exists, the start page stands for the active one; an index outside the list
  // gives null.
  if (m_hWnd == nullptr) return GetPage(static_cast<int>(m_nStartPage));
  HWND hWndPage = reinterpret_cast<HWND>(SendMessage(PSM_GETCURRENTPAGEHWND));
  return dynamic_cast<CPropertyPage*>(CWnd::FromHandlePermanent(hWndPage));
}

int CPropertySheet::GetActiveIndex() const {
  if (m_hWnd == nullptr) return static_cast<int>(m_nStartPage);
  // With no active page this searches for null, which AddPage never stores, and gives -1.
  return GetPageIndex(GetActivePage());
}

BOOL CPropertySheet::SetActivePage(int nPage) {
  if (m_hWnd == nullptr) {
    // The number is stored unchecked. An index of -1, as for a page not in the list, becomes a
    // huge UINT, and BuildAndCreate then starts at page 0.
    m_nStartPage = static_cast<UINT>(nPage);
    return TRUE;
  }
  return static_cast<BOOL>(SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(nPage)));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle) {
  m_strCaption = lpszText;
  // PSH_PROPTITLE alone is taken over from nStyle, so that a sheet created later shows the same
  // kind of title.
  m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
  if (m_hWnd != nullptr) SendMessage(PSM_SETTITLEA, nStyle, reinterpret_cast<LPARAM>(lpszText));
}

CTabCtrl* CPropertySheet::GetTabControl() const {
  return static_cast<CTabCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(PSM_GETTABCONTROL))));
}

BOOL CPropertySheet::PressButton(int nButton) { return static_cast<BOOL>(SendMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(nButton))); }

PROPSHEETPAGEA CPropertySheet::PageStructure(CPropertyPage* pPage) {
  // The changes go into a copy; the page's own m_psp stays as the caller set it.
  PROPSHEETPAGEA psp = pPage->m_psp;
  psp.dwSize = sizeof psp;
  psp.dwFlags |= PSP_USECALLBACK;
  psp.hInstance = AfxFindResourceHandle(pPage->m_lpszTemplateName, MAKEINTRESOURCE(5));
  psp.pszTemplate = pPage->m_lpszTemplateName;
  psp.pfnDlgProc = AfxDlgProc;
  // PageCallback gets the page object back from here.
  psp.lParam = reinterpret_cast<LPARAM>(pPage);
  psp.pfnCallback = &CPropertyPage::PageCallback;
  if (!pPage->m_strCaption.IsEmpty()) {
    psp.dwFlags |= PSP_USETITLE;
    // This points into the page's own string, so the caption must not change before the control
    // has read the structure.
    psp.pszTitle = pPage->m_strCaption;
  }
  return psp;
}

// Creates the control's window for both DoModal and Create, and returns null unless that window
// became this object's. The page structures lie back to back in m_pageBlock, as ppsp expects them;
// for three pages the second starts at sizeof(PROPSHEETPAGEA), the third at twice that.
HWND CPropertySheet::BuildAndCreate(HWND hWndParent, BOOL) {
  // The pages one after another, each a PROPSHEETPAGE of its own.
  m_pageBlock.assign(m_pages.size() * sizeof(PROPSHEETPAGEA), 0);
  for (size_t i = 0; i < m_pages.size(); i++) {
    PROPSHEETPAGEA psp = PageStructure(m_pages[i]);
    std::memcpy(m_pageBlock.data() + i * sizeof psp, &psp, sizeof psp);
  }
  PROPSHEETHEADERA psh = m_psh;
  psh.dwSize = sizeof psh;
  // PSH_MODELESS makes PropertySheetA return the window handle at once instead of running a modal
  // loop of its own.
  psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_MODELESS;
  psh.hwndParent = hWndParent;
  psh.hInstance = AfxGetResourceHandle();
  psh.pszCaption = m_strCaption;
  psh.nPages = static_cast<UINT>(m_pages.size());
  psh.nStartPage = m_nStartPage < m_pages.size() ? m_nStartPage : 0;
  psh.ppsp = reinterpret_cast<LPCPROPSHEETPAGEA>(m_pageBlock.data());
  // The hook must be set before the call, since the sheet's window is created inside it, and is
  // taken off right after so that no later window is caught.
  AfxHookWindowCreate(this);
  HWND hWnd = reinterpret_cast<HWND>(::PropertySheetA(&psh));
  AfxUnhookWindowCreate();
  // PropertySheetA reports failure as -1. A handle other than m_hWnd means that the hook did not
  // attach the window.
  if (hWnd == nullptr || hWnd == reinterpret_cast<HWND>(-1) || m_hWnd != hWnd) {
    // A window that died during creation must not leave its handle behind, or the next DoModal or
    // Create would refuse to run.
    if (m_hWnd != nullptr && !::IsWindow(m_hWnd)) Detach();
    return nullptr;
  }
  return hWnd;
}

INT_PTR CPropertySheet::DoModal() {
  if (m_hWnd != nullptr) return -1;
  CWnd* pParent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND hWndParent = pParent ? pParent->m_hWnd : nullptr;
  // A child window can't own the sheet, so this climbs to the first ancestor that is not a child.
  // Disabling just the child would leave the rest of its frame usable.
  while (hWndParent != nullptr && (::GetWindowLongA(hWndParent, GWL_STYLE) & WS_CHILD) && ::GetParent(hWndParent))
    hWndParent = ::GetParent(hWndParent);
  BOOL bEnableParent = FALSE;
  // An owner that was already disabled is left so, and is not enabled at the end either.
  if (hWndParent != nullptr && ::IsWindowEnabled(hWndParent)) {
    ::EnableWindow(hWndParent, FALSE);
    bEnableParent = TRUE;
  }
  m_bModeless = FALSE;
  // A sheet that ends without OK counts as cancelled.
  m_nModalResult = IDCANCEL;
  HWND hWnd = BuildAndCreate(hWndParent, TRUE);
  if (hWnd != nullptr) {
    m_nFlags |= WF_CONTINUEMODAL;
    // Runs until ContinueModal returns FALSE.
    RunModalLoop(0);
  }
  // The owner is enabled and activated before the sheet is destroyed. With the owner still
  // disabled, Windows would hand activation to some other window.
  if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
  if (hWndParent != nullptr && m_hWnd != nullptr && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndParent);
  if (m_hWnd != nullptr) DestroyWindow();
  // -1 means that the sheet could not be created, as distinct from IDCANCEL.
  return hWnd == nullptr ? -1 : m_nModalResult;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD, DWORD) {
  if (m_hWnd != nullptr) return FALSE;
  m_bModeless = TRUE;
  m_pParentWnd = pParentWnd;
  return BuildAndCreate(pParentWnd ? pParentWnd->m_hWnd : nullptr, TRUE) != nullptr;
}

// The control doesn't destroy a modeless sheet on OK or Cancel; a null current page is its sign
// that the sheet is finished.
BOOL CPropertySheet::ContinueModal() {
  if (!CWnd::ContinueModal()) return FALSE;
  // OK or Cancel closed the sheet: it shows no page any more.
  return m_hWnd != nullptr && SendMessage(PSM_GETCURRENTPAGEHWND) != 0;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  if (m_hWnd == nullptr) return FALSE;
  return static_cast<BOOL>(SendMessage(PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(pMsg)));
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  // OK and Cancel are the sheet's; what it ends with is the answer.
  UINT nID = LOWORD(wParam);
  // Recorded even if a page then refuses OK: the sheet stays open, and the next button or WM_CLOSE
  // overwrites the value. The FALSE below lets the control carry out the button itself.
  if (nID == IDOK || nID == IDCANCEL) m_nModalResult = static_cast<int>(nID);
  return FALSE;
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Set before the base class handles the message, because that may already end the sheet.
  if (message == WM_CLOSE) m_nModalResult = IDCANCEL;
  LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
  // A modeless sheet that OK or Cancel closed goes.
  if (m_bModeless && (message == WM_COMMAND || message == WM_CLOSE) && m_hWnd != nullptr &&
      SendMessage(PSM_GETCURRENTPAGEHWND) == 0)
    DestroyWindow();
  return lResult;
}

BOOL CPropertySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Just commands and their menu updates with ids below 0xF000 go on to the thread; other
  // notifications end here.
  if ((nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) || nID >= 0xF000) return FALSE;
  CWinThread* pThread = AfxGetThread();
  return pThread != nullptr && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
