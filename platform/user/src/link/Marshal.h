// How message parameters that point to data cross to another process: the
// sender packs what lParam points to into the payload, the receiver rebuilds
// an lParam over its own copy and packs what it hands back, and the sender
// copies that into its own buffer. One table for every such message.
#pragma once

#include <string>

#include "user/vlmdata.h"
#include "user/winuser.h"

namespace vlm::user {

// Sender side.
std::string packParams(UINT msg, WPARAM wParam, LPARAM lParam);
// Sender side, when the answer has come; `back` is the receiver's payload.
// Answers how many characters of text it put into the sender's buffer
// (WM_GETTEXT), whatever the receiver said.
size_t unpackAnswer(UINT msg, WPARAM wParam, LPARAM lParam, const std::string& back);

// Receiver side: the parameters as the window procedure gets them, and the
// answer data to send back after the call.
class ReceivedParams {
 public:
  ReceivedParams(UINT msg, WPARAM wParam, LPARAM lParam, const std::string& payload);
  ReceivedParams(const ReceivedParams&) = delete;
  ReceivedParams& operator=(const ReceivedParams&) = delete;
  // False when the message cannot be given to a window procedure: its data
  // did not come whole, or it carries a pointer that is not copied.
  bool deliverable() const { return deliverable_; }
  WPARAM wParam() const { return wParam_; }
  LPARAM lParam() const { return lParam_; }
  std::string answer(LRESULT result) const;

 private:
  UINT msg_;
  WPARAM wParam_;
  LPARAM lParam_;
  mutable std::string data_;
  COPYDATASTRUCT copy_{};
  mutable VlmDataParam data2_;
  bool deliverable_ = true;
};

// Whether the message's data is copied to another process (see packParams).
bool copiedAcross(UINT msg);

}  // namespace vlm::user
