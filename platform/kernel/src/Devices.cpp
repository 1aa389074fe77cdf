/*
 * Recognises device names in the last component of a path and maps them to host files. A device
 * without a host counterpart is still told apart from an ordinary name, but its host path is
 * empty.
 */
#include "Devices.h"

#include "CaseFold.h"
#include "kernel/desktop.h"

namespace vlm {

DosDevice dosDevice(const std::string& windowsPath) {
  // C:\tmp\nul.txt is cut to "nul" and so names the null device.
  size_t start = windowsPath.find_last_of("\\/:");
  std::string name = windowsPath.substr(start == std::string::npos ? 0 : start + 1);
  // The extension and trailing blanks do not count.
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (equalsNoCase(name, "NUL")) return DosDevice::Null;
  if (equalsNoCase(name, "CON")) return DosDevice::Console;
  if (equalsNoCase(name, "AUX") || equalsNoCase(name, "PRN")) return DosDevice::Absent;
  // Exactly one digit from 1 to 9 counts: COM1 is a device, COM0 and COM10 are ordinary names.
  if (name.size() == 4 && name[3] >= '1' && name[3] <= '9' &&
      (equalsNoCase(name.substr(0, 3), "COM") || equalsNoCase(name.substr(0, 3), "LPT")))
    return DosDevice::Absent;
  return DosDevice::None;
}

bool isDosDeviceName(const std::string& windowsPath) { return dosDevice(windowsPath) != DosDevice::None; }

std::string deviceHost(DosDevice device) {
  switch (device) {
    case DosDevice::Null: return "/dev/null";
    case DosDevice::Console: return "/dev/tty";
    default: return "";
  }
}

}  // namespace vlm
