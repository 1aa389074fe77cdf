/*
 * Performs one graph delivery and ends. Creating the window runs the whole delivery from
 * WM_CREATE, so the language library and COM have to be set up before it; the message loop
 * afterwards only handles the closing. The static window procedure reaches the object through a
 * global pointer that run sets first. The delivery itself obtains a file, from the command line or
 * from mail, hands it to the store and then cleans up.
 */
#include "GraphDrop.h"

#include "afx/afx.h"
#include "gdi/wingdi.h"
#include "kernel/winbase.h"
#include "ole/objbase.h"
#include "resources/winresrc.h"
#include "support/xecommon.h"
#include "support/xelanguage.h"
#include "support/xeprogstart.h"
#include "xebase/foundation/KvException.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/store/KvRuntimeControl.h"

namespace {

constexpr char kClass[] = "GRAPHDROP";
constexpr UINT kVersionMismatch = 8517;
constexpr UINT kStartDeclined = 10055;  // the user did not want mail started

GraphDrop* theProgram = nullptr;

}  // namespace

int GraphDrop::run() {
  theProgram = this;
  WNDCLASSA wc{};
  wc.lpfnWndProc = windowProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClass;
  if (!RegisterClassA(&wc)) return 0;
  CoInitialize(nullptr);
  char language[5] = "";
  getRegistryString(XE_KEY_LANGUAGE, language, sizeof language, XE_DEFAULT_LANGUAGE);
  char name[MAX_PATH] = "";
  getLanguageLibraryName(language, XE_BASE_LIBRARY_CODE, name, sizeof name);
  m_language = myLoadLibrary(name);
  // Makes the language library the default source of MFC resources. Without the library the
  // program still runs, but text() answers empty strings.
  if (m_language) AfxSetResourceHandle(m_language);
  // The application log is the desktop's own.
  SetCurrentDirectoryA("C:\\");
  int code = 0;
  if (HWND hwnd = CreateWindowExA(0, kClass, kClass, WS_OVERLAPPEDWINDOW, -100, -100, 0, 0, nullptr, nullptr,
                                  nullptr, nullptr)) {
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    // The value given to PostQuitMessage; the code stays 0 when no window could be made.
    code = static_cast<int>(msg.wParam);
  }
  KvMailMgr::logoff();
  if (m_language) FreeLibrary(m_language);
  CoUninitialize();
  return code;
}

LRESULT CALLBACK GraphDrop::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      theProgram->deliveTaskwayGraphFile();
      // Posted rather than sent, because CreateWindowExA has not returned yet. The loop picks it
      // up later, DefWindowProcA destroys the window, and WM_DESTROY then ends the loop.
      PostMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::string GraphDrop::text(UINT id) const {
  char buffer[512] = "";
  if (m_language) LoadStringA(m_language, id, buffer, sizeof buffer);
  return buffer;
}

void GraphDrop::deliveTaskwayGraphFile() {
  GraphCommandLine line = GraphCommandLine::parse(m_commandLine);
  if (line.option == GraphCommandLine::NONE) return;
  KvMailMgr mail;
  // Mail is asked for first: the mail layer fetches nothing before it
  // knows mail runs.
  UINT said = 0;
  if (!mail.isMailRunning(said, TRUE) && said != kStartDeclined) {
    MessageBoxA(nullptr, text(said).c_str(), nullptr, MB_OK | MB_ICONHAND);
    return;
  }
  std::string file = line.file;
  std::string keptMessage;   // its message goes once its graph is stored
  bool fetchedHere = false;  // the file is this program's to remove
  if (line.option == GraphCommandLine::MESSAGE) {
    char path[256] = "";
    time_t received = 0;
    ULONG answer = 0;
    // Mode 1 leaves keptMessage empty, so a success is shown in a box and the message is not
    // deleted here. Other modes record the id, and a success deletes the message without a box.
    if (line.mode == 1) {
      answer = mail.getEmailAttachment(line.messageId.c_str(), path, sizeof path - 1, &received);
    } else {
      WORD kind = 0;
      char messageClass[256] = "";
      answer = mail.processCustomMessages(line.messageId.c_str(), line.mode, &kind, path, sizeof path - 1,
                                          &received, messageClass);
      keptMessage = line.messageId;
    }
    if (answer)
      writeDebugLog(DBG_FAILURE, "graphdrop:deliveTaskwayGraphFile, fetch 0x%lx\r\n",
                    static_cast<unsigned long>(answer));
    file = path;
    // A failed fetch is only logged; the path decides what follows. An empty one skips both the
    // store and the removal of the file.
    fetchedHere = !file.empty();
  }
  if (!file.empty()) {
    try {
      // Declared inside the try, so a failure of its constructor is caught too, and it is
      // destroyed before the fetched file is deleted.
      KvRuntimeControl control;
      // A zero answer shows nothing and leaves the message in place.
      if (control.deliverGraphFile(file.c_str())) {
        if (keptMessage.empty()) {
          MessageBoxA(nullptr, "Workflow graph is added to the workflow database.", nullptr, MB_OK);
        } else {
          writeDebugLog(DBG_TRACE, "graphdrop:deliveTaskwayGraphFile, DELETE MSG %s\r\n", keptMessage.c_str());
          mail.deleteMessage(keptMessage.c_str());
        }
      }
    } catch (CException* e) {
      // A version mismatch is told; any other failure ends the delivery
      // silently.
      bool version = e->IsKindOf(RUNTIME_CLASS(KvArchVersionException));
      // An MFC exception caught by pointer is released by its catcher; its type is read beforehand
      // because the object is gone afterwards.
      e->Delete();
      if (version) MessageBoxA(nullptr, text(kVersionMismatch).c_str(), nullptr, MB_OK | MB_ICONHAND);
    }
  }
  // A file this program fetched goes, stored or not; one given with -f stays.
  if (fetchedHere) DeleteFileA(file.c_str());
}
