/*
 * Checks the message id first, then the length of the whole line, and only then starts the item
 * program. Both refusals end alike: a log line, error 9002 and false.
 */
#include "ItemLauncher.h"

#include <cstring>

#include "ErrorBox.h"
#include "mailcmd/mailcmd.h"
#include "support/xecommon.h"
#include "support/xeprogstart.h"

namespace xemail {

bool isValidMessageId(const char* id) {
  if (!id || !*id) return false;
  // Bytes above 0x7F fail either way: below the blank where char is signed, above the tilde where
  // it is not.
  for (const char* c = id; *c; ++c)
    if (*c <= ' ' || *c > '~') return false;
  return true;
}

bool fitsWorkingBuffer(const std::string& commandLine, const char* id) {
  // The ones are the mode digit, the blank and the closing NUL: 20 characters with id "m1" need
  // 20+4+1+1+2+1 = 29.
  size_t needed = commandLine.size() + std::strlen(" -c ") + 1 + 1 + (id ? std::strlen(id) : 0) + 1;
  return needed <= XEMAIL_CMDLINE_SIZE;
}

bool runItemProgram(const std::string& commandLine, int mode, const char* id) {
  // The id comes from the mail: it must stay one argument of the program,
  // and the program must get all of it.
  if (!isValidMessageId(id)) {
    writeDebugLog(DBG_ERROR, "XEMAIL:Command, message id refused (empty, blank or not printable)\r\n");
    showErrorString(XEMAIL_ERR_NOTRUN);
    return false;
  }
  if (!fitsWorkingBuffer(commandLine, id)) {
    writeDebugLog(DBG_ERROR, "XEMAIL:Command, command line too long for [%s]\r\n", id);
    showErrorString(XEMAIL_ERR_NOTRUN);
    return false;
  }
  // One digit, so mode must be 0 to 9.
  char modeText[2] = {static_cast<char>('0' + mode), '\0'};
  const char* arguments[] = {"-c", modeText, id, nullptr};
  return forkProgramWithArguments(commandLine.c_str(), arguments) == 0;
}

}  // namespace xemail
