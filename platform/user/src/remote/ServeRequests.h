// The receiving side of the requests on windows (WindowRequests.h): served
// by the thread of the window they name, from its message loop.
#pragma once

#include <string>

#include "link/LinkHooks.h"
#include "link/WindowRequests.h"

namespace vlm::user {

// Serves request `op` with its encoded bytes; puts the encoded answer in
// *out (or takes the deferral, to answer once the work is done). Answers
// 1 when the request is known, else 0.
LRESULT serveWindowRequest(uint32_t op, const std::string& in, std::string* out, Deferral& later);
// The same, asked by the window's own thread: served at once; input is
// queued and handled when the thread next takes its messages.
LRESULT serveOwnWindowRequest(uint32_t op, const std::string& in, std::string* out);

// The entry of a list or combo box a user would pick (ServeItem.cpp).
std::optional<remote::ItemReply> serve(remote::Item& m, Deferral& later);
// A shell drop of files (ServeDrop.cpp).
std::optional<remote::Result> serve(remote::DropFiles& m, Deferral& later);

}  // namespace vlm::user
