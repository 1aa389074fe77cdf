// Step nodes: a node bound to a step record of the workflow as the record's
// dependent view object. The record stays authoritative: the node's
// position, label text and picture are the record's. A step node divides
// its window into a move zone (the central half) and a route zone (the
// outer quarter on each side).
#pragma once

#include "canvas/KvUIWflNode.h"

class KvBaseStepData;
class KvObjArray;
class KvStepData;

class KvUIWflStep : public KvUIWflNode {
  DECLARE_SERIAL(KvUIWflStep)

 public:
  KvUIWflStep() = default;
  // The node of a step record in the parent (a canvas: its position
  // converted to pixels with the canvas's mapping); its label is always
  // below it.
  KvUIWflStep(KvServerDoc* document, CWnd* parent, KvStepData* step, UINT defaultBitmapId);
  // Lets go of the record (which stays) and deletes the participants.
  ~KvUIWflStep() override;

  void setBitmapDir(const CString& directory) override;
  void setBitmapFile(const CString& file) override;
  CString getLabelText() override;
  void setLabel(const CString& text, int placement) override;
  int getX() override;
  void setX(int x) override;
  int getY() override;
  void setY(int y) override;

  // Left button pressed at a point of the node (client pixels).
  virtual void onPress(CPoint point);
  virtual void applyLabelPolicy();
  // The routes that touch the step lose their objects and records, then the
  // record itself is deleted.
  virtual void deleteStep();
  virtual void onStepHook();
  virtual KvStepData* getStepData() { return m_step; }
  virtual void setStepData(KvStepData* step);
  virtual KvObjArray* getParticipants() { return m_participants; }
  virtual void setParticipants(KvObjArray* participants);
  // The step record's new-user flag: 1 for a step made from an address-book
  // entry and not yet confirmed.
  virtual int getRecordFlag();
  virtual void setRecordFlag(int flag);
  virtual BOOL inLabel(int x, int y);
  virtual BOOL inMoveZone(int x, int y);
  virtual BOOL inRouteZone(int x, int y);

  // The node window's centre, parent client pixels.
  CPoint getCenter();
  // Mode 1: the point is in the parent's client coordinates; 2: the node's.
  BOOL inNodeWindow(int x, int y, int mode);
  // After the document moved the node: its position read back from the
  // window into the node and its record, its routes laid out again.
  void syncPosition();
  // Click selection: Shift or Ctrl adds the node, else it is the only one.
  void clickSelect(UINT keyFlags);

  void Serialize(CArchive& ar) override;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);

  KvObjArray* m_participants = nullptr;
  KvStepData* m_step = nullptr;

  DECLARE_MESSAGE_MAP()
};

class KvUIWflOrgStep : public KvUIWflStep {
  DECLARE_SERIAL(KvUIWflOrgStep)

 public:
  static constexpr UINT IDB_ORIGIN = 11019;
  static constexpr UINT IDM_CONTEXT = 11002;
  static constexpr DWORD HELP_ID = 111416;

  KvUIWflOrgStep() = default;
  KvUIWflOrgStep(KvServerDoc* document, CWnd* parent, KvStepData* step);
  // The origin step's name is never edited in its label.
  void applyLabelPolicy() override;

 protected:
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

class KvUIWflUserStep : public KvUIWflStep {
  DECLARE_SERIAL(KvUIWflUserStep)

 public:
  static constexpr UINT IDM_CONTEXT = 11001;
  static constexpr DWORD HELP_ID = 111417;

  KvUIWflUserStep() = default;
  KvUIWflUserStep(KvServerDoc* document, CWnd* parent, KvStepData* step);

 protected:
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};
