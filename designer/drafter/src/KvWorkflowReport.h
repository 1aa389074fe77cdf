// The printed report of a workflow, in three sections that the designer's
// view prints after the graph: the workflow (subject, texts, monitors,
// report users, the attachments with their access options, default
// attachment access), every user step by name (its subject, participants,
// permissions, responses, deadline, agent and the access it gives to each
// attachment), and every
// step's routes by the name of their targets. Each item is one block of
// the section's flow, laid out with the canvas's services and kept whole
// on a page; a long text continues line by line.
#pragma once

#include "afx/afx.h"

class CDC;
class KvAttachSecurityMgr;
class KvCanvasView;
class KvServerDoc;
class KvStepData;
class KvUIWflStep;
class KvTwayRouteData;

class KvWorkflowReport {
 public:
  explicit KvWorkflowReport(KvCanvasView& view);

  void printWorkflow(CDC* dc, BOOL draw);
  void printSteps(CDC* dc, BOOL draw);
  void printRoutes(CDC* dc, BOOL draw);

 private:
  // One block at the current position: text at an indent (0, 1 or 2).
  void text(CDC* dc, const CString& text, int indent, BOOL draw);
  void stringId(CDC* dc, UINT id, int indent, BOOL draw);
  void multiline(CDC* dc, const CString& text, int indent, BOOL draw);
  void emptyLine(CDC* dc, BOOL draw);
  // A step's picture with its name, kept together.
  void stepHeading(CDC* dc, KvStepData* step, int indent, BOOL draw);
  void participants(CDC* dc, CObArray& users, int indent, BOOL draw);
  void deadline(CDC* dc, KvStepData* step, int indent, BOOL draw);
  void agent(CDC* dc, KvStepData* step, int indent, BOOL draw);
  // The workflow's attachments (the originator's) with the options the map
  // holds for them.
  void attachments(CDC* dc, KvAttachSecurityMgr& security, int indent, BOOL draw);
  // Moves the flow on below the block just laid out.
  void next(CRect& rect);
  KvUIWflStep* nodeOf(KvStepData* step);
  CString workflowSubject();

  KvCanvasView& m_view;
  CPoint m_at;
};
