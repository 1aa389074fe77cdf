/*
 * Keeps the clipboard's state in memory and answers each call with a status code. A client opens
 * it, empties it to make its window the owner, sets formats and closes; reading formats also needs
 * it open. Settings and removals move sequence_, which stamps each format's version, while
 * emptying moves generation_. Block files are not deleted here: their names gather in dropped_
 * until the caller takes them.
 */
#include "Clipboard.h"

#include <algorithm>

#include "kernel/asciicase.h"

namespace vlm::user {

using namespace proto;

// Opening again replaces the window, so a later empty() gives ownership to the latest one.
uint32_t Clipboard::open(int client, uint32_t hwnd) {
  if (openClient_ >= 0 && openClient_ != client) return kBusy;
  openClient_ = client;
  openWindow_ = hwnd;
  return kOk;
}

// Owner, formats and promises outlive the close; only the opener and its window are reset.
uint32_t Clipboard::close(int client) {
  if (openClient_ != client) return kNotOpen;
  openClient_ = -1;
  openWindow_ = 0;
  return kOk;
}

uint32_t Clipboard::empty(int client, uint32_t pid, uint32_t* previousOwner) {
  if (openClient_ != client) return kNotOpen;
  *previousOwner = owner_;
  for (const Format& f : formats_)
    if (!f.block.empty()) dropped_.push_back(f.block);
  formats_.clear();
  bytes_ = 0;
  // Opened without a window, the clipboard ends up with no owner, and set() then refuses promises.
  owner_ = openWindow_;
  ownerPid_ = owner_ ? pid : 0;
  ++generation_;
  changed();
  return kOk;
}

uint32_t Clipboard::set(int client, uint32_t pid, ClipSet& m, ClipSetReply* reply) {
  auto it = std::find_if(formats_.begin(), formats_.end(), [&](const Format& f) { return f.id == m.format; });
  // Whoever has it open sets formats; the owner's process renders the ones
  // it promised whoever has it open.
  bool rendering = !m.delayed && it != formats_.end() && it->delayed && ownerPid_ && pid == ownerPid_;
  // A promise can thus be fulfilled while another client has the clipboard open, but only until it
  // is filled: after that it->delayed is false.
  if (openClient_ != client && !rendering) return kNotOpen;
  bool inBlock = !m.block.empty();
  if (m.format == 0 || (m.delayed && (!m.data.empty() || inBlock)) || (inBlock && !m.data.empty())) return kBadRequest;
  if (m.delayed && !owner_) return kBadRequest;  // nobody could render it
  uint64_t old = it == formats_.end() ? 0 : it->size();
  uint64_t size = inBlock ? m.blockSize : m.data.size();
  // The replaced format's size is taken off first: with 100 bytes held, swapping a 30-byte format
  // for 50 counts as 120. Refusals all come before the first change, so a failed set leaves
  // everything as it was.
  if (size > kMaxClipboardFormat || bytes_ - old + size > kMaxClipboardTotal) return kTooLarge;
  if (it == formats_.end()) {
    Format added;
    added.id = m.format;
    it = formats_.insert(formats_.end(), std::move(added));
  }
  if (!it->block.empty()) dropped_.push_back(it->block);
  bytes_ = bytes_ - old + size;
  it->delayed = m.delayed != 0;
  // Moved out of the request, so the caller must not rely on m's data or block after kOk.
  it->data = std::move(m.data);
  it->block = std::move(m.block);
  it->blockSize = inBlock ? m.blockSize : 0;
  changed();
  // Read after changed(), so the version is new to this setting.
  it->version = sequence_;
  reply->version = sequence_;
  reply->generation = generation_;
  return kOk;
}

ClipData Clipboard::get(int client, const ClipGet& m) const {
  ClipData r;
  if (openClient_ != client) {
    r.status = kNotOpen;
    return r;
  }
  auto it = std::find_if(formats_.begin(), formats_.end(), [&](const Format& f) { return f.id == m.format; });
  if (it == formats_.end()) {
    r.status = kNotFound;
    return r;
  }
  r.version = it->version;
  r.generation = generation_;
  r.owner = owner_;
  r.delayed = it->delayed;
  // A caller that already holds this version gets no bytes again; a promise is never "same", as it
  // has no bytes yet.
  r.same = !it->delayed && m.knownVersion == it->version;
  if (!it->delayed && !r.same) {
    r.data = it->data;
    r.block = it->block;
    r.blockSize = it->blockSize;
  }
  return r;
}

ClipStateReply Clipboard::state(int client) const {
  ClipStateReply r;
  r.sequence = sequence_;
  r.generation = generation_;
  r.owner = owner_;
  r.openWindow = openWindow_;
  // Without the second test, a client of -1 would match the closed state.
  r.openByCaller = openClient_ == client && client >= 0;
  for (const Format& f : formats_) {
    r.formats.push_back(f.id);
    if (f.delayed) r.delayed.push_back(f.id);
  }
  return r;
}

uint32_t Clipboard::registerFormat(const std::string& name, uint32_t* format) {
  if (name.empty() || name.size() > kMaxFormatName) return kBadRequest;
  std::string key = lowerCase(name);
  auto it = byName_.find(key);
  if (it != byName_.end()) {
    *format = it->second;
    return kOk;
  }
  // Numbers run from first to last inclusive: were they 10 to 12, a fourth name would find size 3
  // > 2 and be refused.
  if (names_.size() > kLastRegisteredFormat - kFirstRegisteredFormat) return kTooLarge;
  *format = kFirstRegisteredFormat + static_cast<uint32_t>(names_.size());
  // The first spelling is kept; later ones differing only in case get the same number.
  names_.push_back(name);
  byName_[key] = *format;
  return kOk;
}

bool Clipboard::formatName(uint32_t format, std::string* name) const {
  if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= names_.size()) return false;
  *name = names_[format - kFirstRegisteredFormat];
  return true;
}

void Clipboard::clientLeft(int client) {
  if (openClient_ == client) close(client);
}

void Clipboard::processLeft(uint32_t pid) {
  if (ownerPid_ && ownerPid_ == pid) ownerGone();
}

void Clipboard::ownerGone() {
  dropPromises();
  owner_ = 0;
  ownerPid_ = 0;
}

void Clipboard::dropPromises() {
  size_t before = formats_.size();
  // Promises count zero bytes and have no block, so bytes_ and dropped_ stay as they are.
  std::erase_if(formats_, [](const Format& f) { return f.delayed; });
  if (formats_.size() != before) changed();
}

bool Clipboard::consistent() const {
  uint64_t bytes = 0;
  for (size_t i = 0; i < formats_.size(); ++i) {
    const Format& f = formats_[i];
    if (f.id == 0 || (f.delayed && (!f.data.empty() || !f.block.empty() || !owner_))) return false;
    if (!f.block.empty() && !f.data.empty()) return false;
    for (size_t j = i + 1; j < formats_.size(); ++j)
      if (formats_[j].id == f.id) return false;
    bytes += f.size();
  }
  if (bytes != bytes_ || bytes_ > kMaxClipboardTotal) return false;
  // The reverse is allowed: a client may have it open with no window.
  if ((openClient_ < 0) && openWindow_) return false;
  return byName_.size() == names_.size();
}

}  // namespace vlm::user
