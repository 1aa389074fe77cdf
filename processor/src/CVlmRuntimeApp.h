// TASKRUN's application: one process per work item. It decides at start-up
// whether the item can be opened at all, hands an undelivered message to
// the delivery program, carries out delegate and delete requests without a
// window, makes one process of the desktop hold each instance (through the
// broker), opens the item and shows its dialog, or serves
// VlmRuntime.Application to the program that started it for automation.
#pragma once

#include "KvRuntimeCommandLine.h"
#include "afx/afxwin.h"
#include "processor/KvFlowBrokerDriver.h"

class KvOleAutoRuntimeApp;
class KvRuntimeRoot;
class KvRuntimeRootKey;

class CVlmRuntimeApp : public CWinApp {
 public:
  CVlmRuntimeApp();

  BOOL InitInstance() override;
  int ExitInstance() override;
  // Started for automation the program has no window: it runs until its
  // last client lets go.
  int Run() override;

  BOOL loadLanguageLibrary();
  // The message pass; TRUE when the request is handled and the process ends.
  BOOL deliverTaskwayObjectInMsg(const char* commandLine);
  // The option pass; FALSE ends the process.
  BOOL parseCommandLine();

  // The work item as the open mode says; null when it cannot be opened (the
  // user has been told where a message applies).
  KvRuntimeRoot* openByMode();
  KvRuntimeRoot* openFromKey(const CString& key);
  // The work item's dialog, or the main window when there is one already.
  CWnd* showWorkItemDialog(KvRuntimeRoot* root, BOOL openedByAutomation);

  // The broker: null when this process now holds the key, else the
  // holder's object (the caller's reference).
  IDispatch* registerWithBroker(const CString& key, IDispatch* workflow);
  IDispatch* queryBroker(const CString& key);
  void deregisterFromBroker(const CString& key);

  void addAutomationOpen() { ++m_automationOpens; }
  int releaseAutomationOpen();

  // The application's message box: without a user (started for
  // automation) nothing is shown and the answer is the button set's
  // default.
  int showMessage(CWnd* owner, const CString& text, UINT type);
  int showMessageId(CWnd* owner, UINT stringId, UINT type);

  // The partner edition's notice that the task was accepted, unless the
  // user switched it off (QPWF\ShowWflAcceptedDlg 0).
  void showAcceptedNotice();

  // The text the last refused open showed (or would have shown).
  const CString& getOpenFailure() const { return m_openFailure; }

  BOOL isInteractive() const { return m_interactive; }
  void setInteractive(BOOL interactive) { m_interactive = interactive; }
  const CString& getCaption() const { return m_caption; }
  void setCaption(const CString& caption) { m_caption = caption; }

  static CVlmRuntimeApp* get();

 private:
  IDispatch* connectBroker();
  void hideDeliveryTrayIcon();
  BOOL isExchangeMessaging();
  void trace(const char* format);
  // Hands the message to the delivery program: one queue record and a
  // wake-up (or a start).
  BOOL queueForDelivery();
  // Delegates or deletes a delivered item through the workflow database.
  void delegateOrDelete(int mode);
  // Tells the user why the item does not open, and keeps the text for an
  // automation client.
  void failOpen(UINT stringId, UINT type);

  CString m_caption;
  HINSTANCE m_resourceLibrary = nullptr;
  KvOleAutoRuntimeApp* m_autoApp = nullptr;
  KvFlowBrokerDriver m_brokerDriver;
  BOOL m_interactive = TRUE;
  BOOL m_automated = FALSE;
  BOOL m_otherInstance = FALSE;
  CString m_workflowKey;
  CString m_messageId;
  CString m_fileName;
  KvRuntimeRootKey* m_instanceKey = nullptr;
  int m_openMode = OPEN_BY_KEY;
  BOOL m_showAccepted = FALSE;
  int m_automationOpens = 0;
  int m_exchange = -1;
  CString m_openFailure;
};
