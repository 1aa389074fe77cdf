// For the work item processor's tests: a client of VlmRuntime.Application
// on the desktop it runs on, as an agent or another program drives it.
// Runs its arguments as a script and prints one line per step:
//
//   log <file>           appends what follows to the host file: ARG <argument>
//                        for each argument after it, then the steps' lines
//                        (an agent started by the work item records so)
//   key                  KEY <the key of the store's first open work item>
//   open <wflID>         creates the application, OpenWorkflow: SUBJECT <subject> | ERROR <code> <text>
//   complete             COMPLETE <answer> | ERROR <code> <text>
//   selected             SELECTED <description> | ERROR <code> <text>
//   select <n>           SELECT <answer> | ERROR ...
//   comments <text>      COMMENTS (the workflow's comments set)
//   previous             PREVIOUS <Name>|<Response>|<Comments>|<CompletionDate> for each previous response
//   errorcode            LAST <ErrorCode> <ErrorText> (read on the application)
//   pause                PAUSED, then waits for a line on its input
//   quit                 QUIT
//
// Exit code 0, or 2 when the application cannot be created.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "CompleteItems.h"
#include "afx/afxdisp.h"
#include "support/xelanguage.h"
#include "testsupport/dispatchscript.h"

namespace {

using vlm::test::idOf;
using vlm::test::step;

std::string firstOpenKey() {
  std::unique_ptr<KvRuntimeRoot> item = firstOpenItem();
  if (!item) return "";
  CString key;
  item->getKeyString(key);
  return static_cast<const char*>(key);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  AfxOleInit();
  // A key is written with the installation's texts, as every program of it
  // writes one: a workflow kept in the document store carries its prefix.
  if (HINSTANCE texts = loadProgramLanguage(XE_BASE_LIBRARY_CODE)) AfxSetResourceHandle(texts);
  COleDispatchDriver app, workflow;
  for (int i = 1; i < argc; ++i) {
    std::string command = argv[i];
    if (command == "log" && i + 1 < argc) {
      if (!std::freopen(argv[++i], "a", stdout)) return 3;
      std::setvbuf(stdout, nullptr, _IOLBF, 0);
      for (int k = i + 1; k < argc; ++k) std::printf("ARG %s\n", argv[k]);
    } else if (command == "key") {
      std::printf("KEY %s\n", firstOpenKey().c_str());
    } else if (command == "open" && i + 1 < argc) {
      const char* wflID = argv[++i];
      COleException error;
      if (!app.CreateDispatch("VlmRuntime.Application", &error)) {
        std::printf("NO APPLICATION 0x%08x\n", static_cast<unsigned>(error.m_sc));
        return 2;
      }
      step([&] {
        static const BYTE params[] = VTS_BSTR;
        LPDISPATCH opened = nullptr;
        app.InvokeHelper(idOf(app, "OpenWorkflow"), DISPATCH_METHOD, VT_DISPATCH, &opened, params, wflID);
        workflow.AttachDispatch(opened);
        CString subject;
        workflow.GetProperty(idOf(workflow, "Subject"), VT_BSTR, &subject);
        std::printf("SUBJECT %s\n", static_cast<const char*>(subject));
      });
    } else if ((command == "complete" || command == "suspend") && workflow.m_lpDispatch) {
      step([&] {
        BOOL done = FALSE;
        const char* member = command == "complete" ? "CompleteWorkflow" : "SuspendWorkflow";
        workflow.InvokeHelper(idOf(workflow, member), DISPATCH_METHOD, VT_BOOL, &done, nullptr);
        std::printf("%s %d\n", command == "complete" ? "COMPLETE" : "SUSPEND", done ? 1 : 0);
      });
    } else if ((command == "selected" || command == "select") && workflow.m_lpDispatch) {
      short index = command == "select" && i + 1 < argc ? static_cast<short>(std::atoi(argv[++i])) : 0;
      step([&] {
        LPDISPATCH list = nullptr;
        workflow.GetProperty(idOf(workflow, "Responses"), VT_DISPATCH, &list);
        COleDispatchDriver responses(list);
        if (command == "select") {
          static const BYTE params[] = VTS_I2;
          BOOL chosen = FALSE;
          responses.InvokeHelper(idOf(responses, "Select"), DISPATCH_METHOD, VT_BOOL, &chosen, params, int(index));
          std::printf("SELECT %d\n", chosen ? 1 : 0);
          return;
        }
        LPDISPATCH picked = nullptr;
        responses.InvokeHelper(idOf(responses, "GetSelected"), DISPATCH_METHOD, VT_DISPATCH, &picked, nullptr);
        COleDispatchDriver response(picked);
        CString description;
        response.GetProperty(idOf(response, "Description"), VT_BSTR, &description);
        std::printf("SELECTED %s\n", static_cast<const char*>(description));
      });
    } else if (command == "previous" && workflow.m_lpDispatch) {
      step([&] {
        LPDISPATCH list = nullptr;
        workflow.GetProperty(idOf(workflow, "PreviousResponses"), VT_DISPATCH, &list);
        COleDispatchDriver previous(list);
        short count = 0;
        previous.GetProperty(idOf(previous, "Count"), VT_I2, &count);
        for (short n = 1; n <= count; ++n) {
          static const BYTE params[] = VTS_I2;
          LPDISPATCH row = nullptr;
          previous.InvokeHelper(idOf(previous, "Item"), DISPATCH_METHOD, VT_DISPATCH, &row, params, int(n));
          COleDispatchDriver response(row);
          std::string line = "PREVIOUS";
          for (const char* member : {"Name", "Response", "Comments", "CompletionDate"}) {
            CString value;
            response.GetProperty(idOf(response, member), VT_BSTR, &value);
            line += (line == "PREVIOUS" ? " " : "|") + std::string(value);
          }
          std::printf("%s\n", line.c_str());
        }
      });
    } else if (command == "comments" && i + 1 < argc && workflow.m_lpDispatch) {
      const char* text = argv[++i];
      step([&] {
        workflow.SetProperty(idOf(workflow, "Comments"), VT_BSTR, text);
        std::printf("COMMENTS\n");
      });
    } else if (command == "errorcode" && app.m_lpDispatch) {
      step([&] {
        short code = 0;
        CString text;
        app.GetProperty(idOf(app, "ErrorCode"), VT_I2, &code);
        app.GetProperty(idOf(app, "ErrorText"), VT_BSTR, &text);
        std::printf("LAST %d %s\n", code, static_cast<const char*>(text));
      });
    } else if (command == "pause") {
      std::printf("PAUSED\n");
      char ignored[16];
      if (!std::fgets(ignored, sizeof ignored, stdin)) std::printf("RESUMED\n");
    } else if (command == "quit" && app.m_lpDispatch) {
      step([&] {
        app.InvokeHelper(idOf(app, "Quit"), DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
        std::printf("QUIT\n");
      });
    } else {
      std::printf("UNKNOWN %s\n", command.c_str());
    }
  }
  workflow.ReleaseDispatch();
  app.ReleaseDispatch();
  return 0;
}
