// The file that keeps the designer's address book between sessions: where it
// is, reading it, and writing it back only when that is safe and useful.
//
// A book that exists but cannot be read (held by another designer, damaged,
// written by a newer version) is shown empty, and is never written over: the
// entries in it would be lost. A book read and left as it was is not written
// again.
#pragma once

#include <vector>

#include "afx/afx.h"

class KvAddressItemArray;

class KvAddressBookFile {
 public:
  static constexpr const char* DEFAULT_NAME = "VELMORA.ADR";

  enum LoadState {
    BOOK_NEW,         // no file yet (or an empty one): a new book
    BOOK_READ,        // read as it is on file
    BOOK_UNREADABLE,  // there, but not readable: kept as it is
  };
  enum SaveResult {
    SAVE_WRITTEN,
    SAVE_UNCHANGED,  // the book is as it was read, or empty: nothing written
    SAVE_KEPT,       // the file was not readable: it is left alone
    SAVE_FAILED,
  };

  // The book's path from the setting's text: an empty setting names the
  // default file; a bare file name lies in the database directory; a path
  // is used as given.
  static CString resolvePath(const CString& setting);

  explicit KvAddressBookFile(const CString& path) : m_path(path) {}

  // Reads the book; never null (an empty book when there is none or it
  // cannot be read). The caller owns the answer.
  KvAddressItemArray* load();
  LoadState getLoadState() const { return m_state; }
  const CString& getPath() const { return m_path; }

  // Writes the book when it holds an entry and differs from what was read.
  // A failure's reason goes to `reason`.
  SaveResult save(KvAddressItemArray& book, CString* reason = nullptr);

  // The book's archive form (without the file's version stamp).
  static std::vector<BYTE> imageOf(KvAddressItemArray& book);

 private:
  CString m_path;
  LoadState m_state = BOOK_NEW;
  std::vector<BYTE> m_loaded;
};
