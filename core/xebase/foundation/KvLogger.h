// The application log: one entry per reported event, stamped with the local
// time and the reporting source place. The log file keeps ten older
// generations; each logger object starts a new generation before its first
// write when a log file exists.
#pragma once

#include "afx/afx.h"

class KvLogger : public CObject {
  DECLARE_DYNAMIC(KvLogger)

 public:
  // Number of older generations kept (name.000 newest ... name.009 oldest).
  static constexpr int GENERATIONS = 10;

  KvLogger();

  // Writes one entry; with `show` set the text is then shown in a message box.
  void log(const CString& sourceFile, int line, const char* text, BOOL show);
  // The same with the text of a string id of the running program.
  void log(const CString& sourceFile, int line, UINT stringId, BOOL show);
  // Logs an exception (a class-library exception is wrapped first); shows it
  // when both the exception's and the caller's show flags are set.
  void log(const CString& sourceFile, int line, CException* exception, BOOL show);

 private:
  // The log file name from the program's profile ("Log", "File Path"),
  // rotating the generations on the first call of this object.
  CString getLogFileName();
  void writeEntry(const CString* sourceFile, int line, const char* text);

  BOOL m_rotationPending;
};

// The library's global logger.
extern KvLogger kvLogger;
