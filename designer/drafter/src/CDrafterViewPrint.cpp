// CDrafterView's printing: the canvas prints the graph and lays the pages
// out; the report's three sections are the designer's.
#include "CDrafterView.h"
#include "KvWorkflowReport.h"

void CDrafterView::printReportSection1(CDC* dc, CPrintInfo*, BOOL draw) { KvWorkflowReport(*this).printWorkflow(dc, draw); }

void CDrafterView::printReportSection2(CDC* dc, CPrintInfo*, BOOL draw) { KvWorkflowReport(*this).printSteps(dc, draw); }

void CDrafterView::printReportSection3(CDC* dc, CPrintInfo*, BOOL draw) { KvWorkflowReport(*this).printRoutes(dc, draw); }

void CDrafterView::OnPrintAll() { printWithoutDialog(); }
