// A program for the common dialog tests: it shows a file or print dialog as
// a program would and prints what it hears and what the dialog answered.
//
//   commdlg_test_helper open|save FLAGS FOLDER [picture|around] [MAXFILE]
//       GetOpenFileName or GetSaveFileName (flags in hex) on FOLDER with the
//       types "Text files" (*.txt) and "All files" (*.*), default extension
//       "txt"; with a child template of commdlgtest.so and a hook that
//       prints "NOTE <what> <detail>" for what it hears, names the dialog
//       "Choose a picture", lists the folder's entries ("LIST a|b") when the
//       folder or the type changes and keeps it open for refuse.txt.
//       Prints "DIALOG <hwnd>" once the dialog is there (with a hook), and
//       at the end "RESULT <answer> <extended error> <file, NULs as |>
//       <name offset> <extension offset> <flags in hex>".
//   commdlg_test_helper print FLAGS
//       PrintDlg (pages 1 to 10) with a hook that prints "DIALOG <hwnd>";
//       "RESULT <answer> <error> <flags> <from> <to> <copies>", then "MODE
//       <orientation> <paper> <copies>" and "NAMES <driver>|<device>|<output>";
//       with a device context, prints a document "Workflow report" on it:
//       "PRINTED <EndDoc's answer>".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commdlg/commdlg.h"

namespace {

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string hex(DWORD v) {
  char b[16];
  std::snprintf(b, sizeof b, "%lx", static_cast<unsigned long>(v));
  return b;
}

std::string handle(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }

// The click that ended the dialog is answered to its driver once the thread
// next looks at its messages: it does so before the program ends.
void settle() {
  MSG m;
  for (int i = 0; i < 5; ++i) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(20);
  }
}

std::string ask(HWND dialog, UINT msg) {
  char text[MAX_PATH] = "";
  SendMessageA(dialog, msg, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// "LIST <entries of the folder's list, separated by |>".
void sayEntries(HWND dialog) {
  HWND list = GetDlgItem(dialog, lst1);
  std::string entries;
  int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[MAX_PATH] = "";
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    entries += (i ? "|" : "") + std::string(text);
  }
  say("LIST " + entries);
}

UINT_PTR CALLBACK fileHook(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND dialog = GetParent(h);
  switch (msg) {
    case WM_INITDIALOG: {
      auto* ofn = reinterpret_cast<OPENFILENAMEA*>(lParam);
      SetWindowTextA(dialog, "Choose a picture");
      say("NOTE INIT " + std::to_string(ofn->lCustData));
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == 11465) say("NOTE COMMAND 11465");
      return FALSE;
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<OFNOTIFYA*>(lParam);
      switch (n->hdr.code) {
        case CDN_INITDONE: say("DIALOG " + handle(dialog)); say("NOTE INITDONE " + handle(n->hdr.hwndFrom)); break;
        case CDN_FOLDERCHANGE:
          say("NOTE FOLDERCHANGE " + ask(dialog, CDM_GETFOLDERPATH));
          sayEntries(dialog);
          break;
        case CDN_SELCHANGE: say("NOTE SELCHANGE " + ask(dialog, CDM_GETFILEPATH)); break;
        case CDN_TYPECHANGE:
          say("NOTE TYPECHANGE " + std::to_string(n->lpOFN->nFilterIndex));
          sayEntries(dialog);
          break;
        case CDN_HELP: say("NOTE HELP"); break;
        case CDN_FILEOK: {
          std::string file = n->lpOFN->lpstrFile;
          bool refuse = file.find("refuse") != std::string::npos;
          say("NOTE FILEOK " + file + (refuse ? " refused" : ""));
          SetWindowLongPtrA(h, DWLP_MSGRESULT, refuse ? 1 : 0);
          return TRUE;
        }
        default: break;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

int fileDialog(bool save, DWORD flags, const char* folder, const char* childTemplate, DWORD maxFile) {
  char file[1024] = "";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = "Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = maxFile ? maxFile : sizeof file;
  ofn.lpstrInitialDir = folder;
  ofn.lpstrDefExt = "txt";
  ofn.Flags = flags;
  ofn.lCustData = 77;
  if (childTemplate) {
    ofn.Flags |= OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_EXPLORER;
    ofn.hInstance = LoadLibraryA("commdlgtest.so");
    ofn.lpTemplateName = MAKEINTRESOURCE(std::strcmp(childTemplate, "around") == 0 ? 11211 : 11210);
    ofn.lpfnHook = fileHook;
  }
  BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  DWORD error = CommDlgExtendedError();
  settle();
  std::string answer;
  // The answer up to its double NUL (a single path has one).
  for (size_t i = 0; ok && i + 1 < sizeof file && (file[i] || file[i + 1]); ++i) answer += file[i] ? file[i] : '|';
  if (ok && answer.find('|') != std::string::npos) answer += "||";
  say("RESULT " + std::to_string(ok) + " " + hex(error) + " " + answer + " " + std::to_string(ofn.nFileOffset) + " " +
      std::to_string(ofn.nFileExtension) + " " + hex(ofn.Flags));
  return 0;
}

UINT_PTR CALLBACK printHook(HWND h, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) say("DIALOG " + handle(h));
  return msg == WM_INITDIALOG ? TRUE : FALSE;
}

int printDialog(DWORD flags) {
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = flags | PD_ENABLEPRINTHOOK;
  pd.lpfnPrintHook = printHook;
  pd.nFromPage = 1;
  pd.nToPage = 10;
  pd.nMinPage = 1;
  pd.nMaxPage = 10;
  pd.nCopies = 1;
  BOOL ok = PrintDlgA(&pd);
  settle();
  say("RESULT " + std::to_string(ok) + " " + hex(CommDlgExtendedError()) + " " + hex(pd.Flags & ~PD_ENABLEPRINTHOOK) +
      " " + std::to_string(pd.nFromPage) + " " + std::to_string(pd.nToPage) + " " + std::to_string(pd.nCopies));
  if (!ok) return 0;
  auto* mode = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode));
  say("MODE " + std::to_string(mode->dmOrientation) + " " + std::to_string(mode->dmPaperSize) + " " +
      std::to_string(mode->dmCopies));
  GlobalUnlock(pd.hDevMode);
  auto* names = static_cast<const char*>(GlobalLock(pd.hDevNames));
  auto* dn = reinterpret_cast<const DEVNAMES*>(names);
  say(std::string("NAMES ") + (names + dn->wDriverOffset) + "|" + (names + dn->wDeviceOffset) + "|" +
      (names + dn->wOutputOffset));
  GlobalUnlock(pd.hDevNames);
  if (pd.hDC) {
    DOCINFOA doc{sizeof doc, "Workflow report", nullptr, nullptr, 0};
    StartDocA(pd.hDC, &doc);
    StartPage(pd.hDC);
    TextOutA(pd.hDC, 300, 300, "Page", 4);
    EndPage(pd.hDC);
    say("PRINTED " + std::to_string(EndDoc(pd.hDC)));
    DeleteDC(pd.hDC);
  }
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if ((mode == "open" || mode == "save") && argc >= 4) {
    const char* child = argc > 4 && std::strcmp(argv[4], "-") != 0 ? argv[4] : nullptr;
    DWORD maxFile = argc > 5 ? static_cast<DWORD>(std::strtoul(argv[5], nullptr, 10)) : 0;
    return fileDialog(mode == "save", static_cast<DWORD>(std::strtoul(argv[2], nullptr, 16)), argv[3], child, maxFile);
  }
  if (mode == "print" && argc == 3) return printDialog(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 16)));
  std::fprintf(stderr, "usage: commdlg_test_helper open|save FLAGS FOLDER [picture|around|-] [MAXFILE] | print FLAGS\n");
  return 2;
}
