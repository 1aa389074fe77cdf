// The application base of the designer and the status tracker: the
// program's default font, named by a string of its language library, and
// the help file of the installation.
#pragma once

#include "afx/afxwin.h"

class KvWinApp : public CWinApp {
  DECLARE_DYNAMIC(KvWinApp)
 public:
  explicit KvWinApp(LPCTSTR lpszAppName = nullptr);

  // Frees the help path, then the class library's end of the program.
  int ExitInstance() override;

  CFont defaultFont;

  // Marks the program's open document modified. A property page calls it
  // when it writes its changes into the model; the designer answers with its
  // workflow document, the base (a program whose pages only show) does nothing.
  virtual void setModifiedFlag(BOOL modified = TRUE);
  // The running application's `setModifiedFlag`, when it is a KvWinApp.
  static void markDocumentModified(BOOL modified = TRUE);

  // A property sheet applies its pages. Pages write their data on every
  // apply and mark the document; between the two calls the designer holds
  // those marks back and marks the document only when the apply changed the
  // workflow. Calls nest; the base does nothing.
  virtual void beginSheetApply() {}
  virtual void endSheetApply() {}

 protected:
  // The default font from string `fontStringId` (a point size and a quoted
  // face name) and the help file's full path as the application's help
  // path; the path stays as it was when the installation names no help file.
  void initFontAndHelp(UINT fontStringId);
};

// The running application hears that a sheet applies, for the object's life.
class KvSheetApply {
 public:
  KvSheetApply();
  ~KvSheetApply();
  KvSheetApply(const KvSheetApply&) = delete;
  KvSheetApply& operator=(const KvSheetApply&) = delete;

 private:
  KvWinApp* m_app;
};
