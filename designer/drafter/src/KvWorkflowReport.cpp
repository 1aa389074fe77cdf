/*
 * Prints three independent sections of a workflow as a flow of blocks running down the page. Each
 * section starts at the view's flow top, and each helper turns its indent into an x position, lets
 * the canvas view draw or measure at m_at.y, and moves m_at.y to the bottom of what was laid out.
 * The draw flag is handed down to the view's drawing calls, while the position advances either
 * way, so a run without drawing walks through the same blocks. The model is read through the
 * view's document, and a section without a document or root prints nothing.
 */
#include "KvWorkflowReport.h"

#include <memory>

#include "afx/afxgdi.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvServerDoc.h"
#include "canvas/KvUIWflStep.h"
#include "xebase/foundation/KvMapObjToObj.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserProperties.h"
#include "xebase/model/KvUserStepData.h"

namespace {

enum : UINT {
  IDS_WORKFLOW_SUBJECT = 11779,
  IDS_WORKFLOW_TEXT = 11780,
  IDS_MONITORING = 11781,
  IDS_ATTACHMENTS = 11782,
  IDS_STEP_SUBJECT = 11784,
  IDS_STEP_PARTICIPANTS = 11785,
  IDS_STEP_MAY = 11786,
  IDS_MAY_DELEGATE = 11787,
  IDS_MAY_SEE_STATUS = 11788,
  IDS_MAY_ATTACH = 11789,
  IDS_MAY_ATTACH_SUB = 11790,
  IDS_STEP_RESPONSES = 11791,
  IDS_STEP_ATTACHMENTS = 11792,
  IDS_ROUTE_TO = 11793,
  IDS_ROUTE_RESPONSES = 11794,
  IDS_DEFAULT_ACCESS = 11795,
  IDS_STATUS_PRIVATE = 11796,
  IDS_STATUS_NORMAL = 11797,
  IDS_REPORT_USERS = 11827,
  IDS_MONITORS = 11828,
  IDS_FINAL_REPORT = 11829,
  IDS_DEADLINE = 12800,
  // The kind and unit texts are reached by adding the enum value to the first id, so their ids
  // must stay consecutive and in the order of the values.
  IDS_DEADLINE_KIND = 12801,   // to 12804, by kind
  IDS_UNIT = 12805,            // to 12808, by unit
  IDS_DUE_IN = 12809,
  IDS_ALARM_BEFORE = 12810,
  IDS_DUE_AT = 12811,
  IDS_ALARM_AT = 12812,
  IDS_PRIORITY = 12813,
  IDS_DEADLINE_END = 12814,
  IDS_STEPS_HEADING = 12815,
  IDS_WORKFLOW_HEADING = 12816,
  IDS_ROUTES_HEADING = 12817,
};

constexpr UINT ICON_USER = 11020;
constexpr UINT ICON_PERSONAL_ROLE = 11006;
constexpr UINT ICON_SYSTEM_ROLE = 11009;
constexpr UINT ICON_SHARED_ROLE = 11013;

CString load(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// The amount of a span in its unit (minutes, hours, days, weeks).
LONG amountIn(const CTimeSpan& span, LONG unit) {
  // Whole units only, the remainder is dropped: 36 hours in days (unit 2) is 2160 / 1440 = 1. A
  // unit outside 0 to 3 counts as minutes.
  static const LONG minutes[] = {1, 60, 24 * 60, 7 * 24 * 60};
  return span.GetTotalMinutes() / minutes[unit >= 0 && unit <= 3 ? unit : 0];
}

}  // namespace

KvWorkflowReport::KvWorkflowReport(KvCanvasView& view) : m_view(view) {}

// Only m_at.y moves, because each block works out its own x from its indent. The multiline,
// attachments and agent helpers do not come through here; they take the bottom straight from the
// view's drawing call.
void KvWorkflowReport::next(CRect& rect) {
  m_view.advancePage(rect);
  m_at.y = rect.bottom;
}

// Lays the block out twice. The first call only measures, so that keepTogether can judge the whole
// rectangle and move the point if the block has to go elsewhere; the second works at the final y
// and yields the rectangle the flow continues from. Both calls need the same text and x, or the
// measured size would not be the drawn one.
void KvWorkflowReport::text(CDC* dc, const CString& text, int indent, BOOL draw) {
  int x = indent * KvCanvasView::INDENT;
  CRect rect;
  m_view.drawTextBlock(dc, text, x, m_at.y, rect, FALSE);
  CPoint at(x, m_at.y);
  m_view.keepTogether(at, rect);
  m_view.drawTextBlock(dc, text, x, at.y, rect, draw);
  next(rect);
}

void KvWorkflowReport::stringId(CDC* dc, UINT id, int indent, BOOL draw) { text(dc, load(id), indent, draw); }

// There is no keepTogether here, since a long text may be split between pages; the view returns
// where its last line ended.
void KvWorkflowReport::multiline(CDC* dc, const CString& value, int indent, BOOL draw) {
  CRect rect;
  m_view.drawMultiline(dc, value, indent * KvCanvasView::INDENT, m_at.y, rect, draw);
  m_at.y = rect.bottom;
}

void KvWorkflowReport::emptyLine(CDC* dc, BOOL draw) { text(dc, " ", 0, draw); }

// Finds the canvas node by the identity of its step data, not by name. The node list can hold
// other kinds of object, so the class is tested before the cast. Null means that the step has no
// node, and stepHeading then prints the bare name. The search runs through the list anew for each
// heading.
KvUIWflStep* KvWorkflowReport::nodeOf(KvStepData* step) {
  KvServerDoc* doc = m_view.getDocument();
  for (int i = 0; doc && i < doc->getNodes().GetSize(); ++i) {
    CObject* object = doc->getNodes().GetAt(i);
    if (object->IsKindOf(RUNTIME_CLASS(KvUIWflStep)) && static_cast<KvUIWflStep*>(object)->getStepData() == step)
      return static_cast<KvUIWflStep*>(object);
  }
  return nullptr;
}

void KvWorkflowReport::stepHeading(CDC* dc, KvStepData* step, int indent, BOOL draw) {
  KvUIWflStep* node = nodeOf(step);
  if (!node) {
    text(dc, step->getName(), indent, draw);
    return;
  }
  // The picture and its name are one block.
  int x = indent * KvCanvasView::INDENT;
  CRect rect = node->printAt(dc, x, m_at.y, FALSE);
  CPoint at(x, m_at.y);
  // As in text(), the picture is measured first and printed only after the view has settled its
  // place.
  m_view.keepTogether(at, rect);
  rect = node->printAt(dc, x, at.y, draw);
  next(rect);
}

void KvWorkflowReport::participants(CDC* dc, CObArray& users, int indent, BOOL draw) {
  // Users first, then the roles.
  for (int pass = 0; pass < 2; ++pass) {
    for (INT_PTR i = 0; i < users.GetSize(); ++i) {
      auto* user = static_cast<KvUserProperties*>(users[i]);
      // The first pass skips roles and the second skips users, with the list's order kept inside
      // each group: role A, user B, role C prints as B, A, C. The comparison relies on isRoleProp
      // answering exactly 0 or 1.
      if (user->isRoleProp() != (pass == 1)) continue;
      UINT icon = ICON_USER;
      CString name = user->getAuthoredName();
      if (user->isRoleProp()) {
        // The system icon is what remains for a role that is neither personal nor shared; personal
        // is tested first and wins.
        icon = user->isPersonalRole() ? ICON_PERSONAL_ROLE : user->isSharedRole() ? ICON_SHARED_ROLE : ICON_SYSTEM_ROLE;
        name = user->getRoleName();
      }
      CRect rect;
      m_view.drawIconLine(dc, icon, name, CPoint(indent * KvCanvasView::INDENT, m_at.y), rect, draw);
      next(rect);
    }
  }
}

// The list comes from the originator's snapshot whichever step is being printed; only the security
// argument differs, so each step shows the same attachments with its own access. Without a
// snapshot nothing is printed and the position stays.
void KvWorkflowReport::attachments(CDC* dc, KvAttachSecurityMgr& security, int indent, BOOL draw) {
  KvServerDoc* doc = m_view.getDocument();
  KvOrgStepData* origin = doc && doc->getRoot() ? doc->getRoot()->getOrgStepData() : nullptr;
  KvSnapShot* snapshot = origin ? origin->getSnapShot() : nullptr;
  if (!snapshot) return;
  CRect rect;
  m_view.drawAttachments(dc, snapshot->getAttachments(), &security, indent * KvCanvasView::INDENT, m_at.y, rect, draw);
  m_at.y = rect.bottom;
}

// The description belongs to this method and is freed on return.
void KvWorkflowReport::agent(CDC* dc, KvStepData* step, int indent, BOOL draw) {
  // The step's agent as its definition describes it; an empty description
  // when the step has none.
  std::unique_ptr<KvAgentInfo> described(step->getAgentInfo(FALSE));
  CRect rect;
  m_view.drawAgent(dc, described.get(), CPoint(indent * KvCanvasView::INDENT, m_at.y), rect, draw);
  m_at.y = rect.bottom;
}

// Stands in for the instructions of a step that has none; empty when there is no originator to
// ask.
CString KvWorkflowReport::workflowSubject() {
  KvServerDoc* doc = m_view.getDocument();
  if (!doc || !doc->getRoot() || !doc->getRoot()->getOrgStepData()) return CString();
  return doc->getRoot()->getOrgStepData()->getProperties().getSubject();
}

void KvWorkflowReport::printWorkflow(CDC* dc, BOOL draw) {
  KvServerDoc* doc = m_view.getDocument();
  if (!doc || !doc->getRoot()) return;
  KvOrgStepData* origin = doc->getRoot()->getOrgStepData();
  KvOrgStepProperties& properties = origin->getProperties();
  m_at = CPoint(0, m_view.flowTop());
  stringId(dc, IDS_WORKFLOW_HEADING, 0, draw);
  emptyLine(dc, draw);
  stepHeading(dc, origin, 0, draw);
  text(dc, load(IDS_WORKFLOW_SUBJECT) + properties.getSubject(), 0, draw);
  stringId(dc, IDS_WORKFLOW_TEXT, 1, draw);
  if (!properties.getGeneralText().IsEmpty()) multiline(dc, properties.getGeneralText(), 2, draw);
  stringId(dc, IDS_MONITORING, 1, draw);
  stringId(dc, properties.getStatusClassFlag() != 0 ? IDS_STATUS_NORMAL : IDS_STATUS_PRIVATE, 2, draw);
  stringId(dc, IDS_MONITORS, 2, draw);
  participants(dc, properties.getMonitors(), 2, draw);
  stringId(dc, IDS_FINAL_REPORT, 1, draw);
  stringId(dc, IDS_REPORT_USERS, 2, draw);
  participants(dc, properties.getReportUsers(), 2, draw);
  stringId(dc, IDS_ATTACHMENTS, 1, draw);
  attachments(dc, origin->getAttachSecurity(), 2, draw);
  stringId(dc, IDS_DEFAULT_ACCESS, 2, draw);
  CRect rect;
  CPoint at(2 * KvCanvasView::INDENT, m_at.y);
  m_view.drawSecurityOption(dc, &properties.getDefaultAccess(), at, rect, draw);
  // The view draws this option directly, so the flow has to be moved on by hand.
  next(rect);
}

// The cast is unchecked, so only user steps may be passed, as printSteps does. A kind that is
// neither relative nor absolute prints its name alone between the heading and the closing text.
void KvWorkflowReport::deadline(CDC* dc, KvStepData* step, int indent, BOOL draw) {
  KvDeadline& due = static_cast<KvUserStepData*>(step)->getProperties().getDeadline();
  stringId(dc, IDS_DEADLINE, indent, draw);
  stringId(dc, IDS_DEADLINE_KIND + static_cast<UINT>(due.getKind()), indent + 1, draw);
  CString line;
  if (due.getKind() == KvDeadline::RELATIVE_DEADLINE) {
    // Amount and unit text come from the same unit value: a due span of 2880 minutes with unit 2
    // prints 2880 / 1440 = 2, followed by text 12805 + 2 = 12807. The casts are there because
    // Format takes its arguments untyped.
    line.Format("%s %ld %s", static_cast<const char*>(load(IDS_DUE_IN)), static_cast<long>(amountIn(due.getDueSpan(), due.getDueSpanUnit())),
                static_cast<const char*>(load(IDS_UNIT + static_cast<UINT>(due.getDueSpanUnit()))));
    text(dc, line, indent + 1, draw);
    line.Format("%s %ld %s", static_cast<const char*>(load(IDS_ALARM_BEFORE)),
                static_cast<long>(amountIn(due.getAlarmSpan(), due.getAlarmSpanUnit())),
                static_cast<const char*>(load(IDS_UNIT + static_cast<UINT>(due.getAlarmSpanUnit()))));
    text(dc, line, indent + 1, draw);
  } else if (due.getKind() == KvDeadline::ABSOLUTE_DEADLINE) {
    CString when;
    cTimeToCString(due.getDueTime(), when);
    text(dc, load(IDS_DUE_AT) + when, indent + 1, draw);
    cTimeToCString(due.getAlarmTime(), when);
    text(dc, load(IDS_ALARM_AT) + when, indent + 1, draw);
  }
  stringId(dc, IDS_DEADLINE_END, indent, draw);
}

void KvWorkflowReport::printSteps(CDC* dc, BOOL draw) {
  KvServerDoc* doc = m_view.getDocument();
  if (!doc || !doc->getRoot()) return;
  m_at = CPoint(0, m_view.flowTop());
  stringId(dc, IDS_STEPS_HEADING, 0, draw);
  KvObjArray steps, sorted;
  doc->getRoot()->getAllUserStepData(steps);
  KvCanvasView::sortByName(steps, sorted);
  for (INT_PTR i = 0; i < sorted.GetSize(); ++i) {
    auto* step = static_cast<KvUserStepData*>(sorted[i]);
    KvUserStepProperties& properties = step->getProperties();
    emptyLine(dc, draw);
    stepHeading(dc, step, 0, draw);
    stringId(dc, IDS_STEP_SUBJECT, 1, draw);
    multiline(dc, properties.getInstructions().IsEmpty() ? workflowSubject() : properties.getInstructions(), 2, draw);
    stringId(dc, IDS_STEP_PARTICIPANTS, 1, draw);
    participants(dc, properties.getUsers(), 2, draw);
    stringId(dc, IDS_STEP_MAY, 1, draw);
    const std::pair<UINT, BOOL> permissions[] = {{IDS_MAY_DELEGATE, properties.canDelegate()},
                                                 {IDS_MAY_SEE_STATUS, properties.canSeeStatus()},
                                                 {IDS_MAY_ATTACH, properties.canAttach()},
                                                 {IDS_MAY_ATTACH_SUB, properties.canAttachSub()}};
    // The table's order is the printed order, and a permission that is off still gets its line,
    // with the box unchecked.
    for (const auto& [id, on] : permissions) {
      CRect rect;
      m_view.drawStringIdCheckBox(dc, id, on, CPoint(2 * KvCanvasView::INDENT, m_at.y), rect, draw);
      next(rect);
    }
    stringId(dc, IDS_STEP_RESPONSES, 1, draw);
    for (INT_PTR r = 0; r < properties.getResponses().GetSize(); ++r)
      text(dc, properties.getResponses()[r], 2, draw);
    deadline(dc, step, 1, draw);
    agent(dc, step, 1, draw);
    stringId(dc, IDS_STEP_ATTACHMENTS, 1, draw);
    attachments(dc, step->getAttachSecurity(), 2, draw);
  }
  sorted.RemoveAll();
}

// Prints one block per route, so a step with three routes has its heading printed three times and
// a step without routes does not appear.
void KvWorkflowReport::printRoutes(CDC* dc, BOOL draw) {
  KvServerDoc* doc = m_view.getDocument();
  if (!doc || !doc->getRoot()) return;
  m_at = CPoint(0, m_view.flowTop());
  stringId(dc, IDS_ROUTES_HEADING, 0, draw);
  KvObjArray steps, sorted;
  doc->getRoot()->getAllUserStepData(steps);
  KvCanvasView::sortByName(steps, sorted);
  for (INT_PTR i = 0; i < sorted.GetSize(); ++i) {
    auto* step = static_cast<KvStepData*>(sorted[i]);
    CObArray routes, byTarget;
    const KvMapObjToObj& nextRoutes = step->nextRoutes();
    for (int n = 0; n < nextRoutes.getCount(); ++n) routes.Add(nextRoutes.getEntry(n)->getValue());
    // The map's entries come in its own order, so they are sorted to list a step's routes by
    // target.
    KvCanvasView::sortRoutesByTarget(routes, byTarget);
    for (INT_PTR r = 0; r < byTarget.GetSize(); ++r) {
      auto* route = static_cast<KvTwayRouteData*>(byTarget[r]);
      emptyLine(dc, draw);
      stepHeading(dc, step, 0, draw);
      stringId(dc, IDS_ROUTE_TO, 1, draw);
      // A route without a next step keeps its "to" line, with nothing below it.
      if (route->nextStep()) stepHeading(dc, route->nextStep(), 1, draw);
      stringId(dc, IDS_ROUTE_RESPONSES, 1, draw);
      for (INT_PTR k = 0; k < route->getResponses().GetSize(); ++k) text(dc, route->getResponses()[k], 2, draw);
    }
  }
  sorted.RemoveAll();
}
