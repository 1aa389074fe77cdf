// New-mail notifications of the stores of a process. Another desktop's
// process delivers by writing into the mailbox, so the watch looks: a
// hidden window of the thread that advised runs a timer (the desktop's
// mail setting "NewMailInterval", in milliseconds, 1000 by default), and at
// each tick every message that has arrived in new/ of a watched folder since
// the last look is announced to its sink through that window, that is, in
// the thread's message loop. Messages there when the advise is made are not
// announced; each message is announced once per advise.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "MailStore.h"
#include "user/winuser.h"

namespace vlm::mapix {

class NewMailWatch {
 public:
  static NewMailWatch& get();

  // Watches one folder (its stored path) or, with "", every folder of the
  // store. Answers the connection (0 when no window could be made).
  ULONG advise(const std::shared_ptr<MailStore>& store, const std::string& folder, IMAPIAdviseSink* sink);
  bool unadvise(ULONG connection);

 private:
  struct Connection {
    std::shared_ptr<MailStore> store;
    std::string folder;
    IMAPIAdviseSink* sink = nullptr;
    std::set<std::string> known;  // messages in new/ seen so far
  };

  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void look();
  // The ids now in new/ of the connection's folders, with their folders.
  static std::map<std::string, std::string> arrived(const Connection& c);

  std::mutex mutex_;
  std::map<ULONG, Connection> connections_;
  ULONG next_ = 1;
  HWND window_ = nullptr;
};

}  // namespace vlm::mapix
