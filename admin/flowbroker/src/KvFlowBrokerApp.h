// FLOWBROKER's application: its start-up (InitInstance), its loop and its
// end (ExitInstance). Started alone (as MAILWATCH starts it), it registers
// its class, publishes its broker in the running object table, holds the
// partner client's toolbox object when the 16-bit transport is in use, and
// lives in a hidden window titled "KVVLM_FLOWBROKER" until that window is
// closed. Started with -Embedding (or -Automation) it serves one creation
// of a broker of its own, unpublished, and ends when that broker is let go.
#pragma once

#include "KvFlowBroker.h"

class KvFlowBrokerApp {
 public:
  // The command line's arguments after the program's name.
  BOOL InitInstance(int argc, char** argv);
  int Run();
  int ExitInstance();

  KvFlowBroker* broker() const { return m_broker; }

 private:
  bool m_oleStarted = false;
  bool m_embedded = false;
  KvFlowBroker* m_broker = nullptr;  // the published broker (one reference)
  IDispatch* m_toolBox = nullptr;
  DWORD m_factoryCookie = 0;
  HWND m_mainWnd = nullptr;
};
