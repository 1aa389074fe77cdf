/*
 * Holds a due time and an alarm, either as fixed times or as spans counted from now, and judges
 * and archives them. isValid reads the clock once and hands it to isValidAt, which reports through
 * two separate flags when a validation object is given. Serialize lists the fields once for
 * storing and once for loading, and both lists must keep the same order.
 */
#include "xebase/model/KvDeadline.h"

#include "xebase/foundation/KvModelArchive.h"
#include "xebase/model/KvValidation.h"

IMPLEMENT_SERIAL(KvDeadline, CObject, 1)

KvDeadline::KvDeadline() : m_version(CLASS_VERSION) {}

KvDeadline::~KvDeadline() = default;

KvDeadline& KvDeadline::operator=(const KvDeadline& other) {
  m_kind = other.m_kind;
  m_alarm = other.m_alarm;
  m_dueSpan = other.m_dueSpan;
  m_dueSpanUnit = other.m_dueSpanUnit;
  m_alarmSpan = other.m_alarmSpan;
  m_alarmSpanUnit = other.m_alarmSpanUnit;
  m_alarmTimeSwitch = other.m_alarmTimeSwitch;
  m_dueTime = other.m_dueTime;
  m_alarmTime = other.m_alarmTime;
  m_priority = other.m_priority;
  return *this;
}

BOOL KvDeadline::isValid(KvStepValidation* validation) const {
  return isValidAt(CTime::GetCurrentTime(), validation);
}

BOOL KvDeadline::isValidAt(CTime now, KvStepValidation* validation) const {
  if (validation) {
    validation->setDeadlineValid(TRUE);
    validation->setAlarmValid(TRUE);
  }
  auto dueWrong = [validation] {
    if (validation) validation->setDeadlineValid(FALSE);
    return FALSE;
  };
  auto alarmWrong = [validation] {
    if (validation) validation->setAlarmValid(FALSE);
  };
  if (m_kind == ABSOLUTE_DEADLINE) {
    if (m_dueTime.GetTime() == 0) return dueWrong();
    // An alarm after the due time or before now clears the alarm flag only; the result here rests
    // on the due time.
    if (m_alarm && (m_alarmTime > m_dueTime || m_alarmTime < now)) alarmWrong();
    return m_dueTime >= now ? TRUE : dueWrong();
  }
  if (m_kind == RELATIVE_DEADLINE) {
    if (m_dueSpan.GetTotalSeconds() == 0) return dueWrong();
    if (!m_alarm) return TRUE;
    CTime due = now + m_dueSpan;
    CTime alarm = due - m_alarmSpan;
    // With a due span of 2 hours and an alarm span of 3, the alarm falls 1 hour before now, so
    // this test fails.
    if (alarm <= due && alarm >= now) return TRUE;
    alarmWrong();
    return FALSE;
  }
  return TRUE;
}

void KvDeadline::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        ar << m_kind << m_alarm << m_dueSpan << m_dueSpanUnit << m_alarmSpan << m_alarmSpanUnit
           << m_alarmTimeSwitch << m_dueTime << m_alarmTime << m_priority;
      },
      [&](WORD) {
        ar >> m_kind >> m_alarm >> m_dueSpan >> m_dueSpanUnit >> m_alarmSpan >> m_alarmSpanUnit >>
            m_alarmTimeSwitch >> m_dueTime >> m_alarmTime >> m_priority;
      });
}
