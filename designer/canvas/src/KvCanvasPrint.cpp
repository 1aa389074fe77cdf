// KvCanvasView's printing: the default printer and the page, the graph
// cut into pages run down the columns, the report sections measured in
// advance, every page's header and footer, and the layout services the
// section printers lay their flow out with.
#include <algorithm>
#include <memory>

#include "afx/afxcommdlg.h"
#include "afx/afxgdi.h"
#include "afx/afxwin.h"
#include "canvas/KvBoundsRect.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvServerDoc.h"
#include "canvas/KvUIWflNode.h"
#include "vlmui/KvBmpCtrl.h"
#include "xebase/attachments/KvAttachmentProp.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAttachSecurityMgr.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvSecurityOption.h"
#include "xebase/model/KvTwayRouteData.h"

namespace {

constexpr UINT IDS_PRINT_VIEW = 11776;
constexpr UINT IDS_PRINT_EDIT = 11777;
constexpr UINT IDS_PRINT_DELETE = 11778;
constexpr UINT IDS_AGENT = 11783;
constexpr UINT IDS_NO_PRINTER = 11799;
constexpr UINT IDS_PRINT_TEXT_FONT = 11833;
constexpr UINT IDS_PRINT_HEADING_FONT = 11834;
constexpr UINT IDB_NO_PICTURE = 10108;

CString loadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// Takes what follows the last separator of either kind: in "C:\jobs/plan.x" the separators stand
// at 2 and 7, so the text from 8, "plan.x", is answered. With neither present both searches give
// -1 and the whole path is the name.
CString fileNameOf(const CString& path) {
  int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

}  // namespace

// ---- the printer and the page

BOOL KvCanvasView::getPrinterDC() {
  // One printer DC is kept until releasePrinterDC, so calls in between share it together with its
  // mapping and selected objects.
  if (m_printerDC) return TRUE;
  if (!m_printSettings) m_printSettings = std::make_unique<CPrintDialog>(FALSE);
  PRINTDLG& pd = m_printSettings->m_pd;
  CWinApp* app = AfxGetApp();
  HDC hdc = nullptr;
  if (app && app->GetPrinterDeviceDefaults(&pd)) {
    // The application's own settings: never freed here.
    hdc = m_printSettings->CreatePrinterDC();
    // Asking Windows for the default printer requires both handles to be null. Clearing them lets
    // a later call with the same settings object take the other branch, and in that branch keeps
    // freed handles from being used again.
    pd.hDevMode = nullptr;
    pd.hDevNames = nullptr;
  } else if (m_printSettings->GetDefaults()) {
    hdc = m_printSettings->CreatePrinterDC();
    ::GlobalFree(pd.hDevMode);
    ::GlobalFree(pd.hDevNames);
    pd.hDevMode = nullptr;
    pd.hDevNames = nullptr;
  }
  if (!hdc) return FALSE;
  m_printerDC = std::make_unique<CDC>();
  // Until Attach succeeds the CDC does not own the handle, so a failure has to delete it by hand.
  if (!m_printerDC->Attach(hdc)) {
    ::DeleteDC(hdc);
    m_printerDC.reset();
    return FALSE;
  }
  // The flag must be set before OnPrepareDC: CScrollView shifts the origin by the screen's scroll
  // position for a DC that is not printing, and the measurements would inherit that shift.
  m_printerDC->m_bPrinting = TRUE;
  OnPrepareDC(m_printerDC.get());
  return TRUE;
}

// The settings go with the DC, so the next getPrinterDC reads the default printer afresh and
// notices a changed one.
void KvCanvasView::releasePrinterDC() {
  m_printerDC.reset();
  m_printSettings.reset();
}

// Answers the page's usable size in m_pageSize, or (0, 0) when there is no printer. It also
// releases the printer DC on success, so a caller that wants to measure afterwards must call
// getPrinterDC again, as layoutReport does.
BOOL KvCanvasView::computePageSize() {
  if (!getPrinterDC()) {
    m_pageSize = CSize(0, 0);
    return FALSE;
  }
  CDC* dc = m_printerDC.get();
  // Device dots become hundredths of an inch before the margins come off: 4800 dots at 600 dpi
  // give 4800 * 100 / 600 = 800. Multiplying first keeps the integer division from losing the
  // fraction of an inch.
  int w = dc->GetDeviceCaps(HORZRES) * 100 / dc->GetDeviceCaps(LOGPIXELSX) - (MARGIN_LEFT + MARGIN_RIGHT);
  int h = dc->GetDeviceCaps(VERTRES) * 100 / dc->GetDeviceCaps(LOGPIXELSY) - (MARGIN_TOP + MARGIN_BOTTOM);
  m_pageSize = CSize(w, h);
  releasePrinterDC();
  return TRUE;
}

void KvCanvasView::updatePageBreaks() {
  CSize oldPage = m_pageSize;
  int oldColumns = m_pageColumns, oldRows = m_pageRows;
  if (!computePageSize() || m_pageSize.cx <= 0 || m_pageSize.cy <= 0) {
    // With no usable page all counts become 0, which skips the divisions below; OnPrepareDC
    // likewise tests m_graphRows before it divides by it.
    m_pageSize = CSize(0, 0);
    m_graphColumns = m_graphRows = m_pageColumns = m_pageRows = 0;
  } else {
    KvServerDoc* doc = getDocument();
    CSize nodes = doc && doc->getRoot() ? doc->computeExtent() : CSize(0, 0);
    // The graph counts cover the nodes and decide how many pages print; the page counts further
    // down cover the larger of the document's extent and the window. On a page 800 wide an extent
    // of 850 gives 850 / 800 + 1 = 2 columns, an empty graph gives 1, and an extent of exactly 800
    // also gives 2.
    m_graphColumns = nodes.cx / m_pageSize.cx + 1;
    m_graphRows = nodes.cy / m_pageSize.cy + 1;
    CSize extent = doc ? doc->getExtent() : CSize(0, 0);
    CSize client(0, 0);
    if (GetSafeHwnd()) {
      CRect rect;
      GetClientRect(&rect);
      client = pixelsToLogical(rect.Size());
    }
    m_pageColumns = std::max<int>(extent.cx, client.cx) / m_pageSize.cx + 1;
    m_pageRows = std::max<int>(extent.cy, client.cy) / m_pageSize.cy + 1;
  }
  // The view is repainted only when the page size or the page grid differs from before, so calling
  // this repeatedly costs no redraw.
  if (GetSafeHwnd() && (oldPage != m_pageSize || oldColumns != m_pageColumns || oldRows != m_pageRows))
    Invalidate(TRUE);
}

void KvCanvasView::createPrintFonts() {
  CClientDC dc(this);
  OnPrepareDC(&dc);
  createPointFont(IDS_PRINT_HEADING_FONT, &m_headingFont, &dc);
  // The bold font is a copy of the heading font with another weight, so the heading font must
  // exist first. Once made it is kept by later calls.
  if (!m_boldHeadingFont.GetSafeHandle() && m_headingFont.GetSafeHandle()) {
    LOGFONT font{};
    m_headingFont.GetLogFont(&font);
    font.lfWeight = FW_BOLD;
    m_boldHeadingFont.CreateFontIndirect(&font);
  }
  createPointFont(IDS_PRINT_TEXT_FONT, &m_textFont, &dc);
}

// ---- the sections' pages

void KvCanvasView::runSection(int section, CDC* dc, CPrintInfo* info, BOOL draw) {
  // The index is the page counted from the section's first: page 7 of a section starting on page 5
  // is index 2. A measuring run passes -1 and does not read the current page. The section printer
  // is called anew for each page printed, so both kinds of run must lay out the same flow, or the
  // page numbers drift apart. The callers select the text font beforehand.
  int index = draw ? static_cast<int>(info->m_nCurPage) - m_sectionFirst[section - 1] : -1;
  m_flow.start(m_pageSize.cy, index);
  if (section == 1) printReportSection1(dc, info, draw);
  else if (section == 2) printReportSection2(dc, info, draw);
  else printReportSection3(dc, info, draw);
  // The section ends on the last page its flow reached.
  m_sectionLast[section - 1] = m_sectionFirst[section - 1] + m_flow.consumed();
}

// Numbers the pages of the whole report by running the three sections without drawing. It needs
// m_graphColumns and m_graphRows to be current, because the sections follow the graph. Without a
// printer the section ranges and m_totalPages stay as they were.
void KvCanvasView::layoutReport(CPrintInfo* info) {
  m_measuring = TRUE;
  // The sections are measured in the fonts they print in: a first print
  // would otherwise measure in the printer's default font and number its
  // pages for text of another size.
  createPrintFonts();
  computePageSize();
  if (getPrinterDC()) {
    CDC* dc = m_printerDC.get();
    // A graph of 2 columns and 3 rows takes pages 1 to 6, so the first section starts on 7; with
    // the graph switched off it starts on 1.
    int next = m_sections[SECTION_GRAPH] ? m_graphColumns * m_graphRows + 1 : 1;
    for (int section = 1; section <= 3; ++section) {
      // The first page has to be stored before the run, since runSection derives the last page
      // from it.
      m_sectionFirst[section - 1] = m_sectionLast[section - 1] = next;
      if (m_sections[section]) {
        CFont* old = m_textFont.GetSafeHandle() ? dc->SelectObject(&m_textFont) : nullptr;
        runSection(section, dc, info, FALSE);
        if (old) dc->SelectObject(old);
        next = m_sectionLast[section - 1] + 1;
      } else {
        // A section switched off takes no page.
        m_sectionLast[section - 1] = next - 1;
      }
    }
    // The third slot holds the report's last page even when that section is off. With a graph of 6
    // pages, a first section on 7 and 8 and the others off, next stays 9 and the slot becomes 9 -
    // 1 = 8. With everything off it is 0.
    m_totalPages = m_sectionLast[2];
    releasePrinterDC();
  }
  m_measuring = FALSE;
}

void KvCanvasView::printWithoutDialog() {
  // OnPreparePrinting chooses its branch by this flag, so it is raised around this one job and
  // lowered afterwards for ordinary printing.
  m_printWithoutDialog = TRUE;
  CPrintInfo info;
  PrintDocument(&info);
  m_printWithoutDialog = FALSE;
}

BOOL KvCanvasView::OnPreparePrinting(CPrintInfo* info) {
  CWaitCursor wait;
  if (!getPrinterDC()) {
    AfxMessageBox(IDS_NO_PRINTER, MB_OK);
    return FALSE;
  }
  // The DC was wanted only to find out whether a printer exists; the steps below obtain their own.
  releasePrinterDC();
  computePageSize();
  // This must come before layoutReport, which starts the sections after the graph pages counted
  // here.
  updatePageBreaks();
  info->m_nNumPreviewPages = 1;
  // -1 marks a section that has not been laid out; layoutReport replaces it when it gets a
  // printer.
  for (int i = 0; i < 3; ++i) m_sectionFirst[i] = m_sectionLast[i] = -1;
  layoutReport(info);
  // At least one page is announced, even when the layout counted none.
  info->SetMaxPage(std::max(1, m_totalPages));
  BOOL prepared;
  if (m_printWithoutDialog) {
    // The default printer, every page.
    info->m_bDirect = TRUE;
    prepared = DoPreparePrinting(info);
    // No dialog fills in the range here, and OnPrint drops pages outside it, so it is set to the
    // whole document.
    info->m_nFromPage = info->GetMinPage();
    info->m_nToPage = info->GetMaxPage();
  } else {
    prepared = DoPreparePrinting(info);
  }
  // The time is taken once per job, so the footers of all its pages agree.
  m_printTime = CTime::GetCurrentTime();
  updatePageBreaks();
  return prepared;
}

void KvCanvasView::OnBeginPrinting(CDC*, CPrintInfo* info) {
  info->m_nNumPreviewPages = 1;
  createPrintFonts();
}

void KvCanvasView::OnEndPrinting(CDC*, CPrintInfo*) {}

void KvCanvasView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CScrollView::OnPrepareDC(pDC, pInfo);
  // Screen painting, and the measuring DC prepared without print information, stop here with the
  // scroll view's mapping.
  if (!pInfo || !pDC->IsPrinting()) return;
  pInfo->m_nNumPreviewPages = 1;
  // The logical point at the page's top left lands inside the margins.
  CPoint origin(0, 0);
  int p = static_cast<int>(pInfo->m_nCurPage);
  if (m_sections[SECTION_GRAPH] && m_graphRows > 0 && p <= m_graphColumns * m_graphRows) {
    // Graph pages run down the columns, then across.
    int i = p - 1;
    // With 3 rows and pages of 800 by 1000, page 5 has i = 4: column 4 / 3 = 1 and row 4 % 3 = 1,
    // so its top left is (800, -1000). The row is negated because logical y grows upwards. Report
    // pages keep the origin (0, 0).
    origin = CPoint(i / m_graphRows * m_pageSize.cx, -(i % m_graphRows) * m_pageSize.cy);
  }
  // The origin is cleared first so that both conversions below start from the same plain mapping.
  // Subtracting one device point from the other then puts the page's logical top left exactly on
  // the margin corner.
  pDC->SetViewportOrg(0, 0);
  CPoint margin(MARGIN_LEFT, -MARGIN_TOP);
  pDC->LPtoDP(&margin);
  pDC->LPtoDP(&origin);
  pDC->SetViewportOrg(margin.x - origin.x, margin.y - origin.y);
}

void KvCanvasView::printGraphPage(CDC* dc, CPrintInfo*) {
  CFont* old = m_textFont.GetSafeHandle() ? dc->SelectObject(&m_textFont) : nullptr;
  OnDraw(dc);
  // Only the nodes that reach into this page print: a page costs what it
  // shows, however large the graph.
  CRect clip;
  dc->GetClipBox(&clip);
  // The clip box's corners are put in order, top being the larger y, and widened by 20 units on
  // each side: a clip of (0, 0, 800, -1000) becomes (-20, 20, 820, -1020). Nodes just at the
  // page's edge thus stay in the test.
  KvBoundsRect page(TRUE);
  page.SetRect(std::min(clip.left, clip.right) - 20, std::max(clip.top, clip.bottom) + 20,
               std::max(clip.left, clip.right) + 20, std::min(clip.top, clip.bottom) - 20);
  KvServerDoc* doc = getDocument();
  for (int i = 0; doc && i < doc->getNodes().GetSize(); ++i) {
    auto* node = static_cast<KvUIWflNode*>(doc->getNodes().GetAt(i));
    CRect extent = node->getExtent();
    KvBoundsRect box(TRUE);
    box.SetRect(std::min(extent.left, extent.right), std::max(extent.top, extent.bottom),
                std::max(extent.left, extent.right), std::min(extent.top, extent.bottom));
    KvBoundsRect meet(TRUE);
    // A node lying across a page break meets both pages and is printed on each; the clip set in
    // OnPrint cuts off the part that belongs to the other.
    if (!meet.intersectionOf(box, page)) continue;
    node->printNode(dc);
  }
  if (old) dc->SelectObject(old);
}

// Prints one page: subject and footer in the margins, then the graph or the sections whose page
// range contains it. The header and footer must be drawn before the clip is narrowed to the body,
// which would cut them away.
void KvCanvasView::OnPrint(CDC* dc, CPrintInfo* info) {
  int p = static_cast<int>(info->m_nCurPage);
  if (p < static_cast<int>(info->GetFromPage()) || p > static_cast<int>(info->GetToPage())) return;
  if (!std::any_of(std::begin(m_sections), std::end(m_sections), [](BOOL on) { return on; })) return;
  CRect page = info->m_rectDraw;
  KvServerDoc* doc = getDocument();
  CFont* old = m_headingFont.GetSafeHandle() ? dc->SelectObject(&m_headingFont) : nullptr;
  int oldMode = dc->SetBkMode(TRANSPARENT);
  CString subject;
  if (doc && doc->getRoot() && doc->getRoot()->getOrgStepData())
    subject = doc->getRoot()->getOrgStepData()->getProperties().getSubject();
  if (!subject.IsEmpty()) {
    // Logical y grows upwards, so the band reaches 75 units down from the top by subtracting, and
    // the footer 75 up from the bottom by adding.
    CRect band(page.left + 50, page.top, page.right - 50, page.top - 75);
    dc->DrawText(subject, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // One rectangle serves three texts: file name at the left, page number in the centre, time at
  // the right.
  CRect footer(page.left + 50, page.bottom + 75, page.right - 50, page.bottom);
  CString file = doc ? fileNameOf(doc->GetPathName()) : CString();
  if (!file.IsEmpty()) dc->DrawText(file, &footer, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  CString when;
  cTimeToCString(m_printTime, when);
  dc->DrawText(when, &footer, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  CString number;
  number.Format("%d", p);
  dc->DrawText(number, &footer, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc->SetBkMode(oldMode);
  if (old) dc->SelectObject(old);

  CRect body(page.left + MARGIN_LEFT, page.top - MARGIN_TOP, page.right - MARGIN_RIGHT, page.bottom + MARGIN_BOTTOM);
  // From here on the print information describes the area inside the margins, which is what the
  // section printers receive.
  info->m_rectDraw = body;
  int saved = dc->SaveDC();
  dc->IntersectClipRect(&body);
  int graphPages = m_graphColumns * m_graphRows;
  if (m_sections[SECTION_GRAPH]) {
    if (p <= graphPages) printGraphPage(dc, info);
    // The same start that layoutReport gives the first section, so its page indexes match the
    // measured ones. The later sections keep the starts found in the layout.
    m_sectionFirst[0] = graphPages + 1;
  } else {
    m_sectionFirst[0] = 1;
  }
  for (int section = 1; section <= 3; ++section) {
    if (!m_sections[section]) continue;
    int first = m_sectionFirst[section - 1], last = m_sectionLast[section - 1];
    // A section is skipped on pages outside its measured range. Two sections do not share a page,
    // as each starts on the page after the last one's end.
    if (first != -1 && (p < first || p > last)) continue;
    CFont* previous = m_textFont.GetSafeHandle() ? dc->SelectObject(&m_textFont) : nullptr;
    runSection(section, dc, info, TRUE);
    if (previous) dc->SelectObject(previous);
  }
  // Undoes the body clip and whatever else the page changed in the DC since SaveDC.
  dc->RestoreDC(saved);
  // A drawing run sets its section's last page anew, so the page limit and the end of the job are
  // taken from the current value, not from the earlier total.
  info->SetMaxPage(std::max(1, m_sectionLast[2]));
  if (p >= m_sectionLast[2]) info->m_bContinuePrinting = FALSE;
}

// ---- the layout services

BOOL KvCanvasView::keepTogether(CPoint& position, CRect& rect) {
  // The flow works on a plain int, so y is copied out and back. The position and the rectangle may
  // both change: callers must draw at the values they get back, not at those they passed.
  int y = position.y;
  BOOL moved = m_flow.keepTogether(y, rect);
  position.y = y;
  return moved;
}

void KvCanvasView::advancePage(CRect& rect) { m_flow.advancePage(rect); }

// Measures the text, answers the measured rectangle in rect and draws on request. It never moves
// the text to another page itself; callers measure, call keepTogether and then draw. With centre,
// right, middle or bottom alignment rect is also an input, giving the band to align in, so it must
// be set beforehand.
void KvCanvasView::drawTextBlock(CDC* dc, const CString& text, int x, int y, CRect& rect, BOOL draw, UINT flags) {
  CRect block(x, y, m_pageSize.cx, y);
  if (flags & (DT_CENTER | DT_RIGHT)) {
    block.left = rect.left;
    block.right = rect.right;
  }
  if (flags & (DT_VCENTER | DT_BOTTOM)) {
    block.top = rect.top;
    block.bottom = rect.bottom;
  }
  // Measuring narrows the rectangle to the text, so the full right edge is kept for drawing;
  // otherwise the words could break differently from the measurement.
  int right = block.right;
  CDC* measure = dc;
  if (dc->m_hAttribDC && dc->m_hAttribDC != dc->m_hDC) {
    // In a preview text is measured on the printer.
    measure = CDC::FromHandle(dc->m_hAttribDC);
  }
  CRect measured = block;
  measure->DrawText(text, &measured, flags | DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  rect = measured;
  if (!draw) return;
  CRect out = measured;
  out.right = right;
  if (m_flow.farBefore()) out.bottom = 0;
  dc->DrawText(text, &out, flags | DT_WORDBREAK | DT_EXPANDTABS);
}

void KvCanvasView::drawStringId(CDC* dc, UINT id, int x, int y, CRect& rect, BOOL draw, UINT flags) {
  drawTextBlock(dc, loadText(id), x, y, rect, draw, flags);
}

// Draws the text line by line, each placed below the last, moving to a new page between lines
// where needed. A line wider than the page still wraps inside drawTextBlock.
void KvCanvasView::drawMultiline(CDC* dc, const CString& text, int x, int y, CRect& rect, BOOL draw, UINT flags) {
  int start = 0;
  CRect line(x, y, x, y);
  for (;;) {
    int end = text.Find('\n', start);
    CString part = end < 0 ? text.Mid(start) : text.Mid(start, end - start + 1);
    // A blank line becomes a space so that it keeps the height of a line: "ab\r\n\r\ncd" is drawn
    // as "ab", " " and "cd".
    if (part == "\r\n") part = " ";
    else if (part.GetLength() >= 2 && part.Right(2) == "\r\n") part = part.Left(part.GetLength() - 2);
    else if (part.GetLength() >= 1 && part.Right(1) == "\n") part = part.Left(part.GetLength() - 1);
    // Each line whole on one page: a line drawn across the page's end would
    // be cut by both pages' clips and lost.
    drawTextBlock(dc, part, x, y, line, FALSE, flags);
    CPoint at(x, y);
    keepTogether(at, line);
    drawTextBlock(dc, part, x, at.y, line, draw, flags);
    advancePage(line);
    x = line.left;
    y = line.bottom;
    if (end < 0) break;
    start = end + 1;
  }
  // Only the last line's rectangle is answered, not the union of all lines, which may lie on
  // several pages. Its bottom is where the caller goes on.
  rect = line;
}

void KvCanvasView::drawBitmap(CDC* dc, CBitmap* bitmap, CPoint position, int w, int h, CRect& rect, BOOL draw) {
  // A missing picture takes no space and draws nothing; the empty rectangle still gives callers a
  // position to continue from.
  if (!bitmap || !bitmap->GetSafeHandle()) {
    rect.SetRect(position.x, position.y, position.x, position.y);
    return;
  }
  rect.SetRect(position.x, position.y, position.x + w, position.y - h);
  keepTogether(position, rect);
  if (!draw) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(bitmap);
  // The height is negative because the picture extends downwards from its top while logical y
  // grows upwards.
  KvBmpCtrl::stretchDib(dc, position.x, position.y, w, -h, &memory, 0, 0, SRCCOPY);
  // The bitmap belongs to the caller and must leave the memory DC before it can be deleted or
  // selected elsewhere.
  memory.SelectObject(old);
}

void KvCanvasView::drawIcon(CDC* dc, UINT iconId, CPoint position, int w, int h, CRect& rect, BOOL draw) {
  // LoadIcon hands out a shared icon, so it is not destroyed here.
  HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(iconId));
  if (!icon) {
    rect.SetRect(position.x, position.y, position.x, position.y);
    return;
  }
  // The icon on white in a bitmap of its own size, stretched like a picture.
  int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
  CClientDC screen(nullptr);
  CBitmap image;
  // Made from the screen DC: a bitmap compatible with a fresh memory DC would be monochrome.
  image.CreateCompatibleBitmap(&screen, cx, cy);
  CDC memory;
  memory.CreateCompatibleDC(&screen);
  CBitmap* old = memory.SelectObject(&image);
  memory.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
  memory.DrawIcon(0, 0, icon);
  // A bitmap can be selected into only one DC at a time, and drawBitmap selects this one into its
  // own.
  memory.SelectObject(old);
  drawBitmap(dc, &image, position, w, h, rect, draw);
}

void KvCanvasView::drawCheckBox(CDC* dc, const CString& text, BOOL on, CPoint position, CRect& rect, BOOL draw) {
  CString label = " " + text;
  CRect measured(position.x, position.y, m_pageSize.cx, position.y);
  dc->DrawText(label, &measured, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  keepTogether(position, measured);
  // The box is a square as high as the text. Text measured as (100, -200, 180, -216) has a side of
  // 16, so the box spans 100 to 116 and the words 116 to 196. Text that wraps to two lines gets a
  // larger box.
  int side = measured.top - measured.bottom;
  CRect box(measured.left, measured.top, measured.left + side, measured.bottom);
  CRect words(box.right, measured.top, box.right + measured.Width(), measured.bottom);
  if (draw) {
    CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(WHITE_BRUSH));
    dc->Rectangle(&box);
    if (on) {
      dc->MoveTo(box.left, box.top);
      dc->LineTo(box.right, box.bottom);
      dc->MoveTo(box.left, box.bottom);
      dc->LineTo(box.right, box.top);
    }
    dc->SelectObject(oldBrush);
    // Drawn with the page's width to the right, as a text block is: the
    // measured width may break the last word onto a line of its own.
    CRect out(words.left, words.top, std::max<int>(words.right, m_pageSize.cx), words.bottom);
    dc->DrawText(label, &out, DT_WORDBREAK | DT_EXPANDTABS);
  }
  KvBoundsRect joined(box, TRUE);
  joined.add(words);
  rect = joined;
}

void KvCanvasView::drawStringIdCheckBox(CDC* dc, UINT id, BOOL on, CPoint position, CRect& rect, BOOL draw) {
  drawCheckBox(dc, loadText(id), on, position, rect, draw);
}

void KvCanvasView::drawSecurityOption(CDC* dc, const KvSecurityOption* option, CPoint position, CRect& rect,
                                      BOOL draw) {
  if (!option) {
    rect.SetRect(position.x, position.y, position.x, position.y);
    return;
  }
  const std::pair<UINT, BOOL> boxes[] = {
      {IDS_PRINT_VIEW, option->canView()}, {IDS_PRINT_EDIT, option->canEdit()}, {IDS_PRINT_DELETE, option->canRemove()}};
  KvBoundsRect joined(TRUE);
  joined.SetRectEmpty();
  for (const auto& [id, on] : boxes) {
    CRect box;
    drawStringIdCheckBox(dc, id, on, position, box, draw);
    joined.add(box);
    // The next box starts INDENT to the right, at the top the last one really got: keepTogether
    // may have moved it to another page, and the position was passed by value.
    position = CPoint(box.right + INDENT, box.top);
  }
  rect = joined;
}

void KvCanvasView::drawBitmapLine(CDC* dc, CBitmap* bitmap, const CString& text, CPoint position, CRect& rect,
                                  BOOL draw) {
  CRect picture(position.x, position.y, position.x + REPORT_ICON, position.y - REPORT_ICON);
  // The move is made here because drawBitmap works on its own copy of the position: the text would
  // otherwise stay behind when the picture goes to the next page.
  keepTogether(position, picture);
  drawBitmap(dc, bitmap, position, REPORT_ICON, REPORT_ICON, picture, draw);
  CRect words(position.x + REPORT_ICON, position.y, position.x + REPORT_ICON, position.y - REPORT_ICON);
  CRect band(words.left, position.y, m_pageSize.cx, position.y - REPORT_ICON);
  // drawTextBlock reads its vertical band from words when asked to centre, so the icon's height
  // goes in and the text's rectangle comes out.
  words = band;
  drawTextBlock(dc, " " + text, band.left, band.top, words, draw, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // The picture's square is built again instead of using drawBitmap's answer, which is empty for a
  // missing picture; the line so keeps its full height.
  KvBoundsRect joined(CRect(position.x, position.y, position.x + REPORT_ICON, position.y - REPORT_ICON), TRUE);
  joined.add(words);
  rect = joined;
}

void KvCanvasView::drawIconLine(CDC* dc, UINT iconId, const CString& text, CPoint position, CRect& rect, BOOL draw) {
  CRect picture(position.x, position.y, position.x + REPORT_ICON, position.y - REPORT_ICON);
  keepTogether(position, picture);
  drawIcon(dc, iconId, position, REPORT_ICON, REPORT_ICON, picture, draw);
  CRect band(position.x + REPORT_ICON, position.y, m_pageSize.cx, position.y - REPORT_ICON);
  CRect words = band;
  drawTextBlock(dc, " " + text, band.left, band.top, words, draw, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // As in drawBitmapLine, the square counts even when the icon could not be loaded.
  KvBoundsRect joined(CRect(position.x, position.y, position.x + REPORT_ICON, position.y - REPORT_ICON), TRUE);
  joined.add(words);
  rect = joined;
}

void KvCanvasView::drawAttachments(CDC* dc, const CObArray& attachments, KvAttachSecurityMgr* security, int x, int y,
                                   CRect& rect, BOOL draw) {
  // With no attachments this empty rectangle is the answer, so the caller continues at (x, y).
  rect.SetRect(x, y, x, y);
  // The icons are drawn on the screen's kind of bitmap, as drawIcon's are.
  CClientDC screen(nullptr);
  for (INT_PTR i = 0; i < attachments.GetSize(); ++i) {
    auto* record = static_cast<KvAttachmentRecord*>(attachments.GetAt(i));
    KvAttachmentProp shown(record);
    CString name = record->getDisplayString();
    name.MakeLower();
    drawBitmapLine(dc, shown.getBitmap(&screen, RGB(255, 255, 255)), name, CPoint(x, y), rect, draw);
    advancePage(rect);
    y = rect.bottom;
    // Without a security manager, or without an option for this record, the name stands alone;
    // otherwise its check boxes follow on the line below, indented.
    KvSecurityOption* option = security ? security->getOption(record->getKey()) : nullptr;
    if (!option) continue;
    drawSecurityOption(dc, option, CPoint(x + INDENT, y), rect, draw);
    advancePage(rect);
    y = rect.bottom;
  }
}

void KvCanvasView::drawAgent(CDC* dc, const KvAgentInfo* agent, CPoint position, CRect& rect, BOOL draw) {
  CString heading = loadText(IDS_AGENT);
  // Measured first and drawn only after keepTogether, so the heading is not cut at a page's end.
  drawTextBlock(dc, heading, position.x, position.y, rect, FALSE);
  keepTogether(position, rect);
  drawTextBlock(dc, heading, position.x, position.y, rect, draw);
  advancePage(rect);
  // The heading remains even without a named agent, and rect then ends below it.
  if (!agent || agent->getLabel().IsEmpty()) return;
  CClientDC screen(nullptr);
  std::unique_ptr<CBitmap> picture;
  if (!agent->getBmpFile().IsEmpty())
    picture.reset(KvBmpCtrl().loadBitmapFile(&screen, agent->getBmpDir() + agent->getBmpFile()));
  // The stock picture stands in both when no file is named and when loading it fails. If that
  // fails too, a null bitmap is passed on and the label is drawn beside an empty square.
  if (!picture) {
    picture = std::make_unique<CBitmap>();
    if (!picture->LoadBitmap(IDB_NO_PICTURE)) picture.reset();
  }
  drawBitmapLine(dc, picture.get(), agent->getLabel(), CPoint(position.x + INDENT, rect.bottom), rect, draw);
  advancePage(rect);
}

// ---- sorting

namespace {

// Insertion sort without regard to case. Equal names go behind those already placed, and the
// source is read backwards, so "Ann", "bob", "ANN" becomes "ANN", "Ann", "bob". Only pointers
// move: the items are not copied or deleted, and the source array ends up empty.
template <typename Name>
void insertSorted(CObArray& from, CObArray& to, Name name) {
  for (INT_PTR i = from.GetSize() - 1; i >= 0; --i) {
    CObject* item = from.GetAt(i);
    CString key = name(item);
    key.MakeLower();
    INT_PTR at = 0;
    for (; at < to.GetSize(); ++at) {
      CString other = name(to.GetAt(at));
      other.MakeLower();
      if (other.Compare(key) > 0) break;
    }
    to.InsertAt(at, item);
  }
  from.RemoveAll();
}

}  // namespace

// The target is not cleared: items are merged into what it holds, which must already be in order.
void KvCanvasView::sortByName(CObArray& from, CObArray& to) {
  insertSorted(from, to, [](CObject* o) { return static_cast<KvBaseStepData*>(o)->getName(); });
}

// Here the target is cleared first, so the two arrays must be different ones. A route without a
// target step counts as having an empty name and comes first.
void KvCanvasView::sortRoutesByTarget(CObArray& from, CObArray& to) {
  to.RemoveAll();
  insertSorted(from, to, [](CObject* o) {
    KvStepData* target = static_cast<KvTwayRouteData*>(o)->nextStep();
    return target ? target->getName() : CString();
  });
}
