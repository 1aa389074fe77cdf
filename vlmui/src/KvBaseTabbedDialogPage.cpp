// KvBaseTabbedDialogPage: a tab's child dialog, its template and caption.
#include "vlmui/KvBaseTabbedDialogPage.h"

#include <cstring>

#include "resources/winresrc.h"
#include "vlmui/KvBaseTabbedDialog.h"

IMPLEMENT_DYNAMIC(KvBaseTabbedDialogPage, KvBaseDialog)

BEGIN_MESSAGE_MAP(KvBaseTabbedDialogPage, KvBaseDialog)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// Reads the 16-bit words of a template without leaving its resource.
class TemplateReader {
 public:
  TemplateReader(const BYTE* p, size_t size) : m_p(p), m_size(size) {}
  bool word(WORD& w) {
    if (m_pos + 2 > m_size) return false;
    std::memcpy(&w, m_p + m_pos, 2);
    m_pos += 2;
    return true;
  }
  bool skip(size_t n) {
    if (m_pos + n > m_size) return false;
    m_pos += n;
    return true;
  }
  // A menu or class field: 0xFFFF and an ordinal, or a 16-bit string.
  bool skipField() {
    WORD w = 0;
    if (!word(w)) return false;
    if (w == 0xFFFF) return word(w);
    while (w != 0)
      if (!word(w)) return false;
    return true;
  }
  // A zero-terminated 16-bit string, as the program's characters (UTF-8).
  bool string(CString& out) {
    out.Empty();
    for (WORD w = 0;;) {
      if (!word(w)) return false;
      if (w == 0) return true;
      char buf[4];
      int n = 0;
      if (w < 0x80) {
        buf[n++] = static_cast<char>(w);
      } else if (w < 0x800) {
        buf[n++] = static_cast<char>(0xC0 | (w >> 6));
        buf[n++] = static_cast<char>(0x80 | (w & 0x3F));
      } else {
        buf[n++] = static_cast<char>(0xE0 | (w >> 12));
        buf[n++] = static_cast<char>(0x80 | ((w >> 6) & 0x3F));
        buf[n++] = static_cast<char>(0x80 | (w & 0x3F));
      }
      out += CString(buf, n);
    }
  }

 private:
  const BYTE* m_p;
  size_t m_size;
  size_t m_pos = 0;
};

}  // namespace

KvBaseTabbedDialogPage::KvBaseTabbedDialogPage(UINT nIDTemplate) : KvBaseDialog(nIDTemplate, nullptr) {
  loadTemplate(MAKEINTRESOURCE(nIDTemplate));
}

BOOL KvBaseTabbedDialogPage::loadTemplate(LPCTSTR lpszResourceName) {
  m_pTemplate = nullptr;
  m_caption.Empty();
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_DIALOG);
  HRSRC hRes = ::FindResourceA(hInst, lpszResourceName, RT_DIALOG);
  if (hRes == nullptr) return FALSE;
  HGLOBAL hData = ::LoadResource(hInst, hRes);
  const BYTE* p = hData != nullptr ? static_cast<const BYTE*>(::LockResource(hData)) : nullptr;
  if (p == nullptr) return FALSE;
  // The fixed part (18 bytes), the menu and class fields, then the caption;
  // a template shorter than its fields say is refused.
  TemplateReader reader(p, ::SizeofResource(hInst, hRes));
  CString caption;
  if (!reader.skip(sizeof(DLGTEMPLATE)) || !reader.skipField() || !reader.skipField() || !reader.string(caption))
    return FALSE;
  m_pTemplate = reinterpret_cast<LPCDLGTEMPLATEA>(p);
  m_caption = caption;
  return TRUE;
}

BOOL KvBaseTabbedDialogPage::createPage(CWnd* pSheet) {
  m_pParentWnd = pSheet;
  if (m_pTemplate == nullptr) return FALSE;
  return CreateIndirect(m_pTemplate, pSheet);
}

BOOL KvBaseTabbedDialogPage::createIfNeeded() {
  if (m_hWnd != nullptr) return TRUE;
  return createPage(m_pParentWnd);
}

BOOL KvBaseTabbedDialogPage::saveData() { return UpdateData(TRUE); }

KvBaseTabbedDialog* KvBaseTabbedDialogPage::getSheet() const {
  if (m_pParentWnd == nullptr || !m_pParentWnd->IsKindOf(RUNTIME_CLASS(KvBaseTabbedDialog))) return nullptr;
  return static_cast<KvBaseTabbedDialog*>(m_pParentWnd);
}

BOOL KvBaseTabbedDialogPage::setModified(BOOL bModified) {
  m_bModified = bModified;
  if (KvBaseTabbedDialog* pSheet = getSheet()) return pSheet->updateApplyNow();
  return bModified;
}

BOOL KvBaseTabbedDialogPage::OnInitDialog() {
  CDialog::OnInitDialog();
  // A plain child of the sheet, whatever the template says.
  DWORD style = GetStyle();
  style &= ~static_cast<DWORD>(WS_CAPTION);
  style |= WS_CHILD;
  style &= 0xE7FFFFFF;  // neither WS_VISIBLE nor WS_DISABLED
  ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
  return TRUE;
}

void KvBaseTabbedDialogPage::OnOK() { m_bModified = FALSE; }

void KvBaseTabbedDialogPage::OnCancel() { m_bModified = FALSE; }

BOOL KvBaseTabbedDialogPage::PreTranslateMessage(MSG* pMsg) {
  // Return on a page's default push button clicks it, once: the message
  // stops here, as the dialog's own handling would click it again. Only a
  // push button counts: other buttons whose style has the same bit (check
  // boxes, radio buttons) and other controls go on to that handling.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_hWnd != nullptr) {
    HWND hFocus = ::GetFocus();
    char cls[16] = "";
    if (hFocus != nullptr && ::IsChild(m_hWnd, hFocus) && ::GetClassNameA(hFocus, cls, sizeof cls) > 0 &&
        ::strcasecmp(cls, "Button") == 0 &&
        (static_cast<DWORD>(::GetWindowLongA(hFocus, GWL_STYLE)) & 0x0F) == BS_DEFPUSHBUTTON) {
      PostMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hFocus), 0), reinterpret_cast<LPARAM>(hFocus));
      return TRUE;
    }
  }
  return KvBaseDialog::PreTranslateMessage(pMsg);
}

void KvBaseTabbedDialogPage::OnClose() {
  // Closing a page closes the dialog that hosts it.
  if (m_pParentWnd != nullptr && m_pParentWnd->GetSafeHwnd() != nullptr) m_pParentWnd->PostMessage(WM_CLOSE);
}
