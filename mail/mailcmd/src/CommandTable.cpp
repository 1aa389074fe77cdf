/*
 * Maps a command number to the fixed record that tells the handler the command's name for the log,
 * how to treat it, the mode to run an item in and whether it is confined to the primary machine.
 */
#include "CommandTable.h"

#include "mailcmd/mailcmd.h"

namespace xemail {

namespace {

struct Entry {
  WORD number;
  CommandInfo info;
};

// The mode counts only for RunItem rows and is 0 elsewhere. Delete, for example, runs the item's
// program in mode 3 and only on the primary machine.
constexpr Entry kCommands[] = {
    {CUSTOMCMD_COMPOSE, {"Compose", Handling::Compose, 0, false}},
    {CUSTOMCMD_OPEN, {"Open", Handling::RunItem, 1, true}},
    {XEMAIL_REPLY, {"Reply", Handling::Unsupported, 0, false}},
    {XEMAIL_REPLYTOALL, {"ReplyToAll", Handling::Unsupported, 0, false}},
    {XEMAIL_FORWARD, {"Forward", Handling::Unsupported, 0, false}},
    {XEMAIL_PRINT, {"Print", Handling::Unsupported, 0, false}},
    {XEMAIL_SAVE, {"Save", Handling::Unsupported, 0, false}},
    {CUSTOMCMD_DELIVERY, {"Delivery", Handling::Delivery, 0, false}},
    {CUSTOMCMD_STARTUP, {"Startup", Handling::Startup, 0, false}},
    {CUSTOMCMD_EXIT, {"Exit", Handling::Exit, 0, false}},
    {CUSTOMCMD_NEWMAIL, {"NewMail", Handling::RunItem, 1, false}},
    {XEMAIL_ACCEPT, {"Accept", Handling::RunItem, 1, false}},
    {XEMAIL_COMPLETE, {"Complete", Handling::RunItem, 1, false}},
    {XEMAIL_DELEGATE, {"Delegate", Handling::RunItem, 2, true}},
    {XEMAIL_DECLINE, {"Decline", Handling::RunItem, 1, false}},
    {XEMAIL_DELETE, {"Delete", Handling::RunItem, 3, true}},
    {XEMAIL_INFO, {"Info", Handling::RunItem, 1, true}},
    {XEMAIL_ARCHIVE, {"Archive", Handling::RunItem, 1, false}},
    {XEMAIL_UNDELETE, {"Undelete", Handling::RunItem, 1, false}},
    {XEMAIL_RESEND, {"Resend", Handling::RunItem, 1, false}},
};

// A number without a row is not refused: it runs the item's program in mode 1, like NewMail.
constexpr CommandInfo kUnknown{"UNKNOWN MAIL COMMAND", Handling::RunItem, 1, false};

}  // namespace

// The reference points into constant static data, so callers may keep it.
const CommandInfo& commandInfo(WORD command) {
  for (const Entry& e : kCommands)
    if (e.number == command) return e.info;
  return kUnknown;
}

}  // namespace xemail
