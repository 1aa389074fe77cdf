// VlmAuthor.Application: the designer's application object. Every client
// that creates one is served by a DRAFTER of its own, started hidden; the
// object opens, makes and closes the designer's one workflow, and hands out
// the Workflow object that checks, saves and sends it. The process ends when
// Quit is called or, while it is hidden, when the last client lets go.
#pragma once

#include "processor/KvOleAutoApplication.h"

class CDrafterApp;
class CDrafterDoc;
class KvOleAutoAuthorWorkflow;

class KvOleAutoAuthorApp : public KvOleAutoApplication {
  DECLARE_DYNCREATE(KvOleAutoAuthorApp)
 public:
  KvOleAutoAuthorApp();
  ~KvOleAutoAuthorApp() override;

  // The document now holds a new, opened or changed workflow.
  void rebind(CDrafterDoc* doc);
  CDrafterDoc* getDocument() const { return m_doc; }

  // The designer's roads behind the members: a new or opened workflow
  // replacing the current one without a question (10315 when a name
  // cannot be opened: the designer then holds a new empty workflow).
  void openOrNew(const CString& name);
  BOOL isVisible() const;

  BOOL getVisible() override;
  void setVisible(BOOL visible) override;
  void quit() override;

 protected:
  LPDISPATCH GetWorkflow();
  void SetWorkflow(LPDISPATCH value);
  void FileNew();
  CString FileOpen(LPCTSTR name);

  DECLARE_DISPATCH_MAP()
  DECLARE_OLECREATE(KvOleAutoAuthorApp)

 private:
  CDrafterApp* m_app = nullptr;
  CDrafterDoc* m_doc = nullptr;
  KvOleAutoAuthorWorkflow* m_workflow = nullptr;
  // The main window the client has shown once.
  HWND m_shownFrame = nullptr;
};
