/*
 * Sends a message as a task of the client and changes the state of tasks already received. Sending
 * adds attachments, then recipients, resolves them, applies notification and due date, and submits
 * last; a failed HRESULT from an earlier stage keeps Send from being called. The task operations
 * go through m_task, a counted reference held from constructor to destructor.
 */
#include "KvQPTask.h"

#include <cstdio>
#include <cstring>

#include "LinkLog.h"
#include "QPText.h"

namespace {

// Days since 30 December 1899 with the time of day as the fraction.
DATE dateOf(int year, int month, int day, int hour, int minute, int second) {
  // The year is counted from March, so a leap day falls at its end and January and February belong
  // to the year before. For 1 January 1970: y is 1969, era 4, yoe 369, doy 306, doe 135080, and
  // days comes to 25569. Noon on that day gives 25569.5.
  long y = year - (month <= 2);
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long days = era * 146097 + doe - 719468 + 25569;
  return static_cast<double>(days) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

}  // namespace

const std::string& internetPrefix() {
  // Initialised on the first call, so a later change of the registry value is not seen by this
  // process.
  static const std::string prefix = [] {
    char text[64] = "INTERNET:";
    getRegistryString("QPWF\\InternetPrefix", text, sizeof text, "INTERNET:");
    text[63] = '\0';
    return upperText(text);
  }();
  return prefix;
}

KvQPTask::KvQPTask(IQPMessage* message, IQPTask* task, int draft) : KvQPMessage(message, draft), m_task(task) {
  if (m_task) m_task->AddRef();
}

KvQPTask::~KvQPTask() {
  if (m_task) m_task->Release();
}

HRESULT KvQPTask::send() {
  if (!isDraft()) return E_FAIL;
  QPLOG(32, "kvqpmsg:*sendTask*(E)\r\n");
  HRESULT hr = addAttachments("KvQPMessage:*sendTask*, IQPAttachments:Add");
  IQPRecipients* recipients = nullptr;
  if (SUCCEEDED(hr)) hr = m_message->get_Recipients(&recipients);
  for (size_t i = 0; SUCCEEDED(hr) && i < m_recipAddresses.size(); ++i) {
    std::string address = m_recipAddresses[i];
    size_t smtp = address.find("SMTP:");
    if (smtp != std::string::npos) address = internetPrefix() + address.substr(smtp + 5);
    QPLOG(32, "kvqpmsg:*sendTask*, previous emailAddr=%s, sent using [%s]\r\n", m_recipAddresses[i].c_str(),
          address.c_str());
    IQPRecipient* r = nullptr;
    QPBstr a(address), type("");
    hr = recipients->Add(a, type, 0, &r);
    if (FAILED(hr) || !r) break;
    // Names and addresses are parallel lists: entry i of both describes the same recipient.
    QPBstr name(m_recipNames[i]);
    r->put_DisplayName(name);
    r->Release();
  }
  if (SUCCEEDED(hr)) {
    HjtTimer timer("KvQPMessage:*sendTask*, IQPRecipients:Resolve");
    hr = recipients->Resolve();
    if (FAILED(hr)) showErrors("kvqpmsg:sendTASK IQPRecipients::RESOLVE");
  }
  if (recipients) recipients->Release();
  if (SUCCEEDED(hr)) {
    setNotification();
    // The deadline travels in the body text. The marker is 7 characters and one separator follows,
    // so reading starts at offset 8: "[::D::] 2024 5 17 14 30" sets 17 May 2024, 14:30:00. Without
    // all five numbers no due date is set, and a failure to set it does not stop the send.
    size_t marker = m_body.find("[::D::]");
    int y, mo, d, h, mi;
    if (marker != std::string::npos &&
        sscanf(m_body.c_str() + marker + 8, "%d %d %d %d %d", &y, &mo, &d, &h, &mi) == 5) {
      QPLOG(32, "kvqpmsg:*sendTask* set deadline to %d/%d/%d %d:%d\r\n", y, mo, d, h, mi);
      setDueDate(y, mo, d, h, mi, 0);
    }
  }
  if (SUCCEEDED(hr)) {
    HjtTimer timer("KvQPMessage:*sendTask*, IQPMessage:Send");
    hr = m_message->Send();
    if (FAILED(hr)) {
      showErrors("kvqpmsg:final SENDTASK!");
      QPLOG(1, "kvqpmsg:*sendTask*, FAILED!\r\n");
    } else {
      QPLOG(64, "kvqpmsg:*sendTask*, OK\r\n");
    }
  }
  QPLOG(32, "kvqpmsg:*sendTask*(X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

HRESULT KvQPTask::accept() {
  if (!m_task) return E_FAIL;
  VARIANT_BOOL accepted = VARIANT_FALSE;
  HRESULT hr = m_task->get_Accepted(&accepted);
  QPLOG(32, "kvqptask:Accept get_Accepted, %s, 0x%lx \r\n", accepted ? "YES" : "NO", static_cast<unsigned long>(hr));
  // Accepting twice is harmless: an accepted task answers S_OK without a second Accept call.
  if (accepted) return S_OK;
  QPBstr comment("");
  hr = m_task->Accept(comment, 0);
  QPLOG(32, "kvqptask:Accept 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

HRESULT KvQPTask::setDueDate(int year, int month, int day, int hour, int minute, int second) {
  if (!m_task) return E_FAIL;
  HRESULT hr = m_task->put_DueDate(dateOf(year, month, day, hour, minute, second));
  if (FAILED(hr)) showErrors("PUT DUEDATE");
  return hr;
}

HRESULT KvQPTask::setCompleted(int on) {
  if (!m_task) return E_FAIL;
  return m_task->put_Completed(on ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT KvQPTask::setNotification() {
  if (!m_task) return E_FAIL;
  HRESULT result = S_OK;
  // A failure does not end the loop, so the remaining settings are still switched off; the last
  // failure is what the caller gets.
  for (LONG which = 1; which <= 5; ++which) {
    HRESULT hr = m_task->put_Notify(which, VARIANT_FALSE);
    if (FAILED(hr)) {
      QPLOG(1, "kvqpmsg:setNotify FAILED 0x%ld\r\n", static_cast<long>(hr));
      result = hr;
    }
  }
  return result;
}
