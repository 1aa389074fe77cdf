// The desktop's record logs (the message-box log, the help log): one record
// a line, its fields separated by tabs, texts with tab, newline, carriage
// return and backslash escaped. Written and read through these, so every
// log of the desktop escapes alike.
#pragma once

#include <string>
#include <vector>

namespace vlm::user {

std::string escapeField(const std::string& s);
std::string unescapeField(const std::string& s);
std::vector<std::string> splitFields(const std::string& line);
// Appends one line (a newline is added) under an exclusive lock of the
// file, so that lines of several processes never mix; the file is made
// when missing. False when it cannot be written.
bool appendLogLine(const std::string& path, const std::string& line);
// Every line of the file, oldest first (none when it cannot be read).
std::vector<std::string> readLogLines(const std::string& path);

}  // namespace vlm::user
