// A task of the client: a message with acceptance, a due date, completion
// and notification settings. Workflow items travel as tasks.
#pragma once

#include "KvQPMessage.h"

class KvQPTask : public KvQPMessage {
 public:
  // `task` may be null for a message that is no task: the task operations
  // then answer E_FAIL.
  KvQPTask(IQPMessage* message, IQPTask* task, int draft);
  ~KvQPTask() override;

  HRESULT send() override;
  HRESULT accept();
  HRESULT setDueDate(int year, int month, int day, int hour, int minute, int second);
  HRESULT setCompleted(int on);
  HRESULT setNotification();

 private:
  IQPTask* m_task;
};

// The Internet address prefix ("INTERNET:" unless QPWF\InternetPrefix says
// otherwise), upper-cased, read once.
const std::string& internetPrefix();
