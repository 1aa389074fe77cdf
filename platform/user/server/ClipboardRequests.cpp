// The desktop server's answers to the clipboard's requests.
#include "DesktopServer.h"
#include "link/ClipboardBlocks.h"

namespace vlm::user {

using namespace proto;

std::optional<ClipOpenReply> DesktopServer::serve(Client& c, ClipOpen& m) {
  ClipOpenReply r;
  // The window it is opened for must be one of the desktop's (or none).
  if (m.hwnd && !windows_.get(m.hwnd)) {
    catchUp(c.fd);
    if (!windows_.get(m.hwnd)) {
      r.status = kNoWindow;
      return r;
    }
  }
  r.status = clipboard_.open(c.fd, m.hwnd);
  if (r.status == kBusy) {
    // Clients close the clipboard with a notice: one written before this
    // request (the closer may have told this client to go ahead since) is
    // served first.
    catchUp(c.fd);
    r.status = clipboard_.open(c.fd, m.hwnd);
  }
  if (r.status == kOk) {
    checkClipboardOwner();
    r.owner = clipboard_.owner();
  }
  return r;
}

// Sent as a notice by the clients (unanswered), or as a request.
std::optional<Status> DesktopServer::serve(Client& c, ClipClose&) { return Status{clipboard_.close(c.fd)}; }

// Sent as a notice by the clients (unanswered), or as a request.
std::optional<ClipEmptyReply> DesktopServer::serve(Client& c, ClipEmpty&) {
  checkClipboardOwner();
  ClipEmptyReply r;
  r.status = clipboard_.empty(c.fd, c.pid, &r.previousOwner);
  removeDroppedClipboardBlocks();
  return r;
}

std::optional<ClipSetReply> DesktopServer::serve(Client& c, ClipSet& m) {
  checkClipboardOwner();
  ClipSetReply r;
  std::string stored;
  if (!m.block.empty()) {
    // Bytes in a block file: taken over under a name of the server's, so
    // the setter can no longer change them; a block that is not a setter's
    // plain file of the size it says is refused (and left to the setter).
    if (m.blockSize > kMaxClipboardFormat) {
      r.status = kTooLarge;
      return r;
    }
    if (!adoptClipboardBlock(m.block, m.blockSize, nextClipboardBlock_++, &stored)) {
      r.status = kBadRequest;
      return r;
    }
    m.block = stored;
  }
  r.status = clipboard_.set(c.fd, c.pid, m, &r);
  if (r.status != kOk && !stored.empty()) removeStoredBlock(stored);
  removeDroppedClipboardBlocks();
  return r;
}

std::optional<ClipData> DesktopServer::serve(Client& c, ClipGet& m) {
  dropDeadClients();
  checkClipboardOwner();
  return clipboard_.get(c.fd, m);
}

std::optional<ClipStateReply> DesktopServer::serve(Client& c, ClipState&) {
  dropDeadClients();
  checkClipboardOwner();
  return clipboard_.state(c.fd);
}

std::optional<ClipFormatReply> DesktopServer::serve(Client&, ClipRegister& m) {
  ClipFormatReply r;
  r.status = clipboard_.registerFormat(m.name, &r.format);
  if (r.status == kOk) r.name = m.name;
  return r;
}

std::optional<ClipFormatReply> DesktopServer::serve(Client&, ClipFormatName& m) {
  ClipFormatReply r;
  r.format = m.format;
  if (!clipboard_.formatName(m.format, &r.name)) r.status = kNotFound;
  return r;
}

void DesktopServer::removeDroppedClipboardBlocks() {
  for (const std::string& block : clipboard_.takeDroppedBlocks()) removeStoredBlock(block);
}

void DesktopServer::checkClipboardOwner() {
  uint32_t owner = clipboard_.owner();
  if (owner && !windows_.get(owner)) clipboard_.ownerGone();
}

}  // namespace vlm::user
