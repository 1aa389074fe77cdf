/*
 * Resolves a configured handler to a function and calls it on the caller's thread, returning once
 * the handler has returned. What the handler itself does or answers is not reported back.
 */
#include "CustomHandler.h"

#include <cstdio>
#include <map>
#include <vector>

#include "hosts/customcmd.h"
#include "kernel/winbase.h"

namespace vlmmail {

bool CustomHandler::call(const HandlerEntry& handler, const char* messageId, HWND mainWindow) {
  static std::map<std::string, HMODULE> loaded;
  // A new name gets a null slot, so a library that failed to load is tried again at the next call.
  HMODULE& library = loaded[handler.library];
  if (!library) library = LoadLibraryA(handler.library.c_str());
  if (!library) {
    std::fprintf(stderr, "vlmmail: cannot load %s (error %lu)\n", handler.library.c_str(),
                 static_cast<unsigned long>(GetLastError()));
    return false;
  }
  auto entry = reinterpret_cast<CUSTOMCMD_ENTRY>(GetProcAddress(library, handler.entry.c_str()));
  if (!entry) {
    std::fprintf(stderr, "vlmmail: %s has no entry %s\n", handler.library.c_str(), handler.entry.c_str());
    return false;
  }
  // The handler gets buffers of its own, as the client's configuration is
  // not the handler's to change.
  std::vector<char> line(handler.commandLine.begin(), handler.commandLine.end());
  line.push_back('\0');
  std::string id = messageId ? messageId : "";
  // The block points into line and id, which end with this call; a handler must copy what it wants
  // to keep.
  CUSTOMCMDBLOCK block{CUSTOMCMD_VERSION, handler.command, line.data(), messageId ? id.data() : nullptr,
                       mainWindow};
  entry(&block);
  return true;
}

}  // namespace vlmmail
