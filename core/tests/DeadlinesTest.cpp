// Deadlines: the check of a step's deadline and alarm, and the record.
#include "PeopleTest.h"
#include "xebase/model/KvDeadline.h"
#include "xebase/model/KvValidation.h"

namespace {

// Days serve as the unit for the spans and offsets below; all times are built from the fixed kNow,
// so no result depends on the real clock.
constexpr LONG kDay = 24 * 3600;
const CTime kNow(1700000000);

}  // namespace

// Each row sets up one deadline and checks three answers: the overall result and the record's
// separate flags for due time and alarm. A bad alarm clears its own flag for both kinds, but it
// makes the overall result FALSE only for a relative deadline; the absolute rows stay TRUE.
TEST(Deadlines, CheckOfDueTimeAndAlarm) {
  struct Case {
    const char* what;
    LONG kind;
    BOOL alarm;
    // The alarm span counts back from the due time: with a due span of two days, three days would
    // lie before now and is refused, exactly two days is accepted, and -1 falls after the due
    // time.
    LONG dueSpan, alarmSpan;      // relative kind
    // Seconds relative to kNow. As 0 means "not set", a time exactly equal to kNow cannot be
    // expressed; the nearest row uses 1.
    LONG dueOffset, alarmOffset;  // absolute kind, from now (0: not set)
    BOOL valid, dueFlag, alarmFlag;
  } cases[] = {
      {"no deadline", 2, FALSE, 0, 0, 0, 0, TRUE, TRUE, TRUE},
      {"absolute, not set", 1, FALSE, 0, 0, 0, 0, FALSE, FALSE, TRUE},
      {"absolute, past", 1, FALSE, 0, 0, -60, 0, FALSE, FALSE, TRUE},
      {"absolute, due now", 1, FALSE, 0, 0, 1, 0, TRUE, TRUE, TRUE},
      {"absolute, alarm after due", 1, TRUE, 0, 0, kDay, 2 * kDay, TRUE, TRUE, FALSE},
      {"absolute, alarm in the past", 1, TRUE, 0, 0, kDay, -5, TRUE, TRUE, FALSE},
      {"absolute, alarm before due", 1, TRUE, 0, 0, kDay, kDay / 2, TRUE, TRUE, TRUE},
      {"relative, no span", 0, TRUE, 0, 0, 0, 0, FALSE, FALSE, TRUE},
      {"relative, no alarm", 0, FALSE, 2 * kDay, 0, 0, 0, TRUE, TRUE, TRUE},
      {"relative, alarm too early", 0, TRUE, 2 * kDay, 3 * kDay, 0, 0, FALSE, TRUE, FALSE},
      {"relative, alarm now", 0, TRUE, 2 * kDay, 2 * kDay, 0, 0, TRUE, TRUE, TRUE},
      {"relative, alarm after due", 0, TRUE, 2 * kDay, -1, 0, 0, FALSE, TRUE, FALSE},
  };
  for (const Case& c : cases) {
    KvDeadline deadline;
    deadline.setKind(c.kind);
    deadline.setAlarm(c.alarm);
    deadline.setDueSpan(CTimeSpan(c.dueSpan));
    deadline.setAlarmSpan(CTimeSpan(c.alarmSpan));
    if (c.dueOffset) deadline.setDueTime(kNow + CTimeSpan(c.dueOffset));
    if (c.alarmOffset) deadline.setAlarmTime(kNow + CTimeSpan(c.alarmOffset));
    // A new record for each check, so that no flag carries over from the row before.
    KvStepValidation record;
    EXPECT_EQ(deadline.isValidAt(kNow, &record), c.valid) << c.what;
    EXPECT_EQ(record.isDeadlineValid(), c.dueFlag) << c.what;
    EXPECT_EQ(record.isAlarmValid(), c.alarmFlag) << c.what;
    // The record is optional, and leaving it out must not change the result.
    EXPECT_EQ(deadline.isValidAt(kNow, nullptr), c.valid) << c.what;  // without a record
  }
}

// Copies and reloaded objects are compared through their stored bytes, which covers each archived
// field, including those without a check of their own here.
TEST(Deadlines, RecordAndCopy) {
  KvDeadline deadline;
  EXPECT_EQ(deadline.getKind(), KvDeadline::NO_DEADLINE);
  EXPECT_EQ(deadline.getPriority(), KvDeadline::NORMAL);
  std::string fresh = ArchiveBytes()
                          .newClass(1, "KvDeadline")
                          .version(1)
                          .u32(2).u32(0).u32(0).u32(2).u32(0).u32(2).u32(0).u32(0).u32(0).u32(1)
                          .str();
  EXPECT_EQ(hexOf(storeObject(&deadline)), hexOf(fresh));

  deadline.setKind(KvDeadline::RELATIVE_DEADLINE);
  deadline.setAlarm(TRUE);
  deadline.setDueSpan(CTimeSpan(3 * kDay));
  deadline.setAlarmSpan(CTimeSpan(kDay));
  deadline.setDueSpanUnit(KvDeadline::HOURS);
  deadline.setPriority(KvDeadline::HIGH);
  KvDeadline copy;
  // Assigning to an existing object exercises operator= and not the copy constructor.
  copy = deadline;
  std::string bytes = storeObject(&deadline);
  EXPECT_EQ(storeObject(&copy), bytes);
  auto loaded = loadObject<KvDeadline>(bytes);
  EXPECT_EQ(loaded->getDueSpan().GetTotalSeconds(), 3 * kDay);
  EXPECT_EQ(loaded->getDueSpanUnit(), KvDeadline::HOURS);
  EXPECT_EQ(storeObject(loaded.get()), bytes);
}

TEST(Deadlines, ANewerRecordWithAStrayWordReadsBackAfterWriting) {
  // Version 3 promises two extension blocks; the first word is no block's
  // marker and is dropped, the second block is kept.
  std::string fields = ArchiveBytes().u32(2).u32(0).u32(0).u32(2).u32(0).u32(2).u32(0).u32(0).u32(0).u32(1).str();
  // A block is a marker word, the word 2 and here two bytes of content.
  std::string block = ArchiveBytes().u32(0xF0F0).u32(2).u16(0xBEEF).str();
  std::string newer = ArchiveBytes().newClass(1, "KvDeadline").version(3).raw(fields).u32(0x12345678).raw(block).str();
  auto loaded = loadObject<KvDeadline>(newer);
  std::string written = storeObject(loaded.get());
  // The written version must match the blocks that follow: one block remains, so 3 becomes 2.
  // Keeping 3 would make the next reader look for a second block that is not there.
  EXPECT_EQ(hexOf(written),
            hexOf(ArchiveBytes().newClass(1, "KvDeadline").version(2).raw(fields).raw(block).str()));
  EXPECT_EQ(storeObject(loadObject<KvDeadline>(written).get()), written);
}
