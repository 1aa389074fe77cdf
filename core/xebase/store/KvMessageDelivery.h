// Delivering one workflow mail message into this desktop's store, as the
// delivery programs do it: the message's workflow file is fetched through
// the mail layer, checked against its message class, handed to the deliver
// operation of its kind, and the delivered message is recorded under its
// item's key in KEY2MID.DB by the rule of the desktop's mail transport (one
// visible message per workflow where the transport allows it). A graph's
// message leaves the mailbox once the graph is applied (so a delivery
// killed in between applies it again), and so does a message the mailbox
// need not keep (a later status report, or one the rule takes out).
//
// A workflow message that is not delivered is refused (it never will be:
// no workflow file, a damaged one, a sender the workflow does not know, an
// item this user finished with) or failed (this desktop could not save or
// store it now). Either way the reason goes to the application log with the
// message id, whatever the debug setting, and back to the program, which
// shows it to whoever delivers.
#pragma once

#include <memory>

#include "afx/afx.h"

class KvRuntimeControl;
class KvRuntimeRoot;

class KvMessageDelivery {
 public:
  enum Kind {
    ANY_KIND,   // asking: every kind; answering: not workflow mail
    GRAPH,      // graph, reassign or resend graph, routing information
    WORK_ITEM,  // new, reassigned or resent work item
    STATUS,     // status report
    NOTICE,     // reassign notice of a work item or a status object
  };
  enum Result {
    DELIVERED,  // taken into the store
    KNOWN,      // delivered before: the store records the message
    REFUSED,    // never taken: the message or its workflow file is turned down
    FAILED,     // not taken now: this desktop could not save or store it
    SKIPPED,    // not workflow mail, or not of the kind asked for
  };
  struct Outcome {
    Result result = SKIPPED;
    Kind kind = ANY_KIND;
    // What a delivered work item, status report or notice left in the
    // store (a notice may leave nothing); the caller owns it.
    std::unique_ptr<KvRuntimeRoot> item;
    // Refused or failed: why, in a sentence or two.
    CString reason;
    // Refused by the store: the code of its refusal, else 0. A grave
    // marker's code (5710 to 5720) says what the user already did with the
    // item.
    LONG code = 0;
    bool graveMarker = false;
    // Delivered, and its message taken out of the mailbox.
    bool messageDeleted = false;
  };

  explicit KvMessageDelivery(KvRuntimeControl& control) : m_control(control) {}

  // Delivers the message when it is workflow mail of the kind asked for.
  Outcome deliver(const char* messageId, Kind only = ANY_KIND);
  // Delivers the message's workflow file, fetched already (the file stays
  // where it is); the class is the message's.
  Outcome deliverFile(const char* messageId, const CString& messageClass, const CString& path, LONG received);
  // What the mail layer's answer to fetching the message's workflow file
  // (not 0) means: refused, or failed when the file could not be saved here.
  Outcome notFetched(const char* messageId, const CString& messageClass, ULONG answer);

  // The kind of workflow mail a message class names; ANY_KIND for other
  // mail. Reassign notices travel under the class of what they change.
  static Kind kindOfClass(const CString& messageClass);
  // Whether the message is delivered as a graph's is: it leaves the
  // mailbox and is recorded under no key (a graph's class; with the
  // partner's 16-bit transport, any class of the hidden IPC kind).
  static bool isGraphLike(const CString& messageClass);

 private:
  Outcome deliverFile(const char* messageId, Kind kind, Kind only, const CString& messageClass, const CString& path,
                      LONG received);

  KvRuntimeControl& m_control;
};
