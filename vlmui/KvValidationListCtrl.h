// The problem list of the check dialog: one row per finding of a
// workflow's check, with the step's picture, its name, the severity and the
// message. The list owns its problems, image list and row pictures; the
// selection stays highlighted when the focus leaves.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvObjArray.h"

class KvBaseStepValidation;
class KvValidation;

#define IDS_KV_PROBLEM_STEP 12834
#define IDS_KV_PROBLEM_SEVERITY 12835
#define IDS_KV_PROBLEM_MESSAGE 12836
#define IDS_KV_SEVERITY_ERROR 12770
#define IDS_KV_SEVERITY_WARNING 12771
// The row picture of a step without a bitmap file of its own.
#define IDB_KV_PROBLEM_STEP 10108

// One row: the record the finding came from, its severity and message.
class KvValidationProblem : public CObject {
 public:
  KvValidationProblem(KvBaseStepValidation* pRecord, BOOL bError, const CString& message);

  KvBaseStepValidation* getRecord() const { return m_pRecord; }
  BOOL isError() const { return m_bError; }
  const CString& getMessage() const { return m_message; }
  // The checked step's name; empty when the record checked no step.
  CString getStepName() const;
  // 12770 for an error, 12771 for a warning.
  CString getSeverityText() const;
  // The step's bitmap file (its directory, else the default bitmap
  // directory); empty when the step names none.
  CString getBitmapPath() const;

 private:
  KvBaseStepValidation* m_pRecord;
  BOOL m_bError;
  CString m_message;
};

class KvValidationListCtrl : public CListCtrl {
 public:
  KvValidationListCtrl() = default;
  ~KvValidationListCtrl() override;

  // WM_SETFONT, keeping the font's average character width and height.
  void setListFont(CFont* pFont, BOOL bRedraw);
  // The problems of the check: the workflow's findings, then each step's
  // (with two steps or more) or the single-step error. TRUE when any is an
  // error.
  BOOL loadProblems(KvValidation& validation);
  // loadProblems, then the rows with the first selected.
  void showProblems(KvValidation& validation);
  // The rows again, with new row pictures, the row selected.
  virtual void fill(int nSelected);

  int getProblemCount() const { return static_cast<int>(m_problems.GetSize()); }
  KvValidationProblem* getProblem(int nIndex) const;
  BOOL hasErrors() const { return m_bHasErrors; }

 protected:
  afx_msg void OnKillFocus(CWnd* pNewWnd);

  // Each column as many pixels wide as its heading has characters; the
  // rows widen them.
  virtual void insertColumns();
  // A square picture as tall as the font: the step's bitmap stretched over
  // the window colour.
  CBitmap* makeRowBitmap(CDC& dc, const KvValidationProblem& problem, int nSide);
  void releaseImages();

  int m_nCharWidth = 0;
  int m_nCharHeight = 0;
  KvObjArray m_problems;
  BOOL m_bColumnsInserted = FALSE;
  BOOL m_bHasErrors = FALSE;
  CImageList* m_pImageList = nullptr;
  KvObjArray m_rowBitmaps;

  DECLARE_MESSAGE_MAP()
};
