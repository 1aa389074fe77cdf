// The deadline page and its duration and date dialogs: the step's deadline
// as the page shows it, the values the dialogs give it, the refusals that
// keep the page or a dialog open, and the calendar rules of the values.
#include "DialogDriving.h"
#include "KitTestSupport.h"
#include "Pictures.h"
#include "help/helplog.h"
#include "vlmui/KvDateTimeDialog.h"
#include "vlmui/KvDeadlinePage.h"
#include "vlmui/KvDurationDialog.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvDeadline.h"

using namespace kittest;
using namespace kitdrive;

namespace {

// Reads at most 255 characters. The buffer starts out empty, so a control that can't be read gives
// an empty string.
std::string textOf(CWnd& dialog, int id) {
  char text[256] = "";
  ::GetDlgItemTextA(dialog.m_hWnd, id, text, sizeof text);
  return text;
}

// Replaces the whole text at once without sending keystrokes; a test that needs the dialog to
// react to a typed character uses type() instead.
void setText(CWnd& dialog, int id, const char* text) { ::SetDlgItemTextA(dialog.m_hWnd, id, text); }

// Chooses a combo box row, counted from 0. CB_SETCURSEL does not notify the parent, so
// CBN_SELCHANGE is sent by hand; without it the dialog would not react to the new choice.
void pick(CWnd& dialog, int comboId, int row) {
  HWND combo = ::GetDlgItem(dialog.m_hWnd, comboId);
  ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// Clicks only when the box is not yet in the wanted state, because a second click would switch it
// back. Going through a click lets the dialog's own handler run, for example to enable the
// reminder fields.
void check(CWnd& dialog, int id, bool on) {
  if ((::IsDlgButtonChecked(dialog.m_hWnd, id) == BST_CHECKED) != on) click(dialog, id);
}

// The page with its dialogs run by the test's scripts (none: Cancel).
class TestDeadlinePage : public KvDeadlinePage {
 public:
  // Runs inside the modal dialog that the page opens. When it is empty, an empty lambda takes its
  // place and runModal cancels the dialog the script left open.
  std::function<void(CDialog&)> m_script;
  int m_documentMarks = 0;

 protected:
  void documentModified() override { ++m_documentMarks; }
  // The dialog works on the page's own span and reminder, passed by reference. Only IDOK counts as
  // TRUE, so a cancelled dialog tells the page to keep what it has.
  BOOL runDurationDialog(KvDuration& span, KvDuration& reminder) override {
    KvDurationDialog dlg(span, reminder, this);
    return runModal(dlg, m_script ? m_script : [](CDialog&) {}) == IDOK;
  }
  BOOL runDateDialog(KvDate& due, KvDate& reminder) override {
    KvDateTimeDialog dlg(due, reminder, this);
    return runModal(dlg, m_script ? m_script : [](CDialog&) {}) == IDOK;
  }
};

// The deadline belongs to the fixture, so it outlives the pages that point to it, and a test can
// open a second page on what the first one stored.
class DeadlineTest : public KitTest {
 protected:
  // The deadline is set and the page added before Create, because creating the sheet also makes
  // the window of its first page, which then fills its controls. The caller keeps both objects
  // alive for the rest of the test.
  void show(StepSheet& sheet, TestDeadlinePage& page) {
    page.setDeadline(&deadline_);
    sheet.addPage(&page);
    ASSERT_TRUE(sheet.Create(StepSheet::IDD));
    ASSERT_TRUE(page.isInitialised());
  }
  // A due date's fields typed into a group of the date dialog.
  static void typeDate(CDialog& d, const KvDateTimeDialog::Group& g, int month, int day, int year, int hour,
                       int minute, bool pm) {
    // The month goes first: picking it can cut the day down to the month's length, so a day typed
    // earlier might be changed. Rows count from 0, so March is row 2, and the last box has AM in
    // row 0 and PM in row 1.
    pick(d, g.month, month - 1);
    setText(d, g.year, std::to_string(year).c_str());
    setText(d, g.day, std::to_string(day).c_str());
    setText(d, g.hour, std::to_string(hour).c_str());
    setText(d, g.minute, std::to_string(minute).c_str());
    pick(d, g.ampm, pm ? 1 : 0);
  }

  KvDeadline deadline_;
  // Each call of shown() returns only the boxes since the call before, so a check also uses up the
  // messages it reads.
  BoxLog boxes_;
};

TEST_F(DeadlineTest, TheValuesFollowTheCalendarAndTheTwelveHourClock) {
  // Hour 0 is 12 AM and hour 12 is 12 PM; from 13 on, 12 is taken off, so 13 becomes 1 PM.
  // Converting back must give the same time, which catches a mix-up of midnight and noon.
  const struct {
    int hour24, hour12;
    bool pm;
  } clock[] = {{0, 12, false}, {1, 1, false}, {11, 11, false}, {12, 12, true}, {13, 1, true}, {23, 11, true}};
  for (const auto& c : clock) {
    KvDateTimeValue value;
    CTime time(2024, 7, 9, c.hour24, 41, 0);
    value.load(time);
    EXPECT_EQ(value.hour, c.hour12) << c.hour24;
    EXPECT_EQ(value.pm, c.pm) << c.hour24;
    EXPECT_EQ(value.toTime(), time) << c.hour24;
  }
  // February covers the leap year rules: 2024 divides by 4, 1999 does not, and 2000 is a century
  // year that divides by 400 and so keeps its 29 days.
  const struct {
    int month, year, days;
  } months[] = {{2, 2000, 29}, {2, 1999, 28}, {2, 2024, 29}, {4, 2024, 30}, {11, 2024, 30}, {12, 2024, 31}};
  for (const auto& m : months) EXPECT_EQ(kvDaysInMonth(m.month, m.year), m.days) << m.month << "/" << m.year;
  // A sign, a decimal point or a letter is bad, even after a digit. An empty text and a leading
  // blank pass, so passing this check does not yet mean that the text holds a number.
  for (const char* bad : {"1a", "x", "1.5", "-3", "2+2", "7%"}) EXPECT_TRUE(kvHasBadCharacter(bad)) << bad;
  for (const char* good : {"12", "", " 7"}) EXPECT_FALSE(kvHasBadCharacter(good)) << good;

  // A span of 0 is refused even without a reminder. A reminder may be as long as the deadline,
  // 5400 against 5400, but one second more is refused. With the reminder off its length is not
  // compared, so 9000 passes.
  const struct {
    LONG span, reminder;
    BOOL on;
    UINT refusal;
  } spans[] = {{0, 0, FALSE, IDS_KV_DEADLINE_ZERO},
               {5400, 5400, TRUE, 0},
               {5400, 5401, TRUE, IDS_KV_REMINDER_LONGER},
               {5400, 9000, FALSE, 0}};
  for (const auto& s : spans)
    EXPECT_EQ(kvCheckSpans({s.span, 0, TRUE}, {s.reminder, 0, s.on}), s.refusal) << s.span << " " << s.reminder;

  // The current time is handed in as a fixed value, so the results do not depend on the day the
  // test runs.
  CTime now(2030, 1, 10, 12, 0, 0);
  // Both limits are inclusive: a due date and a reminder equal to now are accepted. A reminder one
  // minute after the due date is refused, and so is one before now, but the same past reminder
  // passes when it is switched off.
  const struct {
    CTime due, reminder;
    BOOL on;
    UINT refusal;
  } dates[] = {{CTime(), CTime(), FALSE, IDS_KV_DEADLINE_ZERO},
               {CTime(2030, 1, 9, 12, 0, 0), CTime(), FALSE, IDS_KV_DUE_PAST},
               {now, now, TRUE, 0},
               {CTime(2030, 2, 1, 9, 0, 0), CTime(2030, 2, 1, 9, 1, 0), TRUE, IDS_KV_REMINDER_AFTER_DUE},
               {CTime(2030, 2, 1, 9, 0, 0), CTime(2030, 1, 9, 9, 0, 0), TRUE, IDS_KV_REMINDER_PAST},
               {CTime(2030, 2, 1, 9, 0, 0), CTime(2030, 1, 9, 9, 0, 0), FALSE, 0}};
  for (const auto& d : dates)
    EXPECT_EQ(kvCheckDates({d.due, TRUE}, {d.reminder, d.on}, now), d.refusal) << d.due.GetTime();
}

TEST_F(DeadlineTest, AStepWithoutADeadlineShowsNoneAndCannotChangeIt) {
  TestDeadlinePage page;
  StepSheet sheet;
  show(sheet, page);
  EXPECT_EQ(page.getMode(), 2);
  EXPECT_EQ(::IsDlgButtonChecked(page.m_hWnd, IDC_KV_DEADLINE_NONE), static_cast<UINT>(BST_CHECKED));
  EXPECT_FALSE(enabled(page, IDC_KV_DEADLINE_CHANGE));
  EXPECT_EQ(textOf(page, IDC_KV_DEADLINE_TEXT), "None");
  EXPECT_EQ(textOf(page, IDC_KV_REMINDER_TEXT), "None");
  EXPECT_EQ(textOf(page, IDC_KV_DEADLINE_CAPTION), "The step has no deadline.");
  // Row 1 is the normal priority: the date test below leaves this box alone and stores NORMAL,
  // while picking row 2 in the next test stores HIGH.
  EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_KV_DEADLINE_ACTION, CB_GETCURSEL, 0, 0), 1);
  // Filling the controls while the page opens must not count as a change by the user.
  EXPECT_FALSE(page.isModified());
  EXPECT_TRUE(boxes_.shown().empty());
  EXPECT_EQ(differencesFromGolden(sheet.m_hWnd, "deadline-none.png"), 0);
}

TEST_F(DeadlineTest, NinetyMinutesWithAThirtyMinuteReminderAreStoredInSecondsAndMinutes) {
  TestDeadlinePage page;
  StepSheet sheet;
  show(sheet, page);
  click(page, IDC_KV_DEADLINE_SPAN);
  EXPECT_TRUE(page.isModified());
  EXPECT_EQ(textOf(page, IDC_KV_DEADLINE_CAPTION), "Time allowed for the step:");
  EXPECT_TRUE(enabled(page, IDC_KV_DEADLINE_CHANGE));

  // Set inside the script and checked after the dialog has closed, so the test also fails if the
  // script never ran.
  bool shownAtStart = false;
  page.m_script = [&](CDialog& d) {
    // A span of 0 shows 1 day; the reminder group follows its check box.
    shownAtStart = textOf(d, IDC_KV_SPAN_EDIT) == "1" &&
                   ::SendDlgItemMessageA(d.m_hWnd, IDC_KV_SPAN_UNIT, CB_GETCURSEL, 0, 0) == 2 &&
                   !enabled(d, IDC_KV_REMINDER_EDIT) && (d.GetExStyle() & WS_EX_CONTEXTHELP);
    setText(d, IDC_KV_SPAN_EDIT, "90");
    pick(d, IDC_KV_SPAN_UNIT, 0);
    check(d, IDC_KV_SPAN_REMIND, true);
    EXPECT_TRUE(enabled(d, IDC_KV_REMINDER_EDIT));
    setText(d, IDC_KV_REMINDER_EDIT, "30");
    pick(d, IDC_KV_REMINDER_UNIT, 0);
    // Paints what is still pending, so that the picture compared next shows the values just
    // entered.
    d.UpdateWindow();
    EXPECT_EQ(differencesFromGolden(d.m_hWnd, "deadline-duration.png"), 0);
    press(d, IDOK);
  };
  press(page, IDC_KV_DEADLINE_CHANGE);
  EXPECT_TRUE(shownAtStart);
  EXPECT_EQ(textOf(page, IDC_KV_DEADLINE_TEXT), "90 minutes");
  EXPECT_EQ(textOf(page, IDC_KV_REMINDER_TEXT), "30 minutes before the deadline");
  pick(page, IDC_KV_DEADLINE_ACTION, 2);
  EXPECT_EQ(differencesFromGolden(sheet.m_hWnd, "deadline-span.png"), 0);

  // OK writes the page's values to the deadline, clears the modified flag and marks the document
  // once.
  page.OnOK();
  EXPECT_FALSE(page.isModified());
  EXPECT_EQ(deadline_.getKind(), KvDeadline::RELATIVE_DEADLINE);
  // 90 minutes are 90 * 60 = 5400 seconds and the reminder's 30 are 1800. The unit is stored
  // beside the seconds, so the page can show the span in the unit the user chose.
  EXPECT_EQ(deadline_.getDueSpan().GetTotalSeconds(), 5400);
  EXPECT_EQ(deadline_.getDueSpanUnit(), KvDeadline::MINUTES);
  EXPECT_EQ(deadline_.getAlarmSpan().GetTotalSeconds(), 1800);
  EXPECT_EQ(deadline_.getAlarmSpanUnit(), KvDeadline::MINUTES);
  EXPECT_TRUE(deadline_.hasAlarm());
  EXPECT_EQ(deadline_.getPriority(), KvDeadline::HIGH);
  EXPECT_EQ(page.m_documentMarks, 1);

  // Two weeks, shown again when the page opens anew; Cancel in the dialog
  // leaves the page's values.
  deadline_.setDueSpan(CTimeSpan(2 * 604800));
  // A week has 604800 seconds, so the span holds 1209600; together with this unit it reads "2
  // weeks".
  deadline_.setDueSpanUnit(KvDeadline::WEEKS);
  // The alarm span of 1800 seconds stays stored; the flag alone makes the page show "None" for the
  // reminder.
  deadline_.setAlarm(FALSE);
  TestDeadlinePage again;
  StepSheet second;
  show(second, again);
  EXPECT_EQ(again.getMode(), 0);
  EXPECT_EQ(textOf(again, IDC_KV_DEADLINE_TEXT), "2 weeks");
  EXPECT_EQ(textOf(again, IDC_KV_REMINDER_TEXT), "None");
  again.m_script = [](CDialog& d) {
    setText(d, IDC_KV_SPAN_EDIT, "3");
    press(d, IDCANCEL);
  };
  press(again, IDC_KV_DEADLINE_CHANGE);
  EXPECT_EQ(textOf(again, IDC_KV_DEADLINE_TEXT), "2 weeks");
  EXPECT_FALSE(again.isModified());
}

TEST_F(DeadlineTest, TheDurationDialogRefusesBadNumbersAndALongerReminder) {
  // The members are seconds, unit row and the on flag. Unit 0 is minutes, so 5400 and 1800 seconds
  // appear as 90 and 30.
  KvDuration span{5400, 0, TRUE}, reminder{1800, 0, TRUE};
  KvDurationDialog dlg(span, reminder);
  Texts afterTyping;
  std::string reset;
  int result = runModal(dlg, [&](CDialog& d) {
    EXPECT_EQ(textOf(d, IDC_KV_SPAN_EDIT), "90");
    EXPECT_EQ(textOf(d, IDC_KV_REMINDER_EDIT), "30");
    // Sent as a keystroke, so the dialog objects at once: it shows the message and puts the field
    // back to 1, without waiting for OK.
    type(d, IDC_KV_SPAN_EDIT, "x");
    reset = textOf(d, IDC_KV_SPAN_EDIT);
    afterTyping = boxes_.shown();
    setText(d, IDC_KV_SPAN_EDIT, "2");
    pick(d, IDC_KV_SPAN_UNIT, 1);
    // The limit is compared across units: 121 minutes are 7260 seconds, more than the 7200 of 2
    // hours. The refusal leaves the dialog open, so the script can correct the field and press OK
    // again.
    setText(d, IDC_KV_REMINDER_EDIT, "121");
    press(d, IDOK);  // 121 minutes before a 2-hour deadline
    EXPECT_EQ(boxes_.shown(), Texts{"The reminder must not be longer than the time allowed."});
    setText(d, IDC_KV_REMINDER_EDIT, "120");
    press(d, IDOK);  // as long as the deadline: accepted
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(afterTyping, Texts{"Please enter a number from 1 to 3550."});
  EXPECT_EQ(reset, "1");
  // OK has written the new values into the caller's variables: 2 hours, unit row 1, and 120
  // minutes, both 7200 seconds.
  EXPECT_EQ(span.seconds, 7200);
  EXPECT_EQ(span.unit, 1);
  EXPECT_EQ(reminder.seconds, 7200);
}

TEST_F(DeadlineTest, ADateDeadlineWithItsReminderIsStored) {
  TestDeadlinePage page;
  StepSheet sheet;
  show(sheet, page);
  click(page, IDC_KV_DEADLINE_DATE);
  EXPECT_EQ(textOf(page, IDC_KV_DEADLINE_CAPTION), "Date the step is due:");
  // Choosing the date kind alone sets no date, so the text still reads "None" until the dialog
  // supplies one.
  EXPECT_EQ(textOf(page, IDC_KV_DEADLINE_TEXT), "None");

  Texts told;
  std::string dayAfterMonth;
  page.m_script = [&](CDialog& d) {
    EXPECT_FALSE(enabled(d, KvDateTimeDialog::kReminder.day));
    // February of 1999 has 28 days: a typed 30 becomes 28 when the month
    // changes; a year before 1996 is refused at OK.
    setText(d, KvDateTimeDialog::kDue.year, "1999");
    setText(d, KvDateTimeDialog::kDue.day, "30");
    pick(d, KvDateTimeDialog::kDue.month, 1);
    dayAfterMonth = textOf(d, KvDateTimeDialog::kDue.day);
    // Setting the text raises no message by itself; the year is checked when OK is pressed, and
    // the dialog then stays open for the valid values.
    setText(d, KvDateTimeDialog::kDue.year, "1995");
    press(d, IDOK);
    told = boxes_.shown();
    typeDate(d, KvDateTimeDialog::kDue, 3, 5, 2036, 3, 15, true);
    check(d, IDC_KV_DATE_REMIND, true);
    // 12:00 AM is the start of the same day, so this reminder comes 15 hours and 15 minutes before
    // the due time of 3:15 PM.
    typeDate(d, KvDateTimeDialog::kReminder, 3, 5, 2036, 12, 0, false);
    d.UpdateWindow();
    EXPECT_EQ(differencesFromGolden(d.m_hWnd, "deadline-date.png"), 0);
    press(d, IDOK);
  };
  press(page, IDC_KV_DEADLINE_CHANGE);
  EXPECT_EQ(dayAfterMonth, "28");
  EXPECT_EQ(told, Texts{"Please enter a year from 1996 to 2038."});
  CString due, reminder;
  // The expected texts come from the conversion function, so the test checks which times are shown
  // without fixing their format.
  cTimeToCString(CTime(2036, 3, 5, 15, 15, 0), due);
  cTimeToCString(CTime(2036, 3, 5, 0, 0, 0), reminder);
  EXPECT_EQ(textOf(page, IDC_KV_DEADLINE_TEXT), std::string(due));
  EXPECT_EQ(textOf(page, IDC_KV_REMINDER_TEXT), std::string(reminder));

  page.OnOK();
  EXPECT_FALSE(page.isModified());
  EXPECT_EQ(deadline_.getKind(), KvDeadline::ABSOLUTE_DEADLINE);
  EXPECT_EQ(deadline_.getDueTime(), CTime(2036, 3, 5, 15, 15, 0));
  EXPECT_EQ(deadline_.getAlarmTime(), CTime(2036, 3, 5, 0, 0, 0)) << "12 AM is hour 0";
  EXPECT_TRUE(deadline_.hasAlarm());
  EXPECT_EQ(deadline_.getPriority(), KvDeadline::NORMAL);
}

TEST_F(DeadlineTest, LeavingADayOrYearThatDoesNotFitIsSaidUnlessForCancel) {
  const KvDateTimeDialog::Group& g = KvDateTimeDialog::kDue;
  // Leaving a day that is too large gives a message, cuts it to the month's last day and returns
  // the focus. A bad year is reported too but its text stays. When the focus goes to Cancel
  // nothing is checked, so even "3x" stays unmentioned.
  const struct {
    int edit;
    const char* text;
    int focusTo;
    Texts told;
    const char* after;
    bool focusBack;
  } cases[] = {
      {g.day, "30", g.minute, {"Please enter a day from 1 to 29."}, "29", true},
      {g.day, "29", g.minute, {}, "29", false},
      {g.day, "3x", IDCANCEL, {}, "3x", false},
      {g.year, "2039", g.minute, {"Please enter a year from 1996 to 2038."}, "2039", true},
      {g.year, "2039", IDCANCEL, {}, "2039", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // February 2000 has 29 days, which makes 29 the largest day accepted and 30 the first one
    // refused.
    KvDate due{CTime(2000, 2, 10, 9, 30, 0), TRUE}, reminder;
    KvDateTimeDialog dlg(due, reminder);
    std::string after;
    bool focusBack = false;
    Texts told;
    runModal(dlg, [&](CDialog& d) {
      EXPECT_EQ(textOf(d, g.minute), "30");
      // The field needs the focus first, because the check happens when the focus moves away from
      // it.
      d.GetDlgItem(c.edit)->SetFocus();
      setText(d, c.edit, c.text);
      d.GetDlgItem(c.focusTo)->SetFocus();
      // Results are read while the dialog is still up; its controls are gone once runModal has
      // cancelled it.
      told = boxes_.shown();
      after = textOf(d, c.edit);
      focusBack = ::GetFocus() == d.GetDlgItem(c.edit)->m_hWnd;
    });
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(focusBack, c.focusBack);
  }
}

TEST_F(DeadlineTest, RefusedValuesKeepThePageModifiedAndTheDeadlineAsItWas) {
  // A span of 0 and a date of 0: what a step without a deadline holds.
  const struct {
    int radio;
    const char* told;
  } cases[] = {{IDC_KV_DEADLINE_SPAN, "Please give the deadline a time."},
               {IDC_KV_DEADLINE_DATE, "Please give the deadline a time."}};
  for (const auto& c : cases) {
    TestDeadlinePage page;
    StepSheet sheet;
    show(sheet, page);
    // The click selects a kind and marks the page modified, but the value behind it is still 0, so
    // OK has something to refuse.
    click(page, c.radio);
    page.OnOK();
    EXPECT_EQ(boxes_.shown(), Texts{c.told}) << c.radio;
    EXPECT_TRUE(page.isModified()) << c.radio;
    EXPECT_EQ(deadline_.getKind(), KvDeadline::NO_DEADLINE) << c.radio;
    EXPECT_EQ(page.m_documentMarks, 0);
  }
  // A stored date deadline that has passed: said when the page opens, and
  // refused at OK until it is changed or removed.
  deadline_.setKind(KvDeadline::ABSOLUTE_DEADLINE);
  deadline_.setDueTime(CTime(2001, 1, 1, 9, 0, 0));
  TestDeadlinePage page;
  StepSheet sheet;
  show(sheet, page);
  EXPECT_EQ(boxes_.shown(), Texts{"The deadline stored for this step is not valid. Please check it."});
  // No control has been touched, so the flag is set by hand to have OK check the stored date.
  page.setModified(TRUE);
  page.OnOK();
  EXPECT_EQ(boxes_.shown(), Texts{"The deadline must not lie in the past."});
  EXPECT_TRUE(page.isModified());
  // Removing the deadline changes its kind, so the past date no longer stops OK, although the due
  // time itself stays stored.
  click(page, IDC_KV_DEADLINE_NONE);
  page.OnOK();
  EXPECT_FALSE(page.isModified());
  EXPECT_EQ(deadline_.getKind(), KvDeadline::NO_DEADLINE);
  EXPECT_EQ(deadline_.getDueTime(), CTime(2001, 1, 1, 9, 0, 0)) << "the other fields keep their values";
}

TEST_F(DeadlineTest, ThePageAndTheDialogsNameTheirHelpTopics) {
  TestDeadlinePage page;
  StepSheet sheet;
  show(sheet, page);
  EXPECT_EQ(page.SendMessage(WM_HELPHITTEST), 412211);
  CWnd* pText = page.GetDlgItem(IDC_KV_DEADLINE_CAPTION);
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, IDC_KV_DEADLINE_CAPTION, pText->m_hWnd, 0, {0, 0}};
  page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  KvDuration span, reminder;
  KvDurationDialog duration(span, reminder);
  KvDate due, remind;
  KvDateTimeDialog date(due, remind);
  const struct {
    CDialog* pDialog;
    int control;
  } dialogs[] = {{&duration, IDC_KV_REMINDER_UNIT}, {&date, KvDateTimeDialog::kReminder.minute}};
  // The controls exist only while a dialog runs, so both requests are made from the script. It
  // presses neither OK nor Cancel; runModal closes the dialog afterwards.
  for (const auto& c : dialogs) {
    runModal(*c.pDialog, [&](CDialog& d) {
      ::SendMessageA(d.m_hWnd, WM_COMMAND, ID_HELP, 0);
      CWnd* pControl = d.GetDlgItem(c.control);
      HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, c.control, pControl->m_hWnd, 0, {0, 0}};
      d.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    });
  }
  std::vector<std::pair<UINT, DWORD>> asked;
  // The log keeps the order of the requests: F1 on the page, then the Help button and F1 for each
  // dialog. A request without a topic would appear as 0 and fail the comparison. The page's answer
  // to WM_HELPHITTEST is only a return value and adds no entry.
  for (const auto& record : vlm::help::readHelpLog()) asked.emplace_back(record.command, record.context.value_or(0));
  EXPECT_EQ(asked, (std::vector<std::pair<UINT, DWORD>>{{HELP_WM_HELP, 412536},
                                                       {HELP_CONTEXT, 1112216},
                                                       {HELP_WM_HELP, 1112600},
                                                       {HELP_CONTEXT, 1312217},
                                                       {HELP_WM_HELP, 1312595}}));
}

}  // namespace
