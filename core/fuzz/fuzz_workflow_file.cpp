// Delivers arbitrary bytes as a received workflow file, the way the delivery
// programs hand one to the run-time control: as a work item, a status object
// and a graph. Whatever the bytes, each delivery ends with an instance, a
// refusal (null or 0) or a class-library exception, and reads nothing
// outside the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "afx/afx.h"
#include "kernel/desktop.h"
#include "registry/winreg.h"
#include "xebase/KvRuntimeControl.h"
#include "xebase/KvRuntimeRoot.h"

namespace {

std::string g_desktop;

void removeDesktop() {
  std::error_code ignored;
  std::filesystem::remove_all(g_desktop, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char desktop[] = "/tmp/vlm-fuzz-desktop-XXXXXX";
  if (!mkdtemp(desktop)) std::abort();
  g_desktop = desktop;
  std::atexit(removeDesktop);
  setenv("VELMORA_DESKTOP", desktop, 1);
  // The store's files go to the throw-away desktop.
  std::string db = vlm::windowsPath(desktop);
  RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Path\\DB", REG_SZ, db.c_str(), 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = g_desktop + "/in.wfl";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  CString file = vlm::windowsPath(path).c_str();
  KvRuntimeControl control;
  for (int kind = 0; kind < 3; ++kind) {
    try {
      if (kind == 0) delete control.deliverTaskwayFile(file, "fuzz", 0);
      if (kind == 1) delete control.deliverMonitorFile(file, "fuzz", 0);
      if (kind == 2) control.deliverGraphFile(file);
    } catch (CException* e) {
      e->Delete();
    }
  }
  return 0;
}
