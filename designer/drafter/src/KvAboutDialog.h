// The about box.
#pragma once

#include "afx/afxwin.h"
#include "resource.h"

// Shows a dialog template as it stands, adding no handlers.
class KvAboutDialog : public CDialog {
 public:
  explicit KvAboutDialog(CWnd* parent = nullptr) : CDialog(IDD_DRAFTER_ABOUT, parent) {}
};
