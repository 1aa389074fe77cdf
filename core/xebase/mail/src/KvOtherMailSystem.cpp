/*
 * Carries out the mail operations through the XEMAPI functions and turns their answers into
 * KvEMailUserInfo objects, BOOLs and result codes. Most operations are one call handed straight
 * on. Where recipients come back, they arrive in a buffer XEMAPI allocated: it is read into new
 * users first and freed after that. The mail type, asked of XEMAPI each time, decides how a user's
 * flags are set.
 */
#include "xebase/mail/KvOtherMailSystem.h"

#include <vector>

#include "mailbind/xemapi.h"
#include "support/xecommon.h"

namespace {

// XEMAPI takes char* where the callers hold const char*. Null becomes "", and no copy is made, so
// the string must outlive the call.
char* text(const char* s) { return const_cast<char*>(s ? s : ""); }

// The mail flags of a recipient the address book or a resolution gave, by
// mail type: Extended MAPI and the object interface tell its kind in the
// reserved word (0x02 a group), the others leave a group without a name or
// an address.
WORD recipientFlags(const MapiRecipDesc& r, const char* name, const char* address) {
  // Exchange is tested first because its reserved word is kept whole in the low 16 bits, with the
  // Exchange mark added.
  if (XEMAPIIsExchange()) {
    WORD flags = WORD((r.ulReserved & 0xFFFF) + KV_MAIL_EXCHANGE);
    if (flags & KV_MAIL_GROUP) writeDebugLog(DBG_TRACE, "mailsyst:addresses GROUP found\r\n");
    return flags;
  }
  if (XEMAPIIsQuillPostXTD()) return (r.ulReserved & KV_MAIL_GROUP) ? KV_MAIL_GROUP : 0;
  // With no kind to read, a missing part stands for a group: name "Sales" with address "" gets
  // KV_MAIL_GROUP.
  WORD flags = (!*address || !*name) ? KV_MAIL_GROUP : 0;
  if (XEMAPIIsQuillpostMail()) flags |= KV_MAIL_QUILLPOST;
  return flags;
}

// Makes a new user that the caller owns. The flags are worked out from the name as it came;
// putting the address in for a missing name first would hide a group from recipientFlags.
KvEMailUserInfo* userOf(const MapiRecipDesc& r) {
  const char* name = r.lpszName ? r.lpszName : "";
  const char* address = r.lpszAddress ? r.lpszAddress : "";
  auto* user = new KvEMailUserInfo(name, address, 0);
  user->setMailFlags(recipientFlags(r, name, address));
  if (!*name) user->setName(address);
  return user;
}

// Deletes the objects before emptying the array, so no pointer to a deleted user stays behind.
void deleteUsers(CObArray& users) {
  for (int i = 0; i < users.GetSize(); ++i) delete users[i];
  users.RemoveAll();
}

}  // namespace

// The array is both input and output: its users preset the dialog, and a successful choice
// replaces them. After a cancel or an error it still holds the old users.
ULONG KvOtherMailSystem::addresses(CObArray& users, const char* caption, HWND window, BOOL* cancelled) {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:addresses(E)\r\n");
  std::vector<MapiRecipDesc> presets;
  for (int i = 0; i < users.GetSize(); ++i) {
    auto* user = static_cast<KvEMailUserInfo*>(users[i]);
    presets.push_back(MapiRecipDesc{0, MAPI_TO, text(user->getName()), text(user->getEmailAddress()), 0, nullptr});
  }
  ULONG count = 0;
  lpMapiRecipDesc chosen = nullptr;
  ULONG code = XEMAPIAddress(reinterpret_cast<ULONG_PTR>(window), text(caption), 1, text(""), ULONG(presets.size()),
                             presets.empty() ? nullptr : presets.data(), 0, 0, &count, &chosen);
  if (cancelled) *cancelled = FALSE;
  writeDebugLog(DBG_FAILURE, "KvOtherMailSystem:addresses, code = 0x%lx\r\n", static_cast<unsigned long>(code));
  if (code == 0) {
    // The old users go only now that the call has succeeded.
    deleteUsers(users);
    for (ULONG i = 0; chosen && i < count; ++i) {
      KvEMailUserInfo* user = userOf(chosen[i]);
      writeDebugLog(DBG_TRACE, "mailsyst:addressses user[%d], n=[%s], a=[%s], flag=%d\r\n", int(i),
                    static_cast<const char*>(user->getName()), static_cast<const char*>(user->getEmailAddress()),
                    int(user->getMailFlags()));
      users.Add(user);
    }
    // Freed after the loop, since the names and addresses it reads lie in this buffer.
    XEMAPIFreeBuffer(chosen);
    return 0;
  }
  // Both cases return 0 with the users untouched, so only *cancelled tells them from a real
  // choice. A caller that passes null can't see the difference.
  if (code == MAPI_USER_ABORT || code == XEMAPI_E_MAILDEADLOCK) {
    if (cancelled) *cancelled = TRUE;
    if (code == XEMAPI_E_MAILDEADLOCK) AfxMessageBox("Please wait, system is busy...", MB_OK);
    return 0;
  }
  return code;
}

// Flag 0 lets the mail system ask the user with a dialog; another value resolves silently. A
// failure or an empty answer gives null, otherwise the caller owns the new user.
KvEMailUserInfo* KvOtherMailSystem::resolveName(const char* name, int flag) {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:resolveName\r\n");
  lpMapiRecipDesc r = nullptr;
  if (XEMAPIResolveName(0, text(name), flag == 0 ? MAPI_DIALOG : 0, 0, &r) != 0 || !r) return nullptr;
  KvEMailUserInfo* user = userOf(*r);
  XEMAPIFreeBuffer(r);
  writeDebugLog(DBG_TRACE, "mailsyst:resolveName n=[%s], a=[%s], flag=%d\r\n",
                static_cast<const char*>(user->getName()), static_cast<const char*>(user->getEmailAddress()), flag);
  return user;
}

// Blanks the user first, so a failed call doesn't leave an earlier user's data in it.
ULONG KvOtherMailSystem::whoami(KvEMailUserInfo& user) {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:whoami\r\n");
  user.setName("");
  user.setEmailAddress("");
  user.setMailFlags(0);
  char name[XEMAPI_NAME_SIZE] = "", address[XEMAPI_NAME_SIZE] = "";
  ULONG status = XEMAPIWhoami(name, address);
  if (status == 0) {
    user.setName(*name ? name : address);
    user.setEmailAddress(address);
    // For another mail type neither mark is set.
    if (XEMAPIIsQuillpostMail()) user.setIsQuillPostAddress();
    else if (XEMAPIIsExchange()) user.setIsExchangeAddress();
  }
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:whoami(X) stat=0x%lx\r\n", static_cast<unsigned long>(status));
  return status;
}

// The return value tells whether the call worked, while the verdict on each name goes to results;
// kvMailValidateNames ignores the verdicts when the code is not 0.
ULONG KvOtherMailSystem::validateNames(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results) {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:validateNames\r\n");
  return XEMAPIValidateNamesAndAddresses(names, addresses, count, results);
}

ULONG KvOtherMailSystem::deleteMessage(const char* messageId) {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:deleteMessage %s\r\n", messageId ? messageId : "");
  return XEMAPIDeleteMail(0, text(messageId), 0, 0);
}

// The flag picks one of two calls here, whereas markHidden and markCompleted hand it on as a
// number.
ULONG KvOtherMailSystem::markRead(const char* messageId, int flag) {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:markRead\r\n");
  return flag ? XEMAPIMarkAsRead(text(messageId)) : XEMAPIMarkAsUnread(text(messageId));
}

ULONG KvOtherMailSystem::markHidden(const char* messageId, int flag) {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:markHidden\r\n");
  return XEMAPIMarkHidden(text(messageId), ULONG(flag));
}

ULONG KvOtherMailSystem::markCompleted(const char* messageId, int flag) {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:markCompleted\r\n");
  return XEMAPIMarkCompleted(text(messageId), ULONG(flag));
}

ULONG KvOtherMailSystem::getEmailAttachment(const char* messageId, char* path, WORD size, time_t* received) {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:getEmailAttachment\r\n");
  return XEMAPIGetEmailAttachment(text(messageId), path, size, received);
}

// The date goes on as six separate numbers, unchecked here.
ULONG KvOtherMailSystem::markDeadline(const char* messageId, int year, int month, int day, int hour, int minute,
                                      int second) {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:markDeadline\r\n");
  return XEMAPIMarkDeadline(text(messageId), ULONG(year), ULONG(month), ULONG(day), ULONG(hour), ULONG(minute),
                            ULONG(second));
}

ULONG KvOtherMailSystem::deliverByPollingInbox(HWND window, WORD value) {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:deliverByPollingInbox\r\n");
  return XEMAPIDeliverByPollingInbox(reinterpret_cast<ULONG_PTR>(window), value);
}

ULONG KvOtherMailSystem::processCustomMessages(const char* messageId, WORD command, WORD* kind, char* path, WORD size,
                                               time_t* received, char* classBuffer) {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:processCustomMessages\r\n");
  return XEMAPIProcessCustomMessages(text(messageId), command, kind, path, size, received, classBuffer);
}

BOOL KvOtherMailSystem::isSameUser() {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:isSameUser\r\n");
  return XEMAPIIsSameUser() ? TRUE : FALSE;
}

BOOL KvOtherMailSystem::isMailRunning(BOOL start) {
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:isMailRunning\r\n");
  return XEMAPIIsMailRunning(start ? 1 : 0) ? TRUE : FALSE;
}

// Accepting a task isn't offered by this mail system, so the answer is FALSE whatever the id.
BOOL KvOtherMailSystem::acceptTask(const char*) { return FALSE; }
