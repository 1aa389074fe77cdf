/*
 * Shows a validation's findings as a list of step name with picture, severity and message.
 * loadProblems turns the findings into problem records, and fill then rebuilds the rows and the
 * image list from those records; showProblems runs the two in that order. fill inserts each row
 * with the index that its record and its image have, so the records must keep their order while
 * the rows are shown. The image list and the row bitmaps are kept in members and replaced together
 * at each fill.
 */
#include "vlmui/KvValidationListCtrl.h"

#include <algorithm>
#include <vector>

#include "KvListViewText.h"
#include "vlmui/KvBmpCtrl.h"
#include "xebase/model/KvValidation.h"

BEGIN_MESSAGE_MAP(KvValidationListCtrl, CListCtrl)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

// The finding that a workflow has fewer than two steps.
constexpr UINT kSingleStepMessage = 12773;

}  // namespace

// The window may already be gone here; releaseImages tests for it before detaching the image list.
KvValidationListCtrl::~KvValidationListCtrl() {
  m_problems.cleanAll();
  releaseImages();
}

// The metrics are read after SetFont so that they describe the new font. The cached height sets
// the picture size at the next fill; rows already shown keep their old pictures.
void KvValidationListCtrl::setListFont(CFont* pFont, BOOL bRedraw) {
  SetFont(pFont, bRedraw);
  TEXTMETRIC tm = kvListFontMetrics(*this);
  m_nCharWidth = tm.tmAveCharWidth;
  m_nCharHeight = tm.tmHeight;
}

// An index such as -1 for no selection gives nullptr. The pointer is good only until the next
// loadProblems, which cleans the records.
KvValidationProblem* KvValidationListCtrl::getProblem(int nIndex) const {
  if (nIndex < 0 || nIndex >= getProblemCount()) return nullptr;
  return static_cast<KvValidationProblem*>(m_problems.GetAt(nIndex));
}

// Touches the records only, not the window, so rows change first with fill. Returns TRUE if at
// least one finding is an error; warnings alone give FALSE.
BOOL KvValidationListCtrl::loadProblems(KvValidation& validation) {
  m_bHasErrors = FALSE;
  m_problems.cleanAll();
  std::vector<KvValidationFinding> findings;
  validation.getFindings(findings);
  // The single-step error follows the workflow's own findings.
  std::stable_partition(findings.begin(), findings.end(),
                        [](const KvValidationFinding& f) { return f.messageId != kSingleStepMessage; });
  // Findings A, 12773, B arrive here as A, B, 12773, as the partition keeps the order within both
  // groups.
  for (const KvValidationFinding& finding : findings) {
    KvBaseStepValidation* pRecord = finding.step;
    // A finding without a step is booked on the workflow's own validation, so the name column has
    // a record to ask.
    if (pRecord == nullptr) pRecord = &validation.getWorkflowValidation();
    CString message;
    message.LoadString(finding.messageId);
    m_problems.Add(new KvValidationProblem(pRecord, finding.isError, message));
    if (finding.isError) m_bHasErrors = TRUE;
  }
  return m_bHasErrors;
}

void KvValidationListCtrl::showProblems(KvValidation& validation) {
  loadProblems(validation);
  fill(0);
}

// Detaches the list before deleting it, or the control would go on drawing from a destroyed image
// list. The pointer is cleared, so a second call does no harm.
void KvValidationListCtrl::releaseImages() {
  if (m_pImageList != nullptr && ::IsWindow(m_hWnd)) SetImageList(nullptr, LVSIL_SMALL);
  delete m_pImageList;
  m_pImageList = nullptr;
  m_rowBitmaps.cleanAll();
}

// Tries the step's own picture file, then the stock bitmap, and otherwise leaves a plain square in
// the window colour. The picture is stretched to the square whatever its shape: 32 by 16 becomes
// 16 by 16 for nSide 16. The caller owns the result.
CBitmap* KvValidationListCtrl::makeRowBitmap(CDC& dc, const KvValidationProblem& problem, int nSide) {
  KvBmpCtrl loader;
  CBitmap* pStepBitmap = nullptr;
  CString path = problem.getBitmapPath();
  if (!path.IsEmpty()) pStepBitmap = loader.loadBitmapFile(&dc, path);
  if (pStepBitmap == nullptr) {
    pStepBitmap = new CBitmap;
    if (!pStepBitmap->LoadBitmap(IDB_KV_PROBLEM_STEP)) {
      delete pStepBitmap;
      pStepBitmap = nullptr;
    }
  }
  auto* pRowBitmap = new CBitmap;
  pRowBitmap->CreateCompatibleBitmap(&dc, nSide, nSide);
  CDC to;
  to.CreateCompatibleDC(&dc);
  CBitmap* pOldTo = to.SelectObject(pRowBitmap);
  to.FillSolidRect(0, 0, nSide, nSide, ::GetSysColor(COLOR_WINDOW));
  if (pStepBitmap != nullptr) {
    BITMAP bm{};
    pStepBitmap->GetBitmap(&bm);
    CDC from;
    from.CreateCompatibleDC(&dc);
    CBitmap* pOldFrom = from.SelectObject(pStepBitmap);
    to.StretchBlt(0, 0, nSide, nSide, &from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    from.SelectObject(pOldFrom);
    delete pStepBitmap;
  }
  // Deselected before it is returned, because the image list cannot take a bitmap that is still
  // selected elsewhere.
  to.SelectObject(pOldTo);
  return pRowBitmap;
}

// Rebuilds everything, then selects a row. nSelected is clamped: with three rows, 7 selects row 2
// and -1 selects row 0; an empty list selects nothing.
void KvValidationListCtrl::fill(int nSelected) {
  DeleteAllItems();
  releaseImages();
  // Without a height cached by setListFont the current font is measured; the lower bound of 1
  // keeps the image size valid.
  int side = std::max(1, m_nCharHeight > 0 ? m_nCharHeight : static_cast<int>(kvListFontMetrics(*this).tmHeight));
  int count = getProblemCount();
  m_pImageList = new CImageList;
  m_pImageList->Create(side, side, ILC_COLOR, count, 2);
  {
    CClientDC dc(this);
    for (int i = 0; i < count; ++i) {
      CBitmap* pRowBitmap = makeRowBitmap(dc, *getProblem(i), side);
      m_pImageList->Add(pRowBitmap, static_cast<CBitmap*>(nullptr));
      m_rowBitmaps.Add(pRowBitmap);
    }
  }
  SetImageList(m_pImageList, LVSIL_SMALL);
  // DeleteAllItems leaves the columns in place, so they are inserted at the first fill only.
  if (!m_bColumnsInserted) insertColumns();
  for (int i = 0; i < count; ++i) {
    KvValidationProblem* pProblem = getProblem(i);
    CString name = pProblem->getStepName();
    int row = InsertItem(i, name, i);
    if (row < 0) continue;
    // Room for the picture and a margin: a text 80 wide with a picture of 16 asks for 116.
    kvListWidenColumn(*this, 0, kvListTextExtent(*this, name).cx + side + 20);
    const CString texts[] = {pProblem->getSeverityText(), pProblem->getMessage()};
    for (int column = 1; column <= 2; ++column) {
      kvListWidenColumn(*this, column, kvListTextExtent(*this, texts[column - 1]).cx + 20);
      SetItemText(row, column, texts[column - 1]);
    }
  }
  if (GetItemCount() > 0) kvListMarkSelected(*this, std::clamp(nSelected, 0, GetItemCount() - 1));
}

void KvValidationListCtrl::insertColumns() {
  m_bColumnsInserted = TRUE;
  const UINT headings[] = {IDS_KV_PROBLEM_STEP, IDS_KV_PROBLEM_SEVERITY, IDS_KV_PROBLEM_MESSAGE};
  for (int column = 0; column < 3; ++column) {
    CString heading;
    heading.LoadString(headings[column]);
    InsertColumn(column, heading, LVCFMT_LEFT, heading.GetLength(), column);
  }
}

void KvValidationListCtrl::OnKillFocus(CWnd* /*pNewWnd*/) {
  // Nothing: the list keeps showing its selection.
}
