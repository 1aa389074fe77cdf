// The address book file of a post office:
//
//   # Velmora address book: address<TAB>display name
//   alice<TAB>Alice Able
//
// Lines that are not of this form are skipped (and logged by the caller).
// Changes are made under the lock file, written aside and renamed into place.
#pragma once

#include <string>
#include <vector>

#include "postoffice/lockedfile.h"
#include "postoffice/postoffice.h"

namespace vlm::po {

class AddressBook {
 public:
  explicit AddressBook(std::string directory) : dir_(std::move(directory)) {}

  std::string path() const { return dir_ + "/addressbook"; }
  // The entries; `skipped` gets the lines that were not entries.
  std::vector<MailUser> read(std::vector<std::string>* skipped = nullptr) const;
  // Writes the whole book; false when it could not be replaced.
  bool write(const std::vector<MailUser>& users) const;

  // Holds the book's lock for changes (an exclusive lock on its lock file).
  class Lock : public FileLock {
   public:
    explicit Lock(const AddressBook& book) : FileLock(book.path()) {}
  };

  // Names keep no tabs, line ends or other control characters.
  static std::string cleanName(const std::string& name);

 private:
  std::string dir_;
};

}  // namespace vlm::po
