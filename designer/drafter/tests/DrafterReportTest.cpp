// The printed workflow report in process, with the designer's texts: the
// three sections after the graph, the steps by name and the routes by
// their targets' names, each item whole on one page, and the page count of
// the PDF printed without the dialog. What the pages show is looked at as
// a PDF viewer draws them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DrafterTestDesktop.h"
#include "KvWorkflowReport.h"
#include "canvas/KvCanvasState.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvUIWflNode.h"
#include "gdi/devicetarget.h"
// The canvas tests' graph document (needs the view declared first).
#include "GraphDoc.h"
#include "support/xelanguage.h"
#include "testsupport/tempdesktop.h"
#include "xebase/attachments/KvURLRecord.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xeglobal/KvRegData.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"

namespace {

// The canvas printing the designer's report sections.
class ReportView : public KvCanvasView {
 public:
  void printReportSection1(CDC* dc, CPrintInfo*, BOOL draw) override { KvWorkflowReport(*this).printWorkflow(dc, draw); }
  void printReportSection2(CDC* dc, CPrintInfo*, BOOL draw) override { KvWorkflowReport(*this).printSteps(dc, draw); }
  void printReportSection3(CDC* dc, CPrintInfo*, BOOL draw) override { KvWorkflowReport(*this).printRoutes(dc, draw); }
};

// A printer DC that keeps each text drawn and where.
class RecordingDC : public CDC {
 public:
  using CDC::DrawText;
  int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) override {
    if (!(format & DT_CALCRECT)) texts.emplace_back(std::string(text, count < 0 ? std::strlen(text) : count), CRect(*rect));
    return CDC::DrawText(text, count, rect, format);
  }
  std::vector<std::pair<std::string, CRect>> texts;
};

class DrafterReportTest : public DrafterTestDesktop {
 protected:
  void SetUp() override {
    DrafterTestDesktop::SetUp();
    texts_ = loadProgramLanguage("DF");
    ASSERT_NE(texts_, nullptr);
    AfxSetResourceHandle(texts_);
    KvCanvasState::get().statusMode = FALSE;
    doc_ = new GraphDoc;
    view_ = new ReportView;
    ASSERT_TRUE(showCanvas(frame_, doc_, view_, "report"));
  }
  void TearDown() override {
    closeCanvas(frame_, doc_);
    AfxSetResourceHandle(nullptr);
    if (texts_) FreeLibrary(texts_);
    DrafterTestDesktop::TearDown();
  }
  // Steps named in reverse order, each with a participant, a role and two
  // responses, each routed to the next; the origin routed to the last.
  void open(int steps) {
    CString name = "Review", org = "Olga", address = "olga@x";
    KvRuntimeRoot* root =
        KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW);
    root->getOrgStepData()->setName("Start");
    root->getOrgStepData()->setPosition(30, -30);
    root->getOrgStepData()->getProperties().setSubject("Quarterly budget");
    root->getOrgStepData()->getProperties().setGeneralText("Please look\r\n\r\nat the figures");
    std::vector<KvUserStepData*> made;
    for (int i = steps; i >= 1; --i) {
      char stepName[16];
      std::snprintf(stepName, sizeof stepName, "Step %03d", i);
      KvUserStepData* step = root->newUserStepData(stepName, KvStepData::ORDINARY_STEP);
      step->setPosition(200 + (i % 5) * 150, -30 - (i / 5) * 150);
      step->getProperties().getUsers().Add(new KvUserProperties("Ann", "ann@x", KvUserProperties::USER_PROP));
      step->getProperties().getUsers().Add(new KvUserProperties("Clerks", KvUserProperties::SHARED_ROLE_PROP));
      step->getProperties().getResponses().Add("yes");
      step->getProperties().getResponses().Add("no");
      made.push_back(step);
    }
    root->newKvTwayRouteData("", root->getOrgStepData(), made.front());
    for (size_t i = 0; i + 1 < made.size(); ++i) root->newKvTwayRouteData("", made[i], made[i + 1])->getResponses().Add("go on");
    doc_->setRoot(root);
    doc_->createNodeWindows(view_);
    doc_->createRouteObjects(view_);
    doc_->setExtent(0, 0);
    doc_->SetPathName("C:\\flows\\Budget.wf", FALSE);
    view_->OnUpdate(nullptr, 0, nullptr);
  }
  std::vector<std::string> pdfFiles() {
    std::vector<std::string> files;
    std::string dir = desktop_->driveC() + "/PRINTS";
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".pdf") files.push_back(dir + "/" + name);
      }
      closedir(d);
    }
    return files;
  }
  // Everything the report sections show, in order, over all their pages.
  std::vector<std::string> reportFlow() {
    view_->printWithoutDialog();
    int graph = view_->getGraphPageCount(), total = view_->getTotalPages();
    auto pages = bodies(total);
    std::vector<std::string> flow;
    for (int p = graph + 1; p <= total; ++p)
      for (const auto& [t, r] : pages[p - 1]) flow.push_back(t);
    return flow;
  }
  // The texts each page shows in its body, page by page, in drawing order.
  std::vector<std::vector<std::pair<std::string, CRect>>> bodies(int total) {
    RecordingDC dc;
    EXPECT_TRUE(dc.Attach(CreateDCA("PDF", "PDF Printer", (dir_ + "/").c_str(), nullptr)));
    dc.m_bPrinting = TRUE;
    CPrintInfo info;
    info.m_nFromPage = 1;
    info.m_nToPage = total;
    std::vector<std::vector<std::pair<std::string, CRect>>> pages;
    for (int p = 1; p <= total; ++p) {
      info.m_nCurPage = p;
      view_->OnPrepareDC(&dc, &info);
      info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
      dc.DPtoLP(&info.m_rectDraw);
      dc.texts.clear();
      view_->OnPrint(&dc, &info);
      int h = view_->getPageSize().cy;
      std::vector<std::pair<std::string, CRect>> shown;
      for (const auto& [t, r] : dc.texts)
        if (r.top <= 0 && r.top > -h) shown.emplace_back(t, r);
      pages.push_back(shown);
    }
    return pages;
  }

  // Page p of the printed PDF as a viewer shows it at the printer's 300
  // dots an inch: three pixels a logical unit. Null without the viewer.
  std::shared_ptr<vlm::gdi::Image> shownPage(const std::string& pdf, int page) {
    std::string out = dir_ + "/shown", p = std::to_string(page);
    auto run = vlm::test::runProgram({"/usr/bin/pdftoppm", "-png", "-r", "300", "-f", p, "-l", p, "-singlefile", pdf, out},
                                     std::chrono::seconds(60));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return vlm::gdi::Image::readPng(out + ".png");
  }
  // The share of a part of the page's body (logical units, the body's top
  // left at 0, 0, y up) that is inked, not white.
  static double inked(const vlm::gdi::Image& page, const CRect& part) {
    int left = (KvCanvasView::MARGIN_LEFT + part.left) * 3, right = (KvCanvasView::MARGIN_LEFT + part.right) * 3;
    int top = (KvCanvasView::MARGIN_TOP - part.top) * 3, bottom = (KvCanvasView::MARGIN_TOP - part.bottom) * 3;
    int ink = 0, all = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x, ++all) ink += (page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return all ? static_cast<double>(ink) / all : 0;
  }

  HINSTANCE texts_ = nullptr;
  CWnd frame_;
  GraphDoc* doc_ = nullptr;
  ReportView* view_ = nullptr;
};

TEST_F(DrafterReportTest, SectionsFollowTheGraphStepsByNameAndNoItemSplits) {
  open(40);
  size_t before = pdfFiles().size();
  view_->printWithoutDialog();
  int graph = view_->getGraphPageCount(), total = view_->getTotalPages();
  ASSERT_GE(graph, 1);
  EXPECT_EQ(view_->getSectionFirst(1), graph + 1);
  EXPECT_EQ(view_->getSectionFirst(2), view_->getSectionLast(1) + 1);
  EXPECT_EQ(view_->getSectionFirst(3), view_->getSectionLast(2) + 1);
  EXPECT_GT(view_->getSectionLast(2), view_->getSectionFirst(2));  // 40 steps take pages
  EXPECT_EQ(total, view_->getSectionLast(3));
  std::vector<std::string> files = pdfFiles();
  ASSERT_EQ(files.size(), before + 1);

  auto pages = bodies(total);
  int h = view_->getPageSize().cy;
  std::vector<std::string> flow;
  for (int p = graph + 1; p <= total; ++p) {
    for (const auto& [t, r] : pages[p - 1]) {
      EXPECT_GE(r.bottom, -h) << "page " << p << ": '" << t << "' runs past the page";
      flow.push_back(t);
    }
  }
  // The workflow section: its heading, the subject, the text line by line
  // (its empty line a blank).
  auto at = [&](const std::string& t) { return std::find(flow.begin(), flow.end(), t) - flow.begin(); };
  ASSERT_LT(at("Workflow"), static_cast<long>(flow.size()));
  EXPECT_LT(at("Workflow"), at("Subject: Quarterly budget"));
  EXPECT_EQ(at("Please look") + 2, at("at the figures"));
  // The steps by name, then the routes by their targets.
  ASSERT_LT(at("Steps"), at("Routes"));
  std::vector<std::string> stepNames;
  for (long i = at("Steps"); i < at("Routes"); ++i)
    if (flow[i].rfind("Step ", 0) == 0) stepNames.push_back(flow[i]);
  ASSERT_EQ(stepNames.size(), 40u);
  EXPECT_TRUE(std::is_sorted(stepNames.begin(), stepNames.end()));
  EXPECT_EQ(stepNames.front(), "Step 001");
  // Each route: its source, "routes to", its target, its responses.
  long routes = at("Routes");
  std::vector<std::string> firstRoute(flow.begin() + routes + 1, flow.begin() + routes + 8);
  EXPECT_EQ(firstRoute, (std::vector<std::string>{" ", "Step 002", "routes to", "Step 001", "on the responses:", "go on", " "}));
}

// The workflow's attachments with the access each step gives to them, and
// each step's agent and own subject.
TEST_F(DrafterReportTest, AttachmentsWithTheirAccessAndTheStepsAgents) {
  open(2);
  KvRoot* root = doc_->getRoot();
  KvOrgStepData* origin = root->getOrgStepData();
  const char* urls[] = {"HTTP://Example.ORG/Plan", "http://example.org/memo"};
  for (int i = 0; i < 2; ++i) {
    auto* record = new KvURLRecord(urls[i], "");
    record->setKey("A", i + 1);
    origin->getSnapShot()->getAttachments().Add(record);
  }
  // The originator's own access to the first; step 1 may view the first,
  // step 2 may do everything to the second.
  origin->getAttachSecurity().addEntry("A1", new KvSecurityOption);
  KvObjArray steps;
  root->getAllUserStepData(steps);
  KvUserStepData* step1 = nullptr;
  for (int i = 0; i < steps.GetSize(); ++i) {
    auto* step = static_cast<KvUserStepData*>(steps[i]);
    auto* option = new KvSecurityOption;
    if (step->getName() == "Step 001") {
      step1 = step;
      option->setEdit(FALSE);
      step->getAttachSecurity().addEntry("A1", option);
    } else {
      option->setRemove(TRUE);
      step->getAttachSecurity().addEntry("A2", option);
    }
  }
  steps.RemoveAll();
  ASSERT_NE(step1, nullptr);
  step1->getProperties().setInstructions("Sort the invoices");
  // Step 1's agent, described in the remote agent directory; it has no
  // picture of its own.
  std::filesystem::create_directories(dir_ + "/agents");
  KvRegData().setRegItem(KvAgentItem::REMOTE_KEY, (vlm::windowsPath(dir_ + "/agents") + "\\").c_str());
  KvAgentInfo sorter;
  sorter.setFileName("SORT.AGT");
  sorter.setLabel("Invoice sorter");
  KvDbFile::saveObject(&sorter, vlm::windowsPath(dir_ + "/agents/SORT.AGT").c_str());
  step1->setAgentInfo(&sorter);

  std::vector<std::string> flow = reportFlow();
  auto from = [&](const std::string& t, long start) {
    return std::find(flow.begin() + start, flow.end(), t) - flow.begin();
  };
  auto run = [&](long start, size_t n) { return std::vector<std::string>(flow.begin() + start, flow.begin() + start + n); };
  using Lines = std::vector<std::string>;
  // The workflow: both attachments in lower case, the first with the
  // originator's access; then the access new attachments get.
  long attachments = from("Attachments:", 0);
  ASSERT_LT(attachments, static_cast<long>(flow.size()));
  EXPECT_EQ(run(attachments, 10), (Lines{"Attachments:", " http://example.org/plan", " View", " Edit", " Delete",
                                         " http://example.org/memo", "Access to new attachments:", " View", " Edit",
                                         " Delete"}));
  // Step 1: its own subject, its agent, and its access to the first
  // attachment only.
  long step = from("Step 001", from("Steps", 0));
  ASSERT_LT(step, static_cast<long>(flow.size()));
  EXPECT_EQ(run(step + 1, 2), (Lines{"Subject:", "Sort the invoices"}));
  long agent = from("Agent:", step);
  EXPECT_EQ(run(agent, 8), (Lines{"Agent:", " Invoice sorter", "Attachments and access:", " http://example.org/plan",
                                  " View", " Edit", " Delete", " http://example.org/memo"}));
  // Step 2: the workflow's subject, no agent, access to the second only.
  step = from("Step 002", agent);
  ASSERT_LT(step, static_cast<long>(flow.size()));
  EXPECT_EQ(run(step + 1, 2), (Lines{"Subject:", "Quarterly budget"}));
  agent = from("Agent:", step);
  EXPECT_EQ(run(agent, 8), (Lines{"Agent:", "Attachments and access:", " http://example.org/plan",
                                  " http://example.org/memo", " View", " Edit", " Delete", "Routes"}));
}

// Each participant line shows its picture left of the name: the user's
// as the roles'.
TEST_F(DrafterReportTest, ParticipantLinesShowTheirPictures) {
  if (::access("/usr/bin/pdftoppm", X_OK) != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  open(1);
  view_->printWithoutDialog();
  std::vector<std::string> files = pdfFiles();
  ASSERT_EQ(files.size(), 1u);
  auto pages = bodies(view_->getTotalPages());
  for (const char* name : {" Ann", " Clerks"}) {
    SCOPED_TRACE(name);
    int found = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      for (const auto& [t, r] : pages[p]) {
        if (t != name) continue;
        ++found;
        auto page = shownPage(files[0], static_cast<int>(p) + 1);
        ASSERT_NE(page, nullptr);
        // The picture fills the square left of the name, as high as the line.
        CRect picture(r.left - KvCanvasView::REPORT_ICON, r.top, r.left, r.top - KvCanvasView::REPORT_ICON);
        EXPECT_GT(inked(*page, picture), 0.2) << "page " << p + 1;
      }
    }
    EXPECT_EQ(found, 1);
  }
}

// The graph's pages show every node's picture whole at its step's place,
// on the page that holds it, down the columns: nothing of its top is cut.
TEST_F(DrafterReportTest, GraphPagesShowEveryNodesPictureWholeInItsPlace) {
  if (::access("/usr/bin/pdftoppm", X_OK) != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  open(40);
  view_->printWithoutDialog();
  std::vector<std::string> files = pdfFiles();
  ASSERT_EQ(files.size(), 1u);
  const int w = view_->getPageSize().cx, h = view_->getPageSize().cy, rows = (view_->getGraphPageCount() + 1) / 2;
  ASSERT_EQ(view_->getGraphPageCount(), 4);  // two columns of two pages
  std::map<int, std::shared_ptr<vlm::gdi::Image>> shown;
  int checked = 0;
  for (int i = 0; i < doc_->getNodes().GetSize(); ++i) {
    auto* node = static_cast<KvUIWflNode*>(doc_->getNodes().GetAt(i));
    int x = node->getX(), y = node->getY();
    SCOPED_TRACE(static_cast<const char*>(node->getLabelText()));
    // The top band of its picture, well inside it, on the page that holds it.
    int column = x / w, row = -y / h;
    CRect band(x - column * w + 5, y + row * h - 2, x - column * w + 25, y + row * h - 10);
    if ((x + 45) / w != column || (-y + 45) / h != row) continue;  // split by a page break
    int page = column * rows + row + 1;
    if (!shown[page]) shown[page] = shownPage(files[0], page);
    ASSERT_NE(shown[page], nullptr);
    EXPECT_GT(inked(*shown[page], band), 0.5) << "page " << page << " at " << x << ", " << y;
    ++checked;
  }
  EXPECT_GE(checked, 35);
  EXPECT_EQ(shown.size(), 4u);
  // Each route's label on the graph shows its response.
  auto pages = bodies(view_->getTotalPages());
  int labels = 0;
  for (int p = 0; p < 4; ++p)
    for (const auto& [t, r] : pages[p]) {
      if (t.rfind("Step ", 0) == 0 || t == "Start" || t == "Quarterly budget") continue;
      EXPECT_EQ(t, "go on") << "page " << p + 1;
      labels += t == "go on";
    }
  EXPECT_GE(labels, 39);
}

}  // namespace
