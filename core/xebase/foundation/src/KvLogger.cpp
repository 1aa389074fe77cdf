/*
 * Appends time-stamped entries to a text log named in the application's profile, and can show the
 * text in a message box too. The log overloads end in writeEntry, which asks getLogFileName for
 * the file; the first such call on a logger also rotates the older logs. Sharing the global
 * kvLogger therefore keeps rotation to once per process.
 */
#include "xebase/foundation/KvLogger.h"

#include <ctime>

#include "kernel/winbase.h"
#include "resources/winresrc.h"
#include "user/winuser.h"
#include "xebase/foundation/KvException.h"

IMPLEMENT_DYNAMIC(KvLogger, CObject)

KvLogger kvLogger;

namespace {

const char kDefaultLogName[] = "velmora.log";

bool fileExists(const CString& name) {
  return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

CString generationName(const CString& base, int n) {
  CString name;
  name.Format("%s%.3d", static_cast<const char*>(base), n);
  return name;
}

}  // namespace

KvLogger::KvLogger() : m_rotationPending(TRUE) {}

CString KvLogger::getLogFileName() {
  CString name;
  CWinApp* app = AfxGetApp();
  if (app) name = app->GetProfileString("Log", "File Path", "");
  if (name.IsEmpty()) {
    name = kDefaultLogName;
    if (app) app->WriteProfileString("Log", "File Path", name);
  }
  if (m_rotationPending && fileExists(name) && name.GetLength() > 3) {
    // Replaces the three-letter extension by a number: "velmora.log" gives the base "velmora." and
    // the generations "velmora.000", "velmora.001" and so on.
    CString base = name.Left(name.GetLength() - 3);
    CString oldest = generationName(base, GENERATIONS - 1);
    if (fileExists(oldest)) DeleteFileA(oldest);
    // Goes from the oldest to the newest, because MoveFileA fails if the target exists: each move
    // frees the name that the next one needs, and the last frees 000 for the current log.
    for (int n = GENERATIONS - 2; n >= 0; --n) {
      CString from = generationName(base, n);
      if (fileExists(from)) MoveFileA(from, generationName(base, n + 1));
    }
    MoveFileA(name, generationName(base, 0));
  }
  // Cleared even if there was no file to rotate, so the log that this process then starts is not
  // moved away by its own second entry.
  m_rotationPending = FALSE;
  return name;
}

// A null sourceFile leaves out the place line, for callers whose text already contains one.
void KvLogger::writeEntry(const CString* sourceFile, int line, const char* text) {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char stamp[64];
  asctime_r(&local, stamp);  // ends with a line end

  CString entry = "--- \n";
  entry += stamp;
  if (sourceFile && !sourceFile->IsEmpty()) {
    CString place;
    place.Format("Logged in file %s on line %d.\n", static_cast<const char*>(*sourceFile), line);
    entry += place;
  }
  entry += text ? text : "";
  entry += "\n";

  CString name = getLogFileName();
  // Open, append and close for every entry: several processes share the file.
  // A file that cannot be opened loses the entry.
  try {
    CStdioFile file;
    if (!file.Open(name, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate |
                             CFile::shareDenyNone | CFile::typeText))
      return;
    file.SeekToEnd();
    file.WriteString(entry);
    file.Close();
  } catch (CException* e) {
    // A failed write must not raise: KvException32 logs just before its throw, and an exception
    // from here would replace the one being reported.
    e->Delete();
  }
}

void KvLogger::log(const CString& sourceFile, int line, const char* text, BOOL show) {
  writeEntry(&sourceFile, line, text);
  if (show) AfxMessageBox(text ? text : "", MB_OK);
}

void KvLogger::log(const CString& sourceFile, int line, UINT stringId, BOOL show) {
  // Starts empty so that an id without a string still logs an entry, with its time and place.
  char text[256] = "";
  LoadStringA(AfxGetResourceHandle(), stringId, text, sizeof(text));
  log(sourceFile, line, text, show);
}

void KvLogger::log(const CString& sourceFile, int line, CException* exception, BOOL show) {
  if (!exception) return;
  KvException* kv;
  if (exception->IsKindOf(RUNTIME_CLASS(KvException))) {
    kv = static_cast<KvException*>(exception);
  } else {
    // An exception of another class is assigned to this wrapper to give it the same getters; kv
    // then points at the wrapper, not at the exception.
    KvGenericException& wrapper = KvGenericException::shared();
    wrapper = exception;
    kv = &wrapper;
  }
  CString text = kv->getErrorClass();
  CString place = kv->getFileAndLine();
  // The exception's own position wins; the caller's is used only if it has none.
  if (place.IsEmpty())
    place.Format("Logged in file %s on line %d.\n", static_cast<const char*>(sourceFile), line);
  text += place;
  CString errorString = kv->getErrorString();
  text += errorString;
  text += kv->getExtraMsg();
  writeEntry(nullptr, 0, text);
  // The box needs the consent of both the exception and the caller, and shows just the error
  // string, while the log also has class and place.
  if (kv->getShowToUser() && show) AfxMessageBox(errorString, MB_OK);
}
