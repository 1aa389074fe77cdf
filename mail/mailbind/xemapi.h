// MAILBIND (mailbind.so): the one mail interface of every program. The
// XEMAPI calls have the shape of Simple MAPI (its records are the currency)
// and serve the desktop's mail type:
//
//   1      the partner client's 16-bit Simple MAPI, through POSTTHUNK
//   3      Extended MAPI through XCHLINK (reading stays on Simple MAPI)
//   4      the partner client's object interface through POSTLINK
//   other  Simple MAPI in MAPI32, with CMC to find the current user
//
// The mail state of the desktop (mail running, the current user, the user
// at the last shut-down, the mail type, the mail token) is kept in memory
// shared by every process of the desktop. Every call answers a code and
// never throws: Simple MAPI's codes 0 to 26 pass through, this library's
// own are below. Blocks a call returns are given back to XEMAPIFreeBuffer.
#pragma once

#include <ctime>

#include "mapi/mapi.h"

// This library's own codes.
#define XEMAPI_E_MAPIREAD 0xC000
#define XEMAPI_E_WRITEMSGID 0xC001
#define XEMAPI_E_INSERTMSGID 0xC002
#define XEMAPI_E_NOWFLID 0xC003
#define XEMAPI_E_INVALIDMSG 0xC004
#define XEMAPI_E_NOMAILAPP 0xC005
#define XEMAPI_E_NOMAPIDLL 0xC006
#define XEMAPI_E_OUTOFSPACE 0xC007
#define XEMAPI_E_INVALIDCMD 0xC008
#define XEMAPI_E_MAILDEADLOCK 0xC009
#define XEMAPI_E_DATADEADLOCK 0xC010
#define XEMAPI_E_XCHLINKWHOAMI 0xC011
#define XEMAPI_E_XCHLINKSENDMAIL 0xC012
#define XEMAPI_E_XCHLINKADDRESS 0xC013
#define XEMAPI_E_XCHLINKRESOLVENAME 0xC014
#define XEMAPI_E_XCHLINKVALIDATE 0xC015
#define XEMAPI_E_INVALID_ARGS 0xC016
#define XEMAPI_E_XCHLINKDELETEMAIL 0xC017
#define XEMAPI_E_XCHLINKMARKASREAD 0xC018
#define XEMAPI_E_QPXTDSENDMAIL 0xC100
#define XEMAPI_E_QPXTDREADMAIL 0xC101
#define XEMAPI_E_QPXTDDELETEMAIL 0xC102
#define XEMAPI_E_QPXTDADDRESS 0xC103
#define XEMAPI_E_QPXTDRESOLVENAME 0xC104
#define XEMAPI_E_QPXTDWHOAMI 0xC105
#define XEMAPI_E_QPXTDMARKASREAD 0xC106
#define XEMAPI_E_QPXTDVALIDATE 0xC107
#define XEMAPI_E_QPXTDDELIVERINBOX 0xC108
#define XEMAPI_E_QPXTDMARKASUNREAD 0xC109
#define XEMAPI_E_QPXTDMARKHIDDEN 0xC110
#define XEMAPI_E_QPXTDMARKDEADLINE 0xC111
#define XEMAPI_E_QPXTDMARKCOMPLETED 0xC112

// The registry values the library reads and writes (key default values
// below HKEY_CLASSES_ROOT).
#define XE_KEY_USERNAME "Velmora1.0\\Messaging\\UserName"
#define XE_KEY_USERADDRESS "Velmora1.0\\Messaging\\UserAddress"
#define XE_KEY_MAILACTIVE "Velmora1.0\\Messaging\\MailActive"
#define XE_KEY_USEMAILTOKEN "QPWF\\UseMailToken"
// How long a call waits for the mail token, in seconds (300 when missing),
// read when a process first uses the library.
#define XE_KEY_MAILTOKENTIMEOUT "Velmora1.0\\Messaging\\MailTokenTimeout"

// Buffers of user names and addresses, and the class buffer of
// XEMAPIProcessCustomMessages.
#define XEMAPI_NAME_SIZE 256
#define XEMAPI_CLASS_SIZE 256

// Kinds answered by XEMAPIProcessCustomMessages.
#define XEMAPI_KIND_DELIVER 1
#define XEMAPI_KIND_COMMAND1 4
#define XEMAPI_KIND_GRAPH 8

extern "C" {
ULONG XEMAPISendMail(ULONG_PTR ulUIParam, lpMapiMessage lpMessage, FLAGS flFlags, ULONG ulReserved,
                     ULONG ulReserved2);
ULONG XEMAPIReadMail(ULONG_PTR ulUIParam, LPSTR lpszMessageID, FLAGS flFlags, ULONG ulReserved,
                     lpMapiMessage* lppMessage);
ULONG XEMAPIDeleteMail(ULONG_PTR ulUIParam, LPSTR lpszMessageID, FLAGS flFlags, ULONG ulReserved);
ULONG XEMAPIFreeBuffer(LPVOID pv);
ULONG XEMAPIAddress(ULONG_PTR ulUIParam, LPSTR lpszCaption, ULONG nEditFields, LPSTR lpszLabels, ULONG nRecips,
                    lpMapiRecipDesc lpRecips, FLAGS flFlags, ULONG ulReserved, LPULONG lpnNewRecips,
                    lpMapiRecipDesc* lppNewRecips);
ULONG XEMAPIResolveName(ULONG_PTR ulUIParam, LPSTR lpszName, FLAGS flFlags, ULONG ulReserved,
                        lpMapiRecipDesc* lppRecip);
const char* XEMAPIErrorString(ULONG code);
ULONG XEMAPIProcessCustomMessages(LPSTR lpszMessageID, WORD command, WORD* kind, LPSTR path, ULONG pathSize,
                                  time_t* received, LPSTR classBuffer);
ULONG XEMAPIGetEmailAttachment(LPSTR lpszMessageID, LPSTR path, ULONG pathSize, time_t* received);
ULONG XEMAPIWhoami(LPSTR name, LPSTR address);
ULONG XEMAPIStartup(void);
ULONG XEMAPIShutdown(void);
ULONG XEMAPIIsMailRunning(ULONG start);
ULONG XEMAPIIsSameUser(void);
ULONG XEMAPIMarkAsRead(LPSTR lpszMessageID);
ULONG XEMAPIIsQuillpostMail(void);
ULONG XEMAPITimeReceived(LPSTR lpszMessageID, time_t* received);
ULONG XEMAPIIsExchange(void);
void XEMAPIShutdownEx(void);
ULONG XEMAPIValidateNamesAndAddresses(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results);
ULONG XEMAPIReleaseResources(void);
ULONG XEMAPIInitMAPI(void);
ULONG XEMAPIIsQuillPostXTD(void);
ULONG XEMAPIDeliverByPollingInbox(ULONG_PTR window, WORD value);
ULONG XEMAPIMarkAsUnread(LPSTR lpszMessageID);
ULONG XEMAPIMarkHidden(LPSTR lpszMessageID, ULONG flag);
ULONG XEMAPIMarkDeadline(LPSTR lpszMessageID, ULONG year, ULONG month, ULONG day, ULONG hour, ULONG minute,
                         ULONG second);
ULONG XEMAPIMarkCompleted(LPSTR lpszMessageID, ULONG flag);
}
