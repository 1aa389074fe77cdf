// The deadline alarm that watches one participant's work item: a reminder
// and the due time, each with its state.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/model/KvSnapShotKey.h"

class KvDeadline;

class KvAlarmNotice : public CObject {
  DECLARE_SERIAL(KvAlarmNotice)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  enum AlarmState : LONG {
    ALARM_NONE = 0,
    ALARM_PENDING = 1,
    ALARM_FIRED = 2,  // the time has passed
    ALARM_VOID = 3,   // the participant handed the item on
  };

  KvAlarmNotice();
  // Times and states of `other`, the key given.
  KvAlarmNotice(const KvAlarmNotice& other, const KvSnapShotKey& key);
  // The alarm of a deadline for an item received at `base`.
  KvAlarmNotice(const KvSnapShotKey& key, const KvDeadline& deadline, CTime base);
  ~KvAlarmNotice() override;
  // The two times and the two states.
  KvAlarmNotice& operator=(const KvAlarmNotice& other);

  KvSnapShotKey& getKey() { return m_key; }
  CTime getReminderTime() const { return m_reminderTime; }
  void setReminderTime(CTime time) { m_reminderTime = time; }
  LONG getReminderState() const { return m_reminderState; }
  void setReminderState(LONG state) { m_reminderState = state; }
  CTime getDueTime() const { return m_dueTime; }
  void setDueTime(CTime time) { m_dueTime = time; }
  LONG getDueState() const { return m_dueState; }
  void setDueState(LONG state) { m_dueState = state; }

  // Both states void.
  void becomeReassigned();
  // Takes the other's times; its states too, except that a fired state
  // stays fired.
  void updateData(const KvAlarmNotice& other);
  BOOL belongToUser(const KvUserKey& user) const { return m_key.getUserKey().isEqual(user); }

  // Record: version, key, reminder time, reminder state, due time, due
  // state, extension blocks.
  void Serialize(CArchive& ar) override;

 private:
  CTime m_reminderTime;
  LONG m_reminderState = ALARM_NONE;
  CTime m_dueTime;
  LONG m_dueState = ALARM_NONE;
  KvSnapShotKey m_key;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
