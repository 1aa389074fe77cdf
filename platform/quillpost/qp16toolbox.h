// The partner client's 16-bit toolbox automation object, "KvQP16.ToolBox",
// as this platform plays it: an in-process automation server
// (qp16toolbox.so) over the post office, working for the desktop's mail
// user. Its dispatch ids are defined here, once, for the server and its
// callers; arguments are given in the order listed, "text" a string by
// value, "out" a string or VARIANT by reference.
//
// Codes: 0 success; otherwise the Simple MAPI code of the failure, and 1
// when the user cancelled a dialog. Dialogs are message boxes answered by
// the desktop's policy.
#pragma once

#include "ole/objbase.h"

#define QP16TOOLBOX_PROGID "KvQP16.ToolBox"
#define QP16TOOLBOX_LIBRARY "QP16TOOLBOX.DLL"
inline const CLSID CLSID_QP16ToolBox = {0x5E0B7A21, 0x3C4D, 0x4E8F, {0x9A, 0x12, 0x6B, 0x7C, 0x8D, 0x9E, 0x0F, 0x31}};

// The library also exports DllRegisterServer, which records the class and
// its program id in the desktop's registry (setup calls it).

// A task's lists: the addresses of "to" and the file paths of "files" are
// each one text, the entries separated by these characters (a character no
// Windows file name holds separates the paths).
#define QP16_ADDRESS_SEPARATOR ';'
#define QP16_FILE_SEPARATOR '|'

enum QP16ToolBoxDispId {
  // sendTask(to, subject, body, type, files) -> truth
  QP16_SENDTASK = 3,
  // acceptTask(id) -> truth
  QP16_ACCEPTTASK = 4,
  // markCompleted(id) -> truth
  QP16_MARKCOMPLETED = 5,
  // sendTaskDue(to, subject, body, type, files, year, month, day) -> truth
  QP16_SENDTASKDUE = 6,
  // deleteMessage(id) -> code
  QP16_DELETEMESSAGE = 7,
  // markRead(id, truth) -> code
  QP16_MARKREAD = 8,
  // markHidden(id, truth) -> code
  QP16_MARKHIDDEN = 9,
  // isMailRunning(start) -> truth: the desktop's mail user can work
  QP16_ISMAILRUNNING = 10,
  // whoami(out name, out address) -> code
  QP16_WHOAMI = 11,
  // createMessage(subject, body, type) -> a message object to send
  QP16_CREATEMESSAGE = 12,
  // resolveName(name, second text (unused), out name, out address, quiet)
  // -> code; without quiet, several fitting names go to the check-names
  // dialog
  QP16_RESOLVENAME = 13,
  // validateNames(names, addresses, out results) -> code; one result per
  // entry: 0 name and address belong together, 1 no such name, 2 the name
  // has another address
  QP16_VALIDATENAMES = 14,
  // addresses(window, caption, names, addresses, out names, out addresses)
  // -> code, 1 cancelled
  QP16_ADDRESSES = 15,
  // getMessage(id, 0, out message object) -> code; peeks, the read mark
  // stays as it is
  QP16_GETMESSAGE = 16,
  // send(message object, flags: 8 the send dialog) -> code
  QP16_SEND = 17,
};

// A message object of the toolbox.
enum QP16MessageDispId {
  QP16_MSG_BODY = 5,         // property: the message text
  QP16_MSG_CLASS = 6,        // property: the message class
  QP16_MSG_RECEIVED = 7,     // property: "YYYY/MM/DD HH:MM"
  QP16_MSG_ATTACHMENTS = 11, // property: array of the attachments' file paths
  QP16_MSG_ADDRECIPIENT = 13,  // addRecipient(name, address) -> code
  QP16_MSG_ADDATTACHMENT = 14, // addAttachment(path) -> code
};
