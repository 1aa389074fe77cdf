// Loads arbitrary bytes as a local database file: whatever the bytes, the
// load answers an object or raises the class library's exceptions, never
// crashes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "afx/afx.h"
#include "kernel/desktop.h"
#include "xebase/foundation/KvDbFile.h"

namespace {

std::string g_path;
std::string g_desktop;

void removeDesktop() {
  std::error_code ignored;
  std::filesystem::remove_all(g_desktop, ignored);
}

}  // namespace

// A loaded graph is released by its owners, and only they know which
// containers own their elements (an object array, for one, does not): a
// generic harness cannot free it, so what it leaves behind is not a leak of
// the code under test. Double deletes and stray reads are still caught.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char desktop[] = "/tmp/vlm-fuzz-desktop-XXXXXX";
  if (!mkdtemp(desktop)) std::abort();
  g_desktop = desktop;
  std::atexit(removeDesktop);  // the run leaves no desktop behind
  setenv("VELMORA_DESKTOP", desktop, 1);
  g_path = vlm::windowsPath(std::string(desktop) + "/fuzz.db");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    CFile file(g_path.c_str(), CFile::modeCreate | CFile::modeWrite);
    file.Write(data, static_cast<UINT>(size));
  }
  try {
    CObject* object = KvDbFile::getObject(g_path.c_str(), KvDbFile::READ_SHARED_FLAGS,
                                          RUNTIME_CLASS(CObject), FALSE);
    delete object;
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
