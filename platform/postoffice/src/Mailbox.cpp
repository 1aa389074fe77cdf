// One Maildir: delivery into tmp/ and new/, flags in cur/ names, reading.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "MaildirName.h"
#include "kernel/winbase.h"
#include "postoffice/lockedfile.h"
#include "postoffice/postoffice.h"

namespace vlm::po {
namespace {

namespace fs = std::filesystem;

// list() splits a cur/ name here: the id stands before the separator, the flags after it.
constexpr const char* kInfoSeparator = ":2,";
constexpr DWORD kWriteChunk = 64 * 1024;

// Call it straight after the failed call, before a close or a delete can change the last error.
// Both disk-full codes become DiskFull, so that callers can tell a full disk from other failures.
Status statusOfLastError() {
  DWORD error = GetLastError();
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? Status::DiskFull : Status::Failure;
}

// Gives a set of flags one spelling, so that setFlags() can compare strings to see whether
// anything changes: "SFS" becomes "FS". std::unique drops neighbouring repeats only, hence the
// sort before it.
std::string sortedFlags(std::string flags) {
  std::sort(flags.begin(), flags.end());
  flags.erase(std::unique(flags.begin(), flags.end()), flags.end());
  return flags;
}

// An empty string passes and means no flags. Allowing letters alone keeps a slash or a second
// separator out of the file name the flags become part of.
bool validFlags(const std::string& flags) {
  return std::all_of(flags.begin(), flags.end(), [](char c) { return isalpha(static_cast<unsigned char>(c)); });
}

// A rename is recorded in the directory, so flushing the file alone does not make its new name
// survive a crash. Failures are ignored, since the callers come here after the rename has
// succeeded.
void syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes a message into a new file and flushes it; removes it on failure.
Status writeNewFile(const std::string& path, const MessageWriter& write) {
  // CREATE_NEW refuses a name that is taken, so one message cannot overwrite another in tmp/;
  // stage() looks for that error and tries a new name.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return statusOfLastError();
  Status status = write(h);
  if (status == Status::Ok) {
    DWORD high = 0;
    // The writer does not tell its size beforehand, so the limit is checked on the finished file.
    // A nonzero high half means 4 GiB or more, whatever the low half says.
    DWORD size = GetFileSize(h, &high);
    if (high || size > kMaxMessageBytes) status = Status::TooLarge;
  }
  // The content is flushed before a caller renames the file, so that a name in new/ or cur/ does
  // not stand for bytes that a crash lost. The error is read before CloseHandle can change it.
  if (status == Status::Ok && !FlushFileBuffers(h)) status = statusOfLastError();
  CloseHandle(h);
  if (status != Status::Ok) DeleteFileA(path.c_str());
  return status;
}

// Held while a message's file is found and renamed: a rewrite, a flag
// change, a removal or a move. Another process's rename of the same file
// between the finding and the renaming would leave two files of one
// message, or a rewrite replacing a name the file no longer has.
class RenameLock : public FileLock {
 public:
  explicit RenameLock(const std::string& mailbox) : FileLock(mailbox + "/maildir") {}
};

}  // namespace

// An id becomes part of a path. Refusing slashes and a leading dot keeps it inside its directory,
// and refusing the colon means the flag separator cannot occur within an id.
bool Mailbox::validId(const std::string& id) {
  if (id.empty() || id.size() > 200 || id[0] == '.') return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
  });
}

bool Mailbox::exists() const {
  std::error_code ec;
  return fs::is_directory(dir_ + "/new", ec) && fs::is_directory(dir_ + "/cur", ec) &&
         fs::is_directory(dir_ + "/tmp", ec);
}

bool Mailbox::create() const {
  std::error_code ec;
  // Errors of the single steps are not looked at; exists() decides at the end. Directories that
  // are already there are no error, so calling this again does no harm.
  for (const char* sub : {"tmp", "new", "cur"}) fs::create_directories(dir_ + "/" + sub, ec);
  return exists();
}

// The writer holds a reference, not a copy: `bytes` must outlive it. WriteFile may take less than
// it was offered, so the loop advances by `written`. With full writes, 150000 bytes go out as
// 65536, 65536 and 18928.
MessageWriter Mailbox::bytesWriter(const std::string& bytes) {
  return [&bytes](HANDLE h) {
    for (size_t done = 0; done < bytes.size();) {
      DWORD chunk = DWORD(std::min<size_t>(kWriteChunk, bytes.size() - done));
      DWORD written = 0;
      if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) return statusOfLastError();
      done += written;
    }
    return Status::Ok;
  };
}

// First half of a delivery: the message is written under tmp/, where list() does not look, until
// commit() gives it its final name or discard() deletes it. A missing mailbox is reported as an
// unknown recipient. A name already taken in tmp/ is replaced by a fresh one, for five attempts at
// most.
Status Mailbox::stage(const MessageWriter& write, StagedMessage& staged) const {
  if (!exists()) return Status::UnknownRecipient;
  for (int attempt = 0; attempt < 5; ++attempt) {
    staged = StagedMessage{dir_, uniqueName(), ""};
    staged.tmpPath = dir_ + "/tmp/" + staged.id;
    Status status = writeNewFile(staged.tmpPath, write);
    if (status == Status::Ok || GetLastError() != ERROR_FILE_EXISTS) return status;
  }
  return Status::Failure;
}

Status Mailbox::stage(const std::string& bytes, StagedMessage& staged) const {
  if (bytes.size() > kMaxMessageBytes) return Status::TooLarge;
  return stage(bytesWriter(bytes), staged);
}

// Second half of a delivery: a rename within the mailbox, so readers see the whole message or none
// of it. On failure the staged file is deleted here, and the caller need not discard it.
Status Mailbox::commit(const StagedMessage& staged) {
  std::string target = staged.mailbox + "/new/" + staged.id;
  if (!MoveFileExA(staged.tmpPath.c_str(), target.c_str(), 0)) {
    // Taken before discard(), whose delete may set another last error.
    Status status = statusOfLastError();
    discard(staged);
    return status;
  }
  // The new name is made durable; the old one in tmp/ need not be (a copy
  // that comes back there after a crash is cleaned up as stale).
  syncDirectory(staged.mailbox + "/new");
  return Status::Ok;
}

void Mailbox::discard(const StagedMessage& staged) { DeleteFileA(staged.tmpPath.c_str()); }

Status Mailbox::deliver(const std::string& bytes, std::string& id) const {
  StagedMessage staged;
  Status status = stage(bytes, staged);
  if (status == Status::Ok) status = commit(staged);
  // The id is empty unless the message has really arrived in new/.
  id = status == Status::Ok ? staged.id : "";
  return status;
}

Status Mailbox::store(const std::string& bytes, const std::string& flags, std::string& id) const {
  if (bytes.size() > kMaxMessageBytes) return Status::TooLarge;
  return store(bytesWriter(bytes), flags, id);
}

// An empty `id` adds a message and returns its new id; a filled one replaces that message's
// content. A replacement keeps the path it finds, so `flags` is checked but does not change the
// flags the message has. New messages go straight to cur/ and therefore do not count as new.
Status Mailbox::store(const MessageWriter& write, const std::string& flags, std::string& id) const {
  if (!validFlags(flags)) return Status::InvalidArgument;
  // A replacement takes the message's name as it is, under the lock until
  // the new file has it.
  std::optional<RenameLock> lock;
  std::optional<MessageEntry> existing;
  if (!id.empty()) {
    // The lock comes before the search and lasts until return, so that the path found is still the
    // message's path when the new file replaces it.
    lock.emplace(dir_);
    if (!(existing = find(id))) return Status::InvalidMessage;
  }
  StagedMessage staged;
  Status status = stage(write, staged);
  if (status != Status::Ok) return status;
  std::string target = existing ? existing->path : dir_ + "/cur/" + staged.id + kInfoSeparator + sortedFlags(flags);
  if (!MoveFileExA(staged.tmpPath.c_str(), target.c_str(), existing ? MOVEFILE_REPLACE_EXISTING : 0)) {
    status = statusOfLastError();
    discard(staged);
    return status;
  }
  syncDirectory(dir_ + "/cur");
  if (!existing) id = staged.id;
  return Status::Ok;
}

// Collects both directories, sorted by delivery time. In new/ the whole name is the id and there
// are no flags; in cur/ a name without the separator is skipped, as are names whose id or flags
// are not valid. A directory that cannot be opened adds nothing.
std::vector<MessageEntry> Mailbox::list() const {
  std::vector<MessageEntry> entries;
  for (const char* sub : {"new", "cur"}) {
    std::error_code ec;
    for (const auto& file : fs::directory_iterator(dir_ + "/" + sub, ec)) {
      std::string name = file.path().filename().string();
      MessageEntry entry;
      entry.isNew = std::string(sub) == "new";
      if (entry.isNew) {
        entry.id = name;
      } else {
        size_t cut = name.find(kInfoSeparator);
        if (cut == std::string::npos) continue;
        entry.id = name.substr(0, cut);
        // The 3 is the length of the separator ":2,".
        entry.flags = name.substr(cut + 3);
      }
      if (!validId(entry.id) || !validFlags(entry.flags)) continue;
      entry.delivered = time_t(deliveryTime(entry.id).first);
      entry.path = file.path().string();
      entries.push_back(entry);
    }
  }
  std::sort(entries.begin(), entries.end(), [](const MessageEntry& a, const MessageEntry& b) {
    auto ta = deliveryTime(a.id), tb = deliveryTime(b.id);
    // The id settles equal times, so the order does not depend on how the directory lists its
    // files.
    return ta != tb ? ta < tb : a.id < b.id;
  });
  return entries;
}

// Reads both directories anew on each call, since the path changes with the flags. A path from an
// earlier call may be out of date.
std::optional<MessageEntry> Mailbox::find(const std::string& id) const {
  if (!validId(id)) return std::nullopt;
  for (const MessageEntry& e : list())
    if (e.id == id) return e;
  return std::nullopt;
}

// `bytes` holds the message only when Ok is returned; a failed read may leave it partly filled.
Status Mailbox::read(const std::string& id, std::string& bytes) const {
  // A flag change renames the file: look again when it moved meanwhile.
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto entry = find(id);
    if (!entry) return Status::InvalidMessage;
    std::ifstream in(entry->path, std::ios::binary);
    if (!in) continue;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) continue;
    if (size_t(size) > kMaxMessageBytes) return Status::TooLarge;
    bytes.assign(size_t(size), '\0');
    in.seekg(0);
    if (in.read(bytes.data(), size)) return Status::Ok;
  }
  return Status::InvalidMessage;
}

// Removal wins over addition: flags "S" with add "FS" and remove "S" give "F". A message that
// vanishes between the search and the rename is looked up again, three times at most.
Status Mailbox::setFlags(const std::string& id, const std::string& add, const std::string& remove) const {
  if (!validFlags(add) || !validFlags(remove)) return Status::InvalidArgument;
  RenameLock lock(dir_);
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto entry = find(id);
    if (!entry) return Status::InvalidMessage;
    std::string flags;
    for (char c : entry->flags + add)
      if (remove.find(c) == std::string::npos) flags += c;
    flags = sortedFlags(flags);
    // A message in new/ is moved to cur/ even when its flags stay empty, because only names in
    // cur/ can carry flags.
    if (!entry->isNew && flags == entry->flags) return Status::Ok;
    std::string target = dir_ + "/cur/" + id + kInfoSeparator + flags;
    if (MoveFileExA(entry->path.c_str(), target.c_str(), 0)) return Status::Ok;
    if (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND)
      return statusOfLastError();
  }
  return Status::InvalidMessage;
}

Status Mailbox::remove(const std::string& id) const {
  RenameLock lock(dir_);
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto entry = find(id);
    if (!entry) return Status::InvalidMessage;
    if (DeleteFileA(entry->path.c_str())) return Status::Ok;
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return statusOfLastError();
  }
  return Status::InvalidMessage;
}

// The message keeps its id and flags and lands in the target's cur/, so a message that was new
// here is no longer new there. The move does not replace a file of the same name in the target.
Status Mailbox::moveTo(const std::string& id, const Mailbox& target) const {
  if (!target.exists()) return Status::Failure;
  RenameLock lock(dir_);
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto entry = find(id);
    if (!entry) return Status::InvalidMessage;
    std::string to = target.dir_ + "/cur/" + id + kInfoSeparator + entry->flags;
    if (MoveFileExA(entry->path.c_str(), to.c_str(), 0)) {
      syncDirectory(target.dir_ + "/cur");
      return Status::Ok;
    }
    if (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND) return statusOfLastError();
  }
  return Status::InvalidMessage;
}

Status Mailbox::copyTo(const std::string& id, const Mailbox& target, std::string& copy) const {
  // store() takes a filled id as an order to replace that message, so `copy` must be empty to get
  // a new one.
  copy.clear();
  // Looked up here for the flags; read() searches again by itself, so a flag change in between
  // does not stop the copy.
  auto entry = find(id);
  if (!entry) return Status::InvalidMessage;
  std::string bytes;
  Status status = read(id, bytes);
  if (status != Status::Ok) return status;
  return target.store(bytes, entry->flags, copy);
}

// Deletes what interrupted deliveries left in tmp/. With 3600 seconds, a file last written 61
// minutes ago goes and one written 10 minutes ago stays. The span must be longer than a message
// may wait between stage() and commit(), or its file is gone before the rename.
void Mailbox::cleanTmp(long seconds) const {
  std::error_code ec;
  auto limit = fs::file_time_type::clock::now() - std::chrono::seconds(seconds);
  for (const auto& file : fs::directory_iterator(dir_ + "/tmp", ec)) {
    std::error_code timeError;
    auto written = fs::last_write_time(file.path(), timeError);
    if (!timeError && written < limit) fs::remove(file.path(), timeError);
  }
}

}  // namespace vlm::po
