// QPWF\WorkflowBeingSent tells the partner edition's programs that a
// workflow is on its way out: bit 1 while the designer checks or sends one,
// bit 2 while TASKRUN leaves a work item. A program holds its bit for as
// long as a guard lives, so every way out of the work (a refusal, an
// error) clears it again; the other program's bit is kept. The process is
// recorded as the bit's holder (support/xebeingsent.h): a program killed
// while it holds the bit holds delivery off only until the next look.
#pragma once

#include "afx/afx.h"

class KvWorkflowBeingSent {
 public:
  enum : LONG {
    CHECKING_OR_SENDING = 1,  // the designer
    LEAVING_WORK_ITEM = 2,    // TASKRUN
  };

  // Sets the bit when `active` (the partner's 16-bit mail client is the
  // mail system); an inactive guard touches nothing, nor does one whose bit
  // another live process holds.
  KvWorkflowBeingSent(LONG bit, BOOL active);
  ~KvWorkflowBeingSent();
  KvWorkflowBeingSent(const KvWorkflowBeingSent&) = delete;
  KvWorkflowBeingSent& operator=(const KvWorkflowBeingSent&) = delete;

  // The setting as a number (0 when missing or not a number).
  static LONG current();
  // Sets or clears one bit, written back as decimal text.
  static void setBit(LONG bit, BOOL on);

 private:
  LONG m_bit;
  BOOL m_active;
  bool m_held = false;
};
