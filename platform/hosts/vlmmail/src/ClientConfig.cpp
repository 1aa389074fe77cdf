/*
 * Turns lines of the profile into handler entries. Each look-up reads its own section and hands
 * the text to parse; message classes and events then take the command number from the caller,
 * while menu commands carry their own. A key that is not configured reads as empty text, which
 * parse refuses, so it comes back as no handler.
 */
#include "ClientConfig.h"

#include <cstdlib>

#include "kernel/winbase.h"

namespace vlmmail {

namespace {

std::string profileValue(const char* section, const std::string& key) {
  char value[1024] = "";
  GetPrivateProfileStringA(section, key.c_str(), "", value, sizeof value, VLMMAIL_PROFILE);
  return value;
}

// The next field up to a semicolon; false when there is none left.
bool nextField(const std::string& value, size_t& at, std::string& field) {
  size_t end = value.find(';', at);
  // The semicolon is needed even after the last fixed field: "A;B" is refused, while "A;B;" gives
  // an entry with an empty command line.
  if (end == std::string::npos) return false;
  field = value.substr(at, end - at);
  at = end + 1;
  return true;
}

}  // namespace

std::optional<HandlerEntry> ClientConfig::parse(const std::string& value, bool withNumber) {
  HandlerEntry e;
  size_t at = 0;
  if (!nextField(value, at, e.library) || !nextField(value, at, e.entry) || e.library.empty() || e.entry.empty())
    return std::nullopt;
  if (withNumber) {
    std::string number;
    if (!nextField(value, at, number) || number.empty()) return std::nullopt;
    char* end = nullptr;
    // Base 0 reads 0xF002 as hexadecimal and 010 as octal 8; trailing text, or a number too large
    // for a WORD, refuses the whole value.
    unsigned long n = std::strtoul(number.c_str(), &end, 0);
    if (*end || n > 0xFFFF) return std::nullopt;
    e.command = static_cast<WORD>(n);
  }
  e.commandLine = value.substr(at);
  return e;
}

std::optional<HandlerEntry> ClientConfig::forMessageClass(const std::string& messageClass, WORD command) {
  if (messageClass.empty()) return std::nullopt;
  auto e = parse(profileValue("Custom Messages", messageClass), false);
  if (e) e->command = command;
  return e;
}

std::optional<HandlerEntry> ClientConfig::forCommand(const std::string& name, const std::string& messageClass) {
  auto e = parse(profileValue("Custom Commands", name), true);
  // Only the line is borrowed: library, entry and number stay those of the menu command.
  if (e && e->commandLine.empty()) {
    if (auto byClass = forMessageClass(messageClass, e->command)) e->commandLine = byClass->commandLine;
  }
  return e;
}

std::optional<HandlerEntry> ClientConfig::forEvent(const std::string& name, WORD command) {
  auto e = parse(profileValue("Events", name), false);
  if (e) e->command = command;
  return e;
}

}  // namespace vlmmail
