#include "KvWorkItemProgressPage.h"

#include "xebase/foundation/KvProgressInfo.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"

namespace {

constexpr UINT IDD_PROGRESS = 11214;
constexpr UINT IDC_PROGRESS_TEXT = 11480;

}  // namespace

void KvProgressPageBase::init(KvProgressInfo* progress, CFont* font) {
  m_progress = progress;
  m_font = font;
}

BOOL KvProgressPageBase::OnInitDialog() {
  KvBaseTabbedDialogPage::OnInitDialog();
  m_text.SubclassDlgItem(IDC_PROGRESS_TEXT, this);
  if (m_font && m_font->GetSafeHandle()) m_text.SetFont(m_font);
  if (m_progress) m_text.SetWindowText(m_progress->getHistory());
  m_text.SetReadOnly(TRUE);
  return TRUE;
}

KvWorkItemProgressPage::KvWorkItemProgressPage() : KvProgressPageBase(IDD_PROGRESS) {}

void KvWorkItemProgressPage::init(KvRuntimeRoot* instance, CFont* font) {
  m_instance = instance;
  KvSnapShot* snapshot = instance ? instance->getCurSnapShot() : nullptr;
  KvProgressPageBase::init(snapshot ? &snapshot->getProgress() : nullptr, font);
}
