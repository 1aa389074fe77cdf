// The desktop's clipboard as the server keeps it: who has it open, who owns
// it, its formats in the order they were set (bytes, or promised by the
// owner), and the registered format names. Clients are the server's
// connections; a client's process is given with each call that needs it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "link/Protocol.h"

namespace vlm::user {

class Clipboard {
 public:
  // Sequence numbers start at `firstSequence`, so that a client's record of
  // a setting made with a server before never names one of this server's.
  explicit Clipboard(uint32_t firstSequence = 1) : sequence_(firstSequence) {}

  // kOk, or kBusy when another client has it open. A client that has it
  // open may open it again (for another window of its own).
  uint32_t open(int client, uint32_t hwnd);
  uint32_t close(int client);
  // Drops every format; the window the client opened it for becomes the
  // owner, its process the one that may render promised formats.
  uint32_t empty(int client, uint32_t pid, uint32_t* previousOwner);
  uint32_t set(int client, uint32_t pid, proto::ClipSet& m, proto::ClipSetReply* reply);
  proto::ClipData get(int client, const proto::ClipGet& m) const;
  proto::ClipStateReply state(int client) const;
  uint32_t registerFormat(const std::string& name, uint32_t* format);
  bool formatName(uint32_t format, std::string* name) const;

  // The client's connection closed: the clipboard it had open is closed.
  void clientLeft(int client);
  // The process ended: what it promised can never be rendered.
  void processLeft(uint32_t pid);
  // The owner window is gone (destroyed): its promises go with it.
  void ownerGone();
  uint32_t owner() const { return owner_; }

  // The block files of formats that have gone since the last call, for the
  // server to remove.
  std::vector<std::string> takeDroppedBlocks() { return std::exchange(dropped_, {}); }

  // Whether the records agree with each other (the fuzzer checks it).
  bool consistent() const;

 private:
  struct Format {
    uint32_t id = 0;
    bool delayed = false;
    uint32_t version = 0;
    std::string data;
    std::string block;  // its bytes' block file, when they are not in `data`
    uint32_t blockSize = 0;
    uint64_t size() const { return block.empty() ? data.size() : blockSize; }
  };
  void dropPromises();
  void changed() { ++sequence_; }

  int openClient_ = -1;
  uint32_t openWindow_ = 0;
  uint32_t owner_ = 0, ownerPid_ = 0;
  uint32_t sequence_, generation_ = 1;
  uint64_t bytes_ = 0;
  std::vector<Format> formats_;
  std::vector<std::string> dropped_;
  std::map<std::string, uint32_t> byName_;  // names folded to lower case
  std::vector<std::string> names_;          // by number - kFirstRegisteredFormat
};

}  // namespace vlm::user
