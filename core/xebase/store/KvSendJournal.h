// What a routing of a workflow has sent so far, kept while it has not sent
// everything. Mail that went out cannot be called back: a routing stopped
// part-way by a failed send goes on, when it is run again, with what is
// left, so nothing goes to a recipient twice. One record per routing (the
// instance's key and the step and user it is routed from) in the SENDING
// folder of the database directory, which no received file reaches; it goes
// once the routing sent everything.
//
// The instance of a new workflow whose send stopped part-way is kept with
// its record, so that sending the same definition again goes on with that
// workflow instead of starting another.
#pragma once

#include <set>
#include <string>

#include "afx/afx.h"

class KvRuntimeRoot;
class KvRuntimeRootKey;

class KvSendJournal {
 public:
  // The record of the instance's routing from its current step; what it
  // recorded is read.
  explicit KvSendJournal(KvRuntimeRoot& instance);

  // Whether the message to the recipient (a text that names the kind and
  // the recipient, "item BOB\2") went out already.
  bool wasSent(const CString& message) const;
  // Records a message that went out; written through at once.
  void recordSent(const CString& message);
  // Everything went out: the record goes, with a kept instance.
  void finish();

  // Keeps the instance of a new send with the record.
  void keepInstance(KvRuntimeRoot& instance);
  // The kept instance of a new send whose key is given, when its send has
  // not finished; the caller owns it.
  static KvRuntimeRoot* pendingInstance(const KvRuntimeRootKey& key);

 private:
  static CString folder();
  static CString nameOf(const CString& text);

  CString m_event;
  CString m_record;
  CString m_instance;
  std::set<std::string> m_sent;
};
