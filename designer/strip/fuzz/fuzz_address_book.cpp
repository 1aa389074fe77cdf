// Reads arbitrary bytes as the designer's address-book file. Whatever the
// bytes, the reader answers a book (empty when the file is not readable) and
// never crashes; a file it could not read, or read and kept unchanged, is
// never written; a book it read sorts and writes bytes its reader takes
// again and writes unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "kernel/desktop.h"
#include "strip/KvAddressBookFile.h"
#include "strip/KvAddressItemArray.h"

namespace {

std::string g_host;
std::string g_path;
std::string g_desktop;

void removeDesktop() {
  std::error_code ignored;
  std::filesystem::remove_all(g_desktop, ignored);
}

std::unique_ptr<KvAddressItemArray> reload(const std::vector<BYTE>& image) {
  auto book = std::make_unique<KvAddressItemArray>();
  std::vector<BYTE> bytes(image);
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  book->Serialize(ar);
  return book;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char desktop[] = "/tmp/vlm-fuzz-desktop-XXXXXX";
  if (!mkdtemp(desktop)) std::abort();
  g_desktop = desktop;
  std::atexit(removeDesktop);
  setenv("VELMORA_DESKTOP", desktop, 1);
  g_host = std::string(desktop) + "/VELMORA.ADR";
  g_path = vlm::windowsPath(g_host);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    CFile file(g_path.c_str(), CFile::modeCreate | CFile::modeWrite);
    file.Write(data, static_cast<UINT>(size));
  }
  KvAddressBookFile bookFile(g_path.c_str());
  std::unique_ptr<KvAddressItemArray> book(bookFile.load());
  if (!book) std::abort();
  // Unchanged or unreadable: the file stays as it was.
  if (bookFile.save(*book) == KvAddressBookFile::SAVE_WRITTEN) std::abort();
  std::ifstream in(g_host, std::ios::binary);
  std::vector<char> after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (after.size() != size || (size && std::memcmp(after.data(), data, size) != 0)) std::abort();
  if (bookFile.getLoadState() != KvAddressBookFile::BOOK_READ) return 0;

  book->sortItems();
  std::vector<BYTE> first = KvAddressBookFile::imageOf(*book);
  try {
    std::unique_ptr<KvAddressItemArray> again = reload(first);
    if (KvAddressBookFile::imageOf(*again) != first) std::abort();
  } catch (CException* e) {
    e->Delete();
    std::abort();  // the writer made what its reader refuses
  }
  return 0;
}
