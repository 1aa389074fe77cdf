// The desktop server's answers to the clipboard's requests.
#include "DesktopServer.h"

namespace vlm::user {

using namespace proto;

std::optional<Status> DesktopServer::serve(Client& c, ClipOpen& m) {
  // The window it is opened for must be one of the desktop's (or none).
  if (m.hwnd && !windows_.get(m.hwnd)) {
    catchUp(c.fd);
    if (!windows_.get(m.hwnd)) return Status{kNoWindow};
  }
  return Status{clipboard_.open(c.fd, m.hwnd)};
}

std::optional<Status> DesktopServer::serve(Client& c, ClipClose&) { return Status{clipboard_.close(c.fd)}; }

std::optional<ClipEmptyReply> DesktopServer::serve(Client& c, ClipEmpty&) {
  checkClipboardOwner();
  ClipEmptyReply r;
  r.status = clipboard_.empty(c.fd, c.pid, &r.previousOwner);
  return r;
}

std::optional<ClipSetReply> DesktopServer::serve(Client& c, ClipSet& m) {
  checkClipboardOwner();
  ClipSetReply r;
  r.status = clipboard_.set(c.fd, c.pid, m, &r);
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

void DesktopServer::checkClipboardOwner() {
  uint32_t owner = clipboard_.owner();
  if (owner && !windows_.get(owner)) clipboard_.ownerGone();
}

}  // namespace vlm::user
