// The device names of the original file system: NUL, CON, AUX, PRN, COM1-9
// and LPT1-9 name a device, never a file, whatever their extension and
// whichever directory they stand in ("C:\data\nul.txt" is NUL too).
#pragma once

#include <string>

namespace vlm {

enum class DosDevice {
  None,     // an ordinary file name
  Null,     // NUL: reads nothing, takes every write
  Console,  // CON: the process's terminal
  Absent,   // a port or printer this machine does not have
};

DosDevice dosDevice(const std::string& windowsPath);

// The host device that stands for it ("" for Absent and None).
std::string deviceHost(DosDevice device);

}  // namespace vlm
