// The custom-command mail client: a user logged on to the post office, the
// configured handlers called at start-up and exit, for each new message of
// a configured class, and for the user's commands on an item.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "postoffice/mailsession.h"
#include "user/winuser.h"

namespace vlmmail {

#define VLMMAIL_CLASS "VLMMAIL"
// How often the inbox is looked at for new mail (test clock).
constexpr UINT kPollMs = 500;

class MailClient {
 public:
  // Logs the desktop's mail user on; false (said on standard error) when
  // the desktop has no usable mail user.
  bool logon();

  // Runs the client until its window is closed: the start-up handler, new
  // mail announced to the handlers of its class, the exit handler at the
  // end. Answers the exit code.
  int run();
  // The user's command on one message: "open" (the class's handler with the
  // open command), or a configured menu command ("Delegate", "Delete", ...).
  // Answers 0, or 1 when the message or its handler is unknown.
  int itemCommand(const std::string& command, const std::string& id);
  // The inbox, one line per message: id, class, flags, subject (tabs).
  int listInbox();

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void announceNewMail();
  void event(const char* name, WORD command);
  std::string messageClass(const std::string& id) const;

  std::unique_ptr<vlm::po::MailSession> session_;
  std::set<std::string> announced_;
  HWND window_ = nullptr;
};

}  // namespace vlmmail
