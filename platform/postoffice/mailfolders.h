// The folders of one mailbox, in the Maildir++ layout that mail tools know:
//
//   <mailbox>/                  the Inbox: the mailbox's own Maildir
//   <mailbox>/.<name>/          a folder at the top, itself a Maildir
//   <mailbox>/.<name>.<name>/   a folder inside it, and so on
//   <mailbox>/receivefolders    the receive folders: class<TAB>folder path
//
// A folder path is its names from the top joined by '/' ("Sent Items",
// "Projects/Budget"); "" is the root above them all, which holds folders but
// no messages. In a directory name each '.', '%', '/' and control character
// of a name is written as '%' and two hex digits. Names are kept with their
// case and compared ignoring it.
//
// A message keeps its unique name in whatever folder it is moved to, so a
// message id names the message in the whole mailbox (find).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "postoffice/postoffice.h"

namespace vlm::po {

class MailFolders {
 public:
  static constexpr const char* kInbox = "Inbox";
  static constexpr size_t kLongestName = 255;

  explicit MailFolders(std::string mailboxDirectory) : dir_(std::move(mailboxDirectory)) {}
  const std::string& directory() const { return dir_; }

  // The path as stored (its names in their own case), or none when there is
  // no such folder. "" is the root.
  std::optional<std::string> resolve(const std::string& path) const;
  // The Maildir of an existing folder's path as stored; the root has none.
  Mailbox box(const std::string& storedPath) const;
  // Every folder's path, the Inbox first.
  std::vector<std::string> all() const;
  // The paths of a folder's own folders.
  std::vector<std::string> children(const std::string& storedPath) const;
  // Makes folder `name` inside `parentPath`: InvalidArgument for a bad name,
  // Failure when it cannot be made. `made` gets its path.
  Status create(const std::string& parentPath, const std::string& name, std::string& made) const;
  // Removes a folder with everything in it and below it (never the Inbox).
  Status remove(const std::string& storedPath) const;

  // The folder holding message `id` and its entry, looked for in the Inbox
  // first.
  std::optional<std::pair<std::string, MessageEntry>> find(const std::string& id) const;

  // The folder that receives a message class: the setting of the longest
  // class that is the message class or one of its leading parts ("IPM" for
  // "IPM.Note"; "" for every class); the Inbox when none is set or its
  // folder is gone. `explicitClass` gets the class whose setting applied.
  std::string receiveFolder(const std::string& messageClass, std::string* explicitClass = nullptr) const;
  Mailbox receiveBox(const std::string& messageClass) const { return box(receiveFolder(messageClass)); }
  // Sets the folder of a class; an empty path removes the class's setting.
  Status setReceiveFolder(const std::string& messageClass, const std::string& storedPath) const;
  // Every setting: class and folder path.
  std::vector<std::pair<std::string, std::string>> receiveFolders() const;

  static bool validName(const std::string& name);
  static std::string parentOf(const std::string& path);
  static std::string nameOf(const std::string& path);

 private:
  std::string directoryOf(const std::string& storedPath) const;
  std::string receivePath() const { return dir_ + "/receivefolders"; }

  std::string dir_;
};

}  // namespace vlm::po
