// A participant step's deadline: when the work is due (relative to the
// moment the participant receives it, or at a fixed time), whether an alarm is
// raised before that, and the work item's priority.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"

class KvStepValidation;

class KvDeadline : public CObject {
  DECLARE_SERIAL(KvDeadline)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  enum Kind : LONG {
    RELATIVE_DEADLINE = 0,  // due the due span after the item arrives
    ABSOLUTE_DEADLINE = 1,  // due at the due time
    NO_DEADLINE = 2,
  };
  // The units the designer shows a span in.
  enum Unit : LONG { MINUTES = 0, HOURS = 1, DAYS = 2, WEEKS = 3 };
  enum Priority : LONG { LOW = 0, NORMAL = 1, HIGH = 2 };

  // No deadline, no alarm, spans 0 shown in days, normal priority.
  KvDeadline();
  ~KvDeadline() override;
  KvDeadline(const KvDeadline&) = delete;
  // Every value but the version and the extension blocks.
  KvDeadline& operator=(const KvDeadline& other);

  LONG getKind() const { return m_kind; }
  void setKind(LONG kind) { m_kind = kind; }
  BOOL hasAlarm() const { return m_alarm; }
  void setAlarm(BOOL alarm) { m_alarm = alarm; }
  CTimeSpan getDueSpan() const { return m_dueSpan; }
  void setDueSpan(CTimeSpan span) { m_dueSpan = span; }
  LONG getDueSpanUnit() const { return m_dueSpanUnit; }
  void setDueSpanUnit(LONG unit) { m_dueSpanUnit = unit; }
  CTimeSpan getAlarmSpan() const { return m_alarmSpan; }
  void setAlarmSpan(CTimeSpan span) { m_alarmSpan = span; }
  LONG getAlarmSpanUnit() const { return m_alarmSpanUnit; }
  void setAlarmSpanUnit(LONG unit) { m_alarmSpanUnit = unit; }
  // When set, a relative deadline's alarm gets no alarm time.
  LONG getAlarmTimeSwitch() const { return m_alarmTimeSwitch; }
  void setAlarmTimeSwitch(LONG value) { m_alarmTimeSwitch = value; }
  CTime getDueTime() const { return m_dueTime; }
  void setDueTime(CTime time) { m_dueTime = time; }
  CTime getAlarmTime() const { return m_alarmTime; }
  void setAlarmTime(CTime time) { m_alarmTime = time; }
  LONG getPriority() const { return m_priority; }
  void setPriority(LONG priority) { m_priority = priority; }

  // Whether the deadline can be used, now. With a validation, its deadline
  // and alarm flags are set to 1 and then cleared for what is wrong.
  BOOL isValid(KvStepValidation* validation) const;
  // The same at a given moment.
  BOOL isValidAt(CTime now, KvStepValidation* validation) const;

  // Record: version, kind, alarm flag, due span and its unit, alarm span and
  // its unit, alarm-time switch, due time, alarm time, priority, extension
  // blocks.
  void Serialize(CArchive& ar) override;

 private:
  LONG m_kind = NO_DEADLINE;
  BOOL m_alarm = FALSE;
  CTimeSpan m_dueSpan;
  LONG m_dueSpanUnit = DAYS;
  CTimeSpan m_alarmSpan;
  LONG m_alarmSpanUnit = DAYS;
  LONG m_alarmTimeSwitch = 0;
  CTime m_dueTime;
  CTime m_alarmTime;
  LONG m_priority = NORMAL;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
