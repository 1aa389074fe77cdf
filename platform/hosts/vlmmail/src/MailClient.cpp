/*
 * Runs configured handlers around a post office session. logon must succeed before any other
 * method, as they use session_ without a check. run makes the window and pumps messages; its timer
 * reaches windowProc, which looks for new mail, and closing the window calls the exit handler and
 * ends the loop. itemCommand and listInbox do their work directly, without the loop.
 */
#include "MailClient.h"

#include <cstdio>
#include <strings.h>

#include "ClientConfig.h"
#include "CustomHandler.h"
#include "hosts/customcmd.h"
#include "resources/styles.h"

namespace vlmmail {

namespace {

// windowProc is static and is handed no object, so run leaves the client here before it makes the
// window.
MailClient* theClient = nullptr;
constexpr UINT_PTR kPollTimer = 1;

}  // namespace

bool MailClient::logon() {
  vlm::po::Status status = vlm::po::MailSession::logon("", session_);
  if (status != vlm::po::Status::Ok) {
    std::fprintf(stderr, "vlmmail: cannot log on to the post office: %s\n", vlm::po::statusText(status));
    return false;
  }
  return true;
}

std::string MailClient::messageClass(const std::string& id) const {
  vlm::po::ReadOptions options;
  options.envelopeOnly = true;
  options.peek = true;
  options.attachments = false;
  vlm::po::ReceivedMail mail;
  // An empty class stands for a message that cannot be read; forMessageClass answers it with no
  // handler.
  if (session_->read(id, options, mail) != vlm::po::Status::Ok) return "";
  return mail.message.messageClass;
}

void MailClient::event(const char* name, WORD command) {
  if (auto handler = ClientConfig::forEvent(name, command)) CustomHandler::call(*handler, nullptr, window_);
}

void MailClient::announceNewMail() {
  for (const auto& entry : session_->inbox().list()) {
    if (entry.hasFlag('S') || announced_.count(entry.id)) continue;
    // Recorded before the handler runs, so that a handler which pumps messages, and so lets the
    // timer fire, does not get the same message twice. A message without a handler, or whose call
    // fails, is not tried again in this run either.
    announced_.insert(entry.id);
    if (auto handler = ClientConfig::forMessageClass(messageClass(entry.id), CUSTOMCMD_DELIVERY))
      CustomHandler::call(*handler, entry.id.c_str(), window_);
  }
}

int MailClient::run() {
  theClient = this;
  WNDCLASSA wc{};
  wc.lpfnWndProc = windowProc;
  wc.lpszClassName = VLMMAIL_CLASS;
  RegisterClassA(&wc);
  std::string title = "Inbox - " + session_->user().name;
  window_ = CreateWindowExA(0, VLMMAIL_CLASS, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
  if (!window_) {
    std::fprintf(stderr, "vlmmail: cannot make the client's window\n");
    return 1;
  }
  event("Startup", CUSTOMCMD_STARTUP);
  announceNewMail();
  SetTimer(window_, kPollTimer, kPollMs, nullptr);
  MSG msg;
  // GetMessageA answers 0 for WM_QUIT and -1 on an error; both end the loop.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

LRESULT CALLBACK MailClient::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      if (theClient && wParam == kPollTimer) theClient->announceNewMail();
      return 0;
    case WM_CLOSE:
      // The timer stops before the exit handler is called, and the window goes last, because that
      // handler is passed its handle.
      KillTimer(hwnd, kPollTimer);
      if (theClient) theClient->event("Exit", CUSTOMCMD_EXIT);
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

int MailClient::itemCommand(const std::string& command, const std::string& id) {
  if (!session_->inbox().find(id)) {
    std::fprintf(stderr, "vlmmail: no message %s in the inbox\n", id.c_str());
    return 1;
  }
  std::string cls = messageClass(id);
  // "open" in any letter case goes to the message class, so a menu command configured under that
  // name is not reached.
  auto handler = strcasecmp(command.c_str(), "open") == 0 ? ClientConfig::forMessageClass(cls, CUSTOMCMD_OPEN)
                                                           : ClientConfig::forCommand(command, cls);
  if (!handler) {
    std::fprintf(stderr, "vlmmail: no handler for %s on a message of class \"%s\"\n", command.c_str(), cls.c_str());
    return 1;
  }
  return CustomHandler::call(*handler, id.c_str()) ? 0 : 1;
}

int MailClient::listInbox() {
  for (const auto& entry : session_->inbox().list()) {
    vlm::po::ReadOptions options;
    options.envelopeOnly = true;
    options.peek = true;
    options.attachments = false;
    vlm::po::ReceivedMail mail;
    // An unreadable message is left out of the list, and the answer is still 0.
    if (session_->read(entry.id, options, mail) != vlm::po::Status::Ok) continue;
    std::printf("%s\t%s\t%s\t%s\n", entry.id.c_str(), mail.message.messageClass.c_str(), entry.flags.c_str(),
                mail.message.subject.c_str());
  }
  return 0;
}

}  // namespace vlmmail
