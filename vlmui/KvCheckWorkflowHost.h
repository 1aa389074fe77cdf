// What the check dialog needs of the designer's document and main window:
// the designer implements it over its one document, so the dialog never
// keeps a copy of the document's flags.
#pragma once

#include "afx/afx.h"

class KvCheckWorkflowHost {
 public:
  virtual ~KvCheckWorkflowHost() = default;
  // Whether messages, questions and the animation may be shown.
  virtual BOOL isUserControl() const = 0;
  // The document's checkBusy and sendBusy together.
  virtual void setBusy(BOOL bBusy) = 0;
  virtual BOOL isCheckedOK() const = 0;
  virtual void setCheckedOK(BOOL bCheckedOK) = 0;
  // The active document's title, for the dialog's caption.
  virtual CString getTitle() const = 0;
  // The main window's Close command.
  virtual void enableClose(BOOL bEnable) = 0;
  // The active view whose class cursor is swapped while locked; may be null.
  virtual CWnd* getActiveView() const = 0;
  // The dialog's window is gone: the document forgets it.
  virtual void checkDialogGone() = 0;
};
