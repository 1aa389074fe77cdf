/*
 * Lets the participant choose one of the step's responses and write comments, and keeps both in
 * the current snapshot. The constructor takes the snapshot and step from the instance, and
 * OnInitDialog fills the controls from them. Changes go back when the selection changes or the
 * comments lose focus, and again in saveToSnapshot. The page may be saved or checked without its
 * window ever having been created, so those paths test the window handles first.
 */
#include "KvWorkItemResponsePage.h"

#include "CVlmRuntimeApp.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvUserStepData.h"

namespace {

constexpr UINT IDD_RESPONSE_PAGE = 14002;
constexpr UINT IDC_RESPONSES_LABEL = 14053;
constexpr UINT IDC_RESPONSES = 14054;
constexpr UINT IDC_COMMENTS_LABEL = 14055;
constexpr UINT IDC_COMMENTS = 14056;
constexpr UINT IDI_RESPONSE_MARKER = 10104;
constexpr UINT IDS_SELECT_RESPONSE = 14107;

}  // namespace

BEGIN_MESSAGE_MAP(KvWorkItemResponsePage, KvBaseTabbedDialogPage)
  ON_EN_KILLFOCUS(IDC_COMMENTS, OnCommentsKillFocus)
  ON_LBN_SELCHANGE(IDC_RESPONSES, OnResponseChange)
END_MESSAGE_MAP()

KvWorkItemResponsePage::KvWorkItemResponsePage(KvRuntimeRoot* instance, CFont* font)
    : KvBaseTabbedDialogPage(IDD_RESPONSE_PAGE), m_font(font), m_instance(instance) {
  if (m_instance) {
    m_snapshot = m_instance->getCurSnapShot();
    m_step = m_instance->getCurUserStepData();
  }
}

KvWorkItemResponsePage::~KvWorkItemResponsePage() {
  // The list items point at these strings, so they are freed here and not while the page is in
  // use.
  for (int i = 0; i < m_strings.GetSize(); ++i) delete static_cast<CString*>(m_strings[i]);
}

BOOL KvWorkItemResponsePage::OnInitDialog() {
  KvBaseTabbedDialogPage::OnInitDialog();
  m_responses.SubclassDlgItem(IDC_RESPONSES, this);
  m_comments.SubclassDlgItem(IDC_COMMENTS, this);
  if (m_font && m_font->GetSafeHandle()) {
    m_responses.SetFont(m_font);
    m_comments.SetFont(m_font);
  }
  {
    // The block releases the device context as soon as the icon is set.
    CClientDC dc(&m_responses);
    m_responses.setIcon(&dc, IDI_RESPONSE_MARKER);
  }
  m_responses.ResetContent();
  if (m_step) {
    const CStringArray& responses = m_step->getProperties().getResponses();
    for (int i = 0; i < responses.GetSize(); ++i) {
      // The list keeps the pointer as item data, which selectedResponse casts back to a CString;
      // m_strings owns the copy and must hold it as long as the list can be asked.
      auto* copy = new CString(responses[i]);
      m_strings.Add(copy);
      m_responses.addItem(copy);
    }
  }
  if (m_strings.GetSize() > 0) {
    showSnapshotResponse();
  } else {
    // No responses: the comments take the list's place.
    CRect list, label, comments;
    m_responses.GetWindowRect(&list);
    ScreenToClient(&list);
    CWnd* commentsLabel = GetDlgItem(IDC_COMMENTS_LABEL);
    if (CWnd* responsesLabel = GetDlgItem(IDC_RESPONSES_LABEL)) responsesLabel->ShowWindow(SW_HIDE);
    m_responses.ShowWindow(SW_HIDE);
    if (commentsLabel) {
      commentsLabel->GetWindowRect(&label);
      ScreenToClient(&label);
      commentsLabel->SetWindowPos(nullptr, list.left, label.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    }
    m_comments.GetWindowRect(&comments);
    ScreenToClient(&comments);
    // The left edge moves to the list's while the right edge stays. With the list at 10 and the
    // comments from 200 to 390, the field becomes 380 wide, starting at 10.
    m_comments.SetWindowPos(nullptr, list.left, comments.top, comments.right - list.left, comments.Height(),
                            SWP_NOZORDER);
  }
  refreshComments();
  // A snapshot that is not open can be read but not changed; a read-only edit still lets the
  // comments be scrolled and copied.
  if (m_snapshot && m_snapshot->getState() != KvSnapShot::OPEN) {
    m_responses.EnableWindow(FALSE);
    m_comments.SetReadOnly(TRUE);
  }
  return TRUE;
}

// Empty when the page has no window, the list has no items or nothing is selected. Callers take
// empty as "no choice" and leave the stored response alone.
CString KvWorkItemResponsePage::selectedResponse() {
  if (m_responses.GetSafeHwnd() == nullptr || m_responses.GetCount() <= 0) return CString();
  int index = m_responses.GetCurSel();
  if (index < 0) return CString();
  auto* text = reinterpret_cast<const CString*>(m_responses.GetItemData(index));
  return text ? *text : CString();
}

void KvWorkItemResponsePage::OnCommentsKillFocus() {
  CString text;
  m_comments.GetWindowText(text);
  if (m_snapshot) m_snapshot->setComments(text);
}

void KvWorkItemResponsePage::OnResponseChange() {
  CString response = selectedResponse();
  if (m_snapshot && !response.IsEmpty()) m_snapshot->setResponse(response);
}

// The comments are read again because the field may still have the focus, in which case
// OnCommentsKillFocus has not stored the latest text. If the page was never shown, the comments
// and response already in the snapshot stay. The done time is set on a suspend too; only the state
// depends on `complete`.
void KvWorkItemResponsePage::saveToSnapshot(BOOL complete) {
  if (!m_snapshot) return;
  if (m_comments.GetSafeHwnd()) {
    CString text;
    m_comments.GetWindowText(text);
    m_snapshot->setComments(text);
  }
  m_snapshot->setDoneTime(CTime::GetCurrentTime());
  if (complete) m_snapshot->setState(KvSnapShot::COMPLETED);
  CString response = selectedResponse();
  if (!response.IsEmpty()) m_snapshot->setResponse(response);
}

BOOL KvWorkItemResponsePage::checkResponseSelected() {
  // A page never shown still answers from the snapshot: the response an
  // agent or a client chose there counts.
  BOOL hasResponses = m_step && m_step->getProperties().getResponses().GetSize() > 0;
  BOOL chosen = m_responses.GetSafeHwnd() ? m_responses.GetCurSel() >= 0
                                          : (m_snapshot && !m_snapshot->getResponse().IsEmpty());
  // A step without responses passes whatever the selection is.
  if (hasResponses && !chosen) {
    CVlmRuntimeApp::get()->showMessageId(this, IDS_SELECT_RESPONSE, 0);
    return FALSE;
  }
  return TRUE;
}

void KvWorkItemResponsePage::refreshComments() {
  if (m_comments.GetSafeHwnd() && m_snapshot) m_comments.SetWindowText(m_snapshot->getComments());
}

void KvWorkItemResponsePage::showSnapshotResponse() {
  if (m_responses.GetSafeHwnd() && m_snapshot) m_responses.selectResponse(m_snapshot->getResponse(), FALSE);
}
