// One pass of the delivery program over the records of the command queue:
// each record's workflow file fetched (or taken from the database directory
// where an earlier pass saved it), delivered into the store by its kind,
// retried once no sooner than 5 seconds after a failure, and the program
// that opens the item started where the record asks for it; the records'
// new states then go back into the queue.
#pragma once

#include <string>

#include "cmdqueue/cmdqueue.h"

class DeliveryApp;
class KvMailMgr;

class QueuePass {
 public:
  QueuePass(DeliveryApp& app, KvMailMgr& mail) : m_app(app), m_mail(mail) {}

  // Works the records (read by getQueueCmd; this pass frees them) and hands
  // them to updQueueCmd.
  void run(KvEmailCommand* records, int count);

 private:
  enum Outcome { DELIVERED, FAILED, LEFT };
  Outcome deliver(KvEmailCommand& record, int index, bool& graveFinal);
  bool fetch(KvEmailCommand& record, std::string& file, bool& refused);
  void failed(KvEmailCommand& record, const std::string& file, bool graveFinal);
  void spread(KvEmailCommand* records, int count, int index);
  void startOpening(const KvEmailCommand& record, const char* logFormat);
  // Copies a fetched file into a new file of the database directory (and
  // removes the source); its plain name, or "" when that failed.
  std::string moveEmailAttachment(const std::string& source);

  DeliveryApp& m_app;
  KvMailMgr& m_mail;
  bool m_failedOnce = false;
};
