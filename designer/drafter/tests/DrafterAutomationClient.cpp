// For the designer's automation tests: a client of VlmAuthor.Application on
// the desktop it runs on, as another program drives the designer. Runs its
// arguments as a script and prints one line per step, or the error the
// designer raised (ERROR <code> <text>):
//
//   create                 CREATED | NO APPLICATION <result> (exit code 2)
//   new                    NEW
//   open <name>            OPENED <document id>
//   subject <text>         SUBJECT (the workflow's subject set)
//   getsubject             SUBJECT <text>
//   attach <file> <type>   ATTACHED <count> (Attachments.Add with no label)
//   attachments            ATTACHMENT <label>|<file id>|<type> for each
//   check                  CHECK <answer>
//   run                    RUN <answer>
//   save | saveas          SAVED <document id>
//   close <force>          CLOSED
//   docid                  DOCID <document id>
//   visible [<0|1>]        VISIBLE <answer> (set first when given)
//   errorcode              LAST <ErrorCode> <ErrorText>
//   pause                  PAUSED, then waits for a line on its input
//   quit                   QUIT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "afx/afxdisp.h"
#include "testsupport/dispatchscript.h"

namespace {

using vlm::test::idOf;
using vlm::test::step;

CString text(COleDispatchDriver& d, const char* member) {
  CString value;
  d.GetProperty(idOf(d, member), VT_BSTR, &value);
  return value;
}

CString call(COleDispatchDriver& d, const char* member) {
  CString value;
  d.InvokeHelper(idOf(d, member), DISPATCH_METHOD, VT_BSTR, &value, nullptr);
  return value;
}

BOOL answer(COleDispatchDriver& d, const char* member) {
  BOOL value = FALSE;
  d.InvokeHelper(idOf(d, member), DISPATCH_METHOD, VT_BOOL, &value, nullptr);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  AfxOleInit();
  COleDispatchDriver app, workflow;
  // The Workflow object, read once from the application.
  auto wfl = [&]() -> COleDispatchDriver& {
    if (!workflow.m_lpDispatch) {
      LPDISPATCH d = nullptr;
      app.GetProperty(idOf(app, "Workflow"), VT_DISPATCH, &d);
      workflow.AttachDispatch(d);
    }
    return workflow;
  };
  for (int i = 1; i < argc; ++i) {
    std::string command = argv[i];
    const char* arg = i + 1 < argc ? argv[i + 1] : nullptr;
    if (command == "create") {
      COleException error;
      if (!app.CreateDispatch("VlmAuthor.Application", &error)) {
        std::printf("NO APPLICATION 0x%08x\n", static_cast<unsigned>(error.m_sc));
        return 2;
      }
      std::printf("CREATED\n");
    } else if (!app.m_lpDispatch) {
      std::printf("NO APPLICATION\n");
      return 2;
    } else if (command == "new") {
      step([&] {
        app.InvokeHelper(idOf(app, "FileNew"), DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
        std::printf("NEW\n");
      });
    } else if (command == "open" && arg) {
      ++i;
      step([&] {
        static const BYTE params[] = VTS_BSTR;
        CString id;
        app.InvokeHelper(idOf(app, "FileOpen"), DISPATCH_METHOD, VT_BSTR, &id, params, arg);
        std::printf("OPENED %s\n", static_cast<const char*>(id));
      });
    } else if (command == "subject" && arg) {
      ++i;
      step([&] {
        wfl().SetProperty(idOf(wfl(), "Subject"), VT_BSTR, arg);
        std::printf("SUBJECT\n");
      });
    } else if (command == "getsubject") {
      step([&] { std::printf("SUBJECT %s\n", static_cast<const char*>(text(wfl(), "Subject"))); });
    } else if (command == "attach" && i + 2 < argc) {
      const char* file = argv[++i];
      short type = static_cast<short>(std::atoi(argv[++i]));
      step([&] {
        LPDISPATCH list = nullptr;
        wfl().GetProperty(idOf(wfl(), "Attachments"), VT_DISPATCH, &list);
        COleDispatchDriver attachments(list);
        static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_I2;
        LPDISPATCH added = nullptr;
        attachments.InvokeHelper(idOf(attachments, "Add"), DISPATCH_METHOD, VT_DISPATCH, &added, params, "", file,
                                 int(type));
        COleDispatchDriver release(added);
        short count = 0;
        attachments.GetProperty(idOf(attachments, "Count"), VT_I2, &count);
        std::printf("ATTACHED %d\n", count);
      });
    } else if (command == "attachments") {
      step([&] {
        LPDISPATCH list = nullptr;
        wfl().GetProperty(idOf(wfl(), "Attachments"), VT_DISPATCH, &list);
        COleDispatchDriver attachments(list);
        short count = 0;
        attachments.GetProperty(idOf(attachments, "Count"), VT_I2, &count);
        for (short n = 1; n <= count; ++n) {
          static const BYTE params[] = VTS_I2;
          LPDISPATCH row = nullptr;
          attachments.InvokeHelper(idOf(attachments, "Item"), DISPATCH_METHOD, VT_DISPATCH, &row, params, int(n));
          COleDispatchDriver item(row);
          short type = 0;
          item.GetProperty(idOf(item, "Type"), VT_I2, &type);
          std::printf("ATTACHMENT %s|%s|%d\n", static_cast<const char*>(text(item, "Label")),
                      static_cast<const char*>(text(item, "FileId")), type);
        }
      });
    } else if (command == "check") {
      step([&] { std::printf("CHECK %d\n", answer(wfl(), "FileCheckWorkflow") ? 1 : 0); });
    } else if (command == "run") {
      step([&] { std::printf("RUN %d\n", answer(wfl(), "FileRun") ? 1 : 0); });
    } else if (command == "save" || command == "saveas") {
      step([&] {
        CString id = call(wfl(), command == "save" ? "FileSave" : "FileSaveAs");
        std::printf("SAVED %s\n", static_cast<const char*>(id));
      });
    } else if (command == "close" && arg) {
      ++i;
      step([&] {
        static const BYTE params[] = VTS_BOOL;
        wfl().InvokeHelper(idOf(wfl(), "FileClose"), DISPATCH_METHOD, VT_EMPTY, nullptr, params, std::atoi(arg));
        std::printf("CLOSED\n");
      });
    } else if (command == "docid") {
      step([&] { std::printf("DOCID %s\n", static_cast<const char*>(text(wfl(), "DocumentId"))); });
    } else if (command == "visible") {
      if (arg && (arg[0] == '0' || arg[0] == '1') && arg[1] == 0) {
        ++i;
        step([&] { app.SetProperty(idOf(app, "Visible"), VT_I2, arg[0] - '0'); });
      }
      step([&] {
        short visible = 0;
        app.GetProperty(idOf(app, "Visible"), VT_I2, &visible);
        std::printf("VISIBLE %d\n", visible);
      });
    } else if (command == "errorcode") {
      step([&] {
        short code = 0;
        app.GetProperty(idOf(app, "ErrorCode"), VT_I2, &code);
        std::printf("LAST %d %s\n", code, static_cast<const char*>(text(app, "ErrorText")));
      });
    } else if (command == "pause") {
      std::printf("PAUSED\n");
      char ignored[16];
      if (!std::fgets(ignored, sizeof ignored, stdin)) std::printf("RESUMED\n");
    } else if (command == "quit") {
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
