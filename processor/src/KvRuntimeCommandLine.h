// TASKRUN's command line, read in two passes as the mail hooks, agents and
// other programs write it:
//
//   -c <mode> <message id>   (or -w: the same, and show the accepted notice)
//                            mode 1 open, 2 delegate, 3 delete; the last
//                            digit of the mode token counts
//   -k <key>                 a workflow key, in double quotes when it holds blanks
//   -f <file>                a workflow file
//
// The message pass reads -c and -w; the option pass reads one option. The
// texts come from outside (mail hooks, agents): nothing here is trusted.
#pragma once

#include "afx/afx.h"

// Open modes of the option pass.
enum KvOpenMode : int {
  OPEN_LOAD_FILE = 0,
  OPEN_DELIVER_FILE = 1,
  OPEN_BY_KEY = 2,
  OPEN_COLLATE = 3,
};

// The message pass: whether the line names a message, its mode and id.
struct KvMessageStart {
  BOOL named = FALSE;         // -c or -w came with a mode
  int mode = 1;               // 1 open, 2 delegate, 3 delete (the last digit given)
  BOOL showAccepted = FALSE;  // -w
  CString messageId;          // the rest of the line; empty when none came
  // TRUE when the line ends after the mode (nothing to open): the process
  // ends when the mode is not 1.
  BOOL endsAfterMode = FALSE;
};
KvMessageStart readMessageStart(const char* commandLine);

// The option pass: FALSE when the line is not an option TASKRUN knows.
struct KvOptions {
  BOOL valid = TRUE;
  int openMode = OPEN_BY_KEY;
  BOOL showAccepted = FALSE;
  CString workflowKey;  // -k, without its quotes
  CString fileName;     // -f, lower-cased
};
KvOptions readOptions(const char* commandLine);

// Moves pos to the next character that is not white space; FALSE (pos at
// the end) when there is none.
BOOL skipBlanks(const char* text, unsigned& pos);
