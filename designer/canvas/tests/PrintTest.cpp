// Printing the canvas onto the desktop's PDF printer: the flow of a report
// section across pages (tables), the page count of the graph and the
// sections, the graph's pages run down its columns, the header and footer
// of every page, blocks kept whole on one page, the print without the
// dialog and one PDF file for each print.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

#include "canvas/KvCanvasState.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvPrintFlow.h"
#include "GraphDoc.h"
#include "testsupport/tempdesktop.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvUserStepData.h"

namespace {

std::string text(const RECT& r) { return std::to_string(r.top) + "," + std::to_string(r.bottom); }

TEST(PrintFlowTest, ABlockCrossingThePageEndMovesWholeToTheNextPage) {
  struct Case {
    const char* name;
    int page, consumedBefore;  // the printed page; pages the flow went past
    RECT block;
    bool moves;
    const char* after;  // top,bottom
    int consumed;
  } cases[] = {
      {"fits on the printed page", 0, 0, {0, -100, 10, -300}, false, "-100,-300", 0},
      {"crosses the printed page's end", 0, 0, {0, -900, 10, -1050}, true, "-1000,-1150", 1},
      {"crosses into the printed page", 1, 0, {0, 100, 10, -50}, true, "0,-150", 1},
      {"far before the printed page", 3, 0, {0, 1100, 10, 950}, true, "2000,1850", 1},
      {"measuring", -1, 1, {0, -1900, 10, -2100}, true, "-1000,-1200", 2},
  };
  for (const Case& c : cases) {
    KvPrintFlow flow(1000, c.page);
    // Reach the starting page count through whole-page advances.
    for (int i = 0; i < c.consumedBefore; ++i) {
      CRect page(0, flow.pageTop(), 10, flow.pageTop() - 1000);
      flow.advancePage(page);
    }
    ASSERT_EQ(flow.consumed(), c.consumedBefore) << c.name;
    CRect rect(c.block);
    int y = rect.top;
    EXPECT_EQ(!!flow.keepTogether(y, rect), c.moves) << c.name;
    EXPECT_EQ(text(rect), c.after) << c.name;
    EXPECT_EQ(y, c.moves ? rect.top : c.block.top) << c.name;
    EXPECT_EQ(flow.consumed(), c.consumed) << c.name;
  }
}

TEST(PrintFlowTest, TheFlowContinuesOnTheNextPageBelowWhatCrossedIt) {
  struct Case {
    const char* name;
    int page;
    RECT line;
    const char* after;
    int consumed;
  } cases[] = {
      {"inside the page", 0, {0, -100, 10, -200}, "-100,-200", 0},
      {"past the printed page's end", 0, {0, -950, 10, -1030}, "-1000,-1030", 1},
      {"from the page before into the printed one", 1, {0, 20, 10, -30}, "0,-30", 1},
      {"ending on the page boundary", 1, {0, 20, 10, 0}, "0,0", 1},
      {"far before the printed page", 3, {0, 1020, 10, 970}, "2000,1970", 1},
  };
  for (const Case& c : cases) {
    KvPrintFlow flow(1000, c.page);
    CRect rect(c.line);
    flow.advancePage(rect);
    EXPECT_EQ(text(rect), c.after) << c.name;
    EXPECT_EQ(flow.consumed(), c.consumed) << c.name;
  }
}

// A canvas whose report sections are runs of blocks of a few lines each,
// every block kept whole; what each printed page drew is recorded.
class PrintingCanvas : public KvCanvasView {
 public:
  struct Drawn {
    int page;
    CRect rect;
  };
  void printGraphPage(CDC* dc, CPrintInfo* info) override {
    CRect clip;
    dc->GetClipBox(&clip);
    graphPages.push_back(std::to_string(info->m_nCurPage) + ":" + std::to_string(clip.left) + "," +
                         std::to_string(std::max(clip.top, clip.bottom)));
    KvCanvasView::printGraphPage(dc, info);
  }
  void printReportSection1(CDC* dc, CPrintInfo* info, BOOL draw) override { blocks(dc, info, draw, 1); }
  void printReportSection2(CDC* dc, CPrintInfo* info, BOOL draw) override { blocks(dc, info, draw, 2); }
  void printReportSection3(CDC* dc, CPrintInfo* info, BOOL draw) override { blocks(dc, info, draw, 3); }

  void blocks(CDC* dc, CPrintInfo* info, BOOL draw, int section) {
    CPoint at(0, flowTop());
    for (int i = 0; i < blockCount[section - 1]; ++i) {
      CString block;
      block.Format("Section %d block %d\nsecond line\nthird line", section, i);
      CRect rect;
      drawTextBlock(dc, block, at.x, at.y, rect, FALSE);
      keepTogether(at, rect);
      drawTextBlock(dc, block, at.x, at.y, rect, draw);
      if (draw) drawn.push_back({static_cast<int>(info->m_nCurPage), rect});
      advancePage(rect);
      at = CPoint(0, rect.bottom);
    }
  }
  int blockCount[3] = {0, 0, 0};
  std::vector<std::string> graphPages;
  std::vector<Drawn> drawn;
};

// A printer DC that keeps each text drawn, where and how.
class RecordingDC : public CDC {
 public:
  using CDC::DrawText;
  int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) override {
    if (!(format & DT_CALCRECT))
      texts.emplace_back(std::string(text, count < 0 ? std::strlen(text) : count), CRect(*rect), format);
    return CDC::DrawText(text, count, rect, format);
  }
  std::vector<std::tuple<std::string, CRect, UINT>> texts;
};

size_t pdfPages(const std::string& pdf) {
  size_t pages = 0;
  for (size_t at = pdf.find("/Type /Page "); at != std::string::npos; at = pdf.find("/Type /Page ", at + 1)) ++pages;
  return pages;
}

std::vector<std::string> pdfFiles(const std::string& dir) {
  std::vector<std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".pdf") files.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

class CanvasPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    KvCanvasState::get().statusMode = FALSE;
    doc_ = new GraphDoc;
    view_ = new PrintingCanvas;
    ASSERT_TRUE(showCanvas(frame_, doc_, view_, "canvas"));
  }
  void TearDown() override {
    closeCanvas(frame_, doc_);
    desktop_.reset();
  }
  // A workflow with a user step at (x, -y): the nodes' extent reaches past
  // it by the node's size.
  void open(const char* subject, int x, int y) {
    CString name = "Review", org = "Olga", address = "olga@x";
    KvRuntimeRoot* root =
        KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW);
    root->getOrgStepData()->setName("Start");
    root->getOrgStepData()->setPosition(30, -30);
    root->getOrgStepData()->getProperties().setSubject(subject);
    root->newUserStepData("Far", KvStepData::ORDINARY_STEP)->setPosition(x, -y);
    doc_->setRoot(root);
    doc_->createNodeWindows(view_);
    doc_->createRouteObjects(view_);
    doc_->setExtent(0, 0);
    doc_->SetPathName("C:\\flows\\Review flow.wfl", FALSE);
    view_->OnUpdate(nullptr, 0, nullptr);
  }
  std::string printDir() const { return desktop_->driveC() + "/PRINTS"; }

  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  CWnd frame_;
  GraphDoc* doc_ = nullptr;
  PrintingCanvas* view_ = nullptr;
};

TEST_F(CanvasPrintTest, PageSizeIsThePrintablePageLessTheMargins) {
  // Letter at 300 pixels an inch: 850 x 1100 less 100 across and 150 down.
  ASSERT_TRUE(view_->computePageSize());
  EXPECT_EQ(view_->getPageSize(), CSize(750, 950));
}

TEST_F(CanvasPrintTest, PageCountOfTheGraphAndTheSectionsSwitchedOn) {
  struct Case {
    const char* name;
    int x, y;            // the far step
    BOOL sections[4];    // graph, 1, 2, 3
    int blocks[3];
    int graphPages, first1, first2, first3, total;
  } cases[] = {
      // 1.5 page heights tall, one page wide: two graph pages, the report
      // from page 3.
      {"graph one page wide, 1.5 high", 100, 1400, {TRUE, TRUE, TRUE, TRUE}, {1, 1, 1}, 2, 3, 4, 5, 5},
      {"graph alone", 900, 1400, {TRUE, FALSE, FALSE, FALSE}, {5, 5, 5}, 4, 5, 5, 5, 4},
      // 70 blocks of three lines take four pages.
      {"sections alone", 100, 100, {FALSE, TRUE, TRUE, TRUE}, {1, 70, 1}, 0, 1, 2, 6, 6},
      {"a section off takes no page", 100, 100, {TRUE, TRUE, FALSE, TRUE}, {1, 40, 1}, 1, 2, 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("Budget", c.x, c.y);
    for (int s = 0; s < 4; ++s) view_->setSection(static_cast<KvCanvasView::Section>(s), c.sections[s]);
    std::copy(std::begin(c.blocks), std::end(c.blocks), view_->blockCount);
    std::vector<std::string> before = pdfFiles(printDir());
    view_->printWithoutDialog();
    EXPECT_EQ(view_->getGraphPageCount(), c.graphPages);
    EXPECT_EQ(view_->getSectionFirst(1), c.first1);
    EXPECT_EQ(view_->getSectionFirst(2), c.first2);
    EXPECT_EQ(view_->getSectionFirst(3), c.first3);
    EXPECT_EQ(view_->getTotalPages(), c.total);
    std::vector<std::string> files = pdfFiles(printDir());
    ASSERT_EQ(files.size(), before.size() + 1);  // one PDF for each print
    std::string made;
    for (const std::string& f : files)
      if (std::find(before.begin(), before.end(), f) == before.end()) made = f;
    EXPECT_EQ(pdfPages(vlm::test::readFile(made)), static_cast<size_t>(c.total));
    doc_->deleteGraph();
  }
}

TEST_F(CanvasPrintTest, GraphPagesRunDownTheColumnsThenAcross) {
  open("Budget", 900, 1400);  // two pages wide, two high
  for (int s = 1; s < 4; ++s) view_->setSection(static_cast<KvCanvasView::Section>(s), FALSE);
  view_->printWithoutDialog();
  ASSERT_EQ(view_->getGraphGrid(), CSize(2, 2));
  // Each page shows the graph from the logical point of its column and row.
  EXPECT_EQ(view_->graphPages, (std::vector<std::string>{"1:0,0", "2:0,-950", "3:750,0", "4:750,-950"}));
}

TEST_F(CanvasPrintTest, EveryPageHasTheSubjectAboveAndFileTimeAndNumberBelow) {
  open("Quarterly budget", 100, 100);
  view_->blockCount[1] = 70;
  view_->printWithoutDialog();
  int total = view_->getTotalPages();
  ASSERT_GE(total, 3);
  // The pages again onto a printer that records its texts.
  RecordingDC dc;
  ASSERT_TRUE(dc.Attach(CreateDCA("PDF", "PDF Printer", (printDir() + "/").c_str(), nullptr)));
  dc.m_bPrinting = TRUE;
  CPrintInfo info;
  info.m_nFromPage = 1;
  info.m_nToPage = total;
  CString when;
  cTimeToCString(view_->getPrintTime(), when);
  for (int p = 1; p <= total; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    info.m_nCurPage = p;
    view_->OnPrepareDC(&dc, &info);
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
    CRect page = info.m_rectDraw;
    dc.texts.clear();
    view_->OnPrint(&dc, &info);
    // The single lines above and below the body, with their alignment.
    std::vector<std::string> header, footer;
    for (const auto& [t, r, f] : dc.texts) {
      if (!(f & DT_SINGLELINE)) continue;
      if (r.bottom >= page.top - 75 && r.top <= page.top) header.push_back(t + "@" + std::to_string(f));
      if (r.top <= page.bottom + 75 && r.bottom >= page.bottom) footer.push_back(t + "@" + std::to_string(f));
    }
    EXPECT_EQ(header, (std::vector<std::string>{"Quarterly budget@" + std::to_string(DT_CENTER | DT_VCENTER | DT_SINGLELINE)}));
    EXPECT_EQ(footer, (std::vector<std::string>{"Review flow.wfl@" + std::to_string(DT_LEFT | DT_VCENTER | DT_SINGLELINE),
                                                std::string(when) + "@" + std::to_string(DT_RIGHT | DT_VCENTER | DT_SINGLELINE),
                                                std::to_string(p) + "@" + std::to_string(DT_CENTER | DT_VCENTER | DT_SINGLELINE)}));
  }
}

TEST_F(CanvasPrintTest, ReportBlocksAreNeverSplitAcrossPages) {
  open("Budget", 100, 100);
  view_->blockCount[0] = 30;
  view_->blockCount[1] = 45;
  view_->blockCount[2] = 12;
  view_->printWithoutDialog();
  int h = view_->getPageSize().cy;
  ASSERT_GT(view_->getTotalPages(), 3);
  // Every block lies wholly on its page's band or wholly off it, and every
  // block of the sections was drawn on exactly one page.
  int onPage = 0;
  for (const auto& d : view_->drawn) {
    bool inside = d.rect.top <= 0 && d.rect.bottom >= -h;
    bool outside = d.rect.bottom >= 0 || d.rect.top <= -h;
    EXPECT_TRUE(inside || outside) << "page " << d.page << " " << text(d.rect);
    if (inside) ++onPage;
  }
  EXPECT_EQ(onPage, 30 + 45 + 12);
}

}  // namespace
