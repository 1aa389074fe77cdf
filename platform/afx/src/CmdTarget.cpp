// CCmdTarget's maps and CCmdUI.
#include "afx/afxwin.h"

// Finds the handler for a command or notification in a chain of message maps, and sets the state
// of menu items and controls through the same lookup. OnCmdMsg splits the code it gets into a
// message and a code, searches from the most derived map down to its bases, and either calls the
// entry or merely reports it. CCmdUI::DoUpdate relies on both ways: it first sends itself along
// with CN_UPDATE_COMMAND_UI, then may ask whether the command has a handler at all.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::~CCmdTarget() { DestroyDispatch(); }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID) {
  // The first match wins, so a derived class's entry hides its base's. A table ends at the entry
  // without a function, the chain at a map without a base function.
  for (; pMap != nullptr; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->pfn != nullptr; ++e) {
      if (e->nMessage == nMessage && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID) return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Commands and control notifications by WM_COMMAND carry their code
  // alone; WM_NOTIFY and the reflected messages carry the message in the
  // high word.
  UINT nMsg = WM_COMMAND;
  UINT code = static_cast<UINT>(nCode);
  if (nCode != CN_UPDATE_COMMAND_UI) {
    // 0x004E0005 becomes message 0x4E (WM_NOTIFY) with code 5; a plain 5 has a zero high word and
    // stays WM_COMMAND.
    nMsg = HIWORD(static_cast<UINT>(nCode));
    code = LOWORD(static_cast<UINT>(nCode));
    if (nMsg == 0) nMsg = WM_COMMAND;
  }
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), nMsg, code, nID);
  if (e == nullptr) return FALSE;
  // With pHandlerInfo the entry is reported and not run; DoUpdate uses this to learn whether a
  // command has a handler.
  if (pHandlerInfo != nullptr) {
    pHandlerInfo->pTarget = this;
    pHandlerInfo->pEntry = e;
    return TRUE;
  }
  AFX_MSGCALL call{nMsg, 0, 0, nID, pExtra, 0};
  return e->pfn(this, call);
}

void CCmdTarget::BeginWaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(0);
}

void CCmdTarget::OnFinalRelease() { delete this; }

// ---- CCmdUI ---------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn) {
  if (m_hMenu != nullptr) {
    if (m_hSubMenu == nullptr)
      ::EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther != nullptr) {
    // A control that loses the focus as it is disabled hands it on.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
      if (CWnd* parent = m_pOther->GetParent()) parent->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(bOn);
  }
  // Set even when a pop-up was left alone: DoUpdate reads it as a sign that somebody decided.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_hMenu != nullptr) {
    if (m_hSubMenu == nullptr)
      ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther != nullptr) {
    // Buttons only: other controls have no check.
    if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON) m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
  }
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCTSTR lpszText) {
  if (lpszText == nullptr) lpszText = "";
  if (m_hMenu != nullptr) {
    if (m_hSubMenu != nullptr) return;
    UINT state = ::GetMenuState(m_hMenu, m_nIndex, MF_BYPOSITION);
    // Keeps the grey and check bits and drops those that would make the item something other than
    // text.
    state &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP);
    ::ModifyMenuA(m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
  } else if (m_pOther != nullptr) {
    CString current;
    m_pOther->GetWindowText(current);
    if (current != lpszText) m_pOther->SetWindowText(lpszText);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // separators and pop-ups stay
  m_bEnableChanged = FALSE;
  BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  // A handler may call Enable and still return FALSE; its choice then stands.
  if (!bResult && bDisableIfNoHndler && !m_bEnableChanged) {
    // Nobody says: enabled when somebody handles the command.
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return bResult;
}
