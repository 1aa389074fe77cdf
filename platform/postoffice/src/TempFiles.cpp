// Received attachments as files in the desktop's temporary directory.
#include <cstring>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "postoffice/mailsession.h"

namespace vlm::po {
namespace {

constexpr const char* kFallbackName = "ATTACH.DAT";
constexpr size_t kLongestName = 200;
constexpr int kVariants = 1000;

}  // namespace

std::string plainFileName(const std::string& name) {
  // Only the last component of whatever path the sender gave: a received
  // name never reaches outside the temporary directory.
  size_t cut = name.find_last_of("\\/:");
  std::string plain = cut == std::string::npos ? name : name.substr(cut + 1);
  for (char& c : plain)
    if (static_cast<unsigned char>(c) < 0x20 || strchr("<>\"|?*", c)) c = '_';
  while (!plain.empty() && (plain.back() == '.' || plain.back() == ' ')) plain.pop_back();
  while (!plain.empty() && plain.front() == ' ') plain.erase(0, 1);
  if (plain.empty()) return kFallbackName;
  // A device name (CON, con.ymr, NUL.txt, COM1) would open the device, not
  // make a file: the name is kept, but no longer a device's.
  if (isDosDeviceName(plain)) plain = "_" + plain;
  if (plain.size() > kLongestName) {
    size_t dot = plain.find_last_of('.');
    std::string ext = dot != std::string::npos && plain.size() - dot <= 16 ? plain.substr(dot) : "";
    plain = plain.substr(0, kLongestName - ext.size()) + ext;
  }
  return plain;
}

std::string writeTemporaryFile(const std::string& name, const MessageWriter& write) {
  char dir[MAX_PATH];
  DWORD n = GetTempPathA(sizeof dir, dir);
  if (n == 0 || n >= sizeof dir) return "";
  CreateDirectoryA(dir, nullptr);
  std::string plain = plainFileName(name);
  size_t dot = plain.find_last_of('.');
  std::string stem = dot == std::string::npos || dot == 0 ? plain : plain.substr(0, dot);
  std::string ext = dot == std::string::npos || dot == 0 ? "" : plain.substr(dot);
  for (int variant = 0; variant < kVariants; ++variant) {
    std::string path = std::string(dir) + (variant ? stem + "~" + std::to_string(variant) + ext : plain);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return "";
    }
    bool ok = write(h) == Status::Ok;
    CloseHandle(h);
    if (ok) return path;
    DeleteFileA(path.c_str());
    return "";
  }
  return "";
}

}  // namespace vlm::po
