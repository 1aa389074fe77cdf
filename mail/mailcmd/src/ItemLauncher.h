// Starting the program of the configured command line on one message: the
// program gets "-c", the mode and the message id as three arguments of its
// own.
#pragma once

#include <string>

namespace xemail {

// Whether a message id may be handed to a program: printable characters
// without blanks, and not empty.
bool isValidMessageId(const char* id);
// Whether the configured line with " -c ", the mode, a blank and the id fits
// the working buffer of XEMAIL_CMDLINE_SIZE bytes.
bool fitsWorkingBuffer(const std::string& commandLine, const char* id);

// Checks the id and the size, then starts the program; a refused id or
// line shows error 9002 and starts nothing. Answers true when started.
bool runItemProgram(const std::string& commandLine, int mode, const char* id);

}  // namespace xemail
