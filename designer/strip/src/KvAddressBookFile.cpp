/*
 * Loads an address book from its file and writes it back when it has changed. load() leaves a
 * state and a byte image of the book behind, and save() decides by both, so load() comes first on
 * the same object. A file that held something unreadable is not written over, and a successful
 * save becomes the new base for comparison.
 */
#include "strip/KvAddressBookFile.h"

#include <cstdlib>
#include <memory>

#include "kernel/winbase.h"
#include "strip/KvAddressItemArray.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/foundation/KvLocations.h"

namespace {

// A file that holds no byte, with no interrupted save beside it: nothing
// of a book can be lost by writing it.
bool isEmptyFile(const CString& path) {
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA(path, &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return data.nFileSizeLow == 0 && data.nFileSizeHigh == 0 &&
         !kvFileExists(KvDbFile::pendingPath(path));
}

CString reasonOf(CException* e) {
  char text[512] = "";
  e->GetErrorMessage(text, sizeof text);
  return text;
}

}  // namespace

CString KvAddressBookFile::resolvePath(const CString& setting) {
  CString name = setting;
  name.TrimLeft();
  name.TrimRight();
  if (name.IsEmpty()) name = DEFAULT_NAME;
  if (name.FindOneOf("\\/:") >= 0) return name;
  return KvDatabaseDir::getDatabasePath() + name;
}

std::vector<BYTE> KvAddressBookFile::imageOf(KvAddressItemArray& book) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    book.Serialize(ar);
  }
  // Detach gives up the buffer, so the length is taken first; the buffer is then this function's
  // to free.
  auto length = static_cast<size_t>(file.GetLength());
  BYTE* bytes = file.Detach();
  std::vector<BYTE> image(bytes, bytes + length);
  std::free(bytes);
  return image;
}

KvAddressItemArray* KvAddressBookFile::load() {
  m_loaded.clear();
  m_state = BOOK_NEW;
  if (!kvFileExists(m_path) && !kvFileExists(KvDbFile::pendingPath(m_path)))
    return new KvAddressItemArray;
  try {
    std::unique_ptr<CObject> object(
        KvDbFile::getObject(m_path, RUNTIME_CLASS(KvAddressItemArray), FALSE));
    // A file that stores no book where the book should stand (a null
    // reference) is as unreadable as a broken one.
    if (object && object->IsKindOf(RUNTIME_CLASS(KvAddressItemArray))) {
      auto* book = static_cast<KvAddressItemArray*>(object.release());
      // The image is the book serialized again, not the file's bytes, so save() compares like with
      // like.
      m_loaded = imageOf(*book);
      m_state = BOOK_READ;
      return book;
    }
  } catch (CException* e) {
    e->Delete();
  }
  // Reached after an exception or a wrong object; an empty file stays BOOK_NEW and may be written.
  if (!isEmptyFile(m_path)) m_state = BOOK_UNREADABLE;
  return new KvAddressItemArray;
}

KvAddressBookFile::SaveResult KvAddressBookFile::save(KvAddressItemArray& book, CString* reason) {
  if (m_state == BOOK_UNREADABLE) return SAVE_KEPT;
  if (book.getSize() == 0) return SAVE_UNCHANGED;
  std::vector<BYTE> image = imageOf(book);
  if (m_state == BOOK_READ && image == m_loaded) return SAVE_UNCHANGED;
  try {
    KvDbFile::saveObject(&book, m_path);
  } catch (CException* e) {
    if (reason) *reason = reasonOf(e);
    e->Delete();
    return SAVE_FAILED;
  }
  // Updated after a successful write, so a failed save still counts as a change next time.
  m_loaded = std::move(image);
  m_state = BOOK_READ;
  return SAVE_WRITTEN;
}
