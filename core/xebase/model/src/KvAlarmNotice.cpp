/*
 * Tracks the due time and the reminder time of one snapshot key, each with its own state. A
 * deadline sets both up as pending, updateData later brings in new times, and becomeReassigned
 * voids both states.
 */
#include "xebase/model/KvAlarmNotice.h"

#include "xebase/model/KvDeadline.h"
#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvAlarmNotice, CObject, 1)

KvAlarmNotice::KvAlarmNotice() : m_version(CLASS_VERSION) {}

KvAlarmNotice::KvAlarmNotice(const KvAlarmNotice& other, const KvSnapShotKey& key)
    : CObject(), m_key(key), m_version(CLASS_VERSION) {
  *this = other;
}

KvAlarmNotice::KvAlarmNotice(const KvSnapShotKey& key, const KvDeadline& deadline, CTime base)
    : m_key(key), m_version(CLASS_VERSION) {
  if (deadline.getKind() == KvDeadline::RELATIVE_DEADLINE) {
    m_dueState = ALARM_PENDING;
    m_dueTime = base + deadline.getDueSpan();
    if (deadline.hasAlarm()) {
      m_reminderState = ALARM_PENDING;
      // A base of 10:00 with a due span of 5 hours and an alarm span of 1 hour gives due 15:00 and
      // reminder 14:00.
      if (deadline.getAlarmTimeSwitch() == 0) m_reminderTime = m_dueTime - deadline.getAlarmSpan();
    }
  } else if (deadline.getKind() == KvDeadline::ABSOLUTE_DEADLINE) {
    m_dueState = ALARM_PENDING;
    m_dueTime = deadline.getDueTime();
    if (deadline.hasAlarm()) {
      m_reminderState = ALARM_PENDING;
      m_reminderTime = deadline.getAlarmTime();
    }
  }
}

KvAlarmNotice::~KvAlarmNotice() = default;

KvAlarmNotice& KvAlarmNotice::operator=(const KvAlarmNotice& other) {
  m_reminderTime = other.m_reminderTime;
  m_reminderState = other.m_reminderState;
  m_dueTime = other.m_dueTime;
  m_dueState = other.m_dueState;
  return *this;
}

void KvAlarmNotice::becomeReassigned() {
  m_reminderState = ALARM_VOID;
  m_dueState = ALARM_VOID;
}

void KvAlarmNotice::updateData(const KvAlarmNotice& other) {
  m_dueTime = other.m_dueTime;
  // A fired state is kept even though the time above it changes, so an update cannot make the same
  // alarm pending again. The reminder follows the same rule independently.
  if (m_dueState != ALARM_FIRED) m_dueState = other.m_dueState;
  m_reminderTime = other.m_reminderTime;
  if (m_reminderState != ALARM_FIRED) m_reminderState = other.m_reminderState;
}

void KvAlarmNotice::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        m_key.Serialize(ar);
        ar << m_reminderTime << m_reminderState << m_dueTime << m_dueState;
      },
      [&](WORD) {
        m_key.Serialize(ar);
        ar >> m_reminderTime >> m_reminderState >> m_dueTime >> m_dueState;
      });
}
