// A date picker with an empty state: a tick box says whether a date is set,
// and the date shows in the picker pattern of the office's general date
// format ("dd/MM/yyy" for "dd/mm/yyyy"), which every picker starts in. What
// it holds is read from the whole text the person sees, through the one
// reader of typed dates (parseTypedDate) in that format: an ISO date
// ("1950-03-03") when the text names one, "" when the box is unticked or the
// text empty, and otherwise the text itself as typed, which every save
// refuses with its own message naming the format. So the field never shows
// one date while the window stores another, and a text that is no date
// ("1950/04/31", "04.03.1950" where the format is yyyy/mm/dd) stays on
// screen until the person mends it.
//
// A picker is empty until a date is typed or chosen: the focus passing
// through it, by Tab or by a click, takes no date, and its calendar opens
// on today's month without taking it. Ticking the box or stepping an empty
// picker's date starts it from today. The first character typed in the
// field just reached by Tab, or after any click in it, replaces what it
// shows (FirstKeyReplaces.h). The arrow and page keys step the part of the
// date under the cursor. F4 and Alt+Down open its calendar, where only a day
// chosen becomes the date.
#pragma once

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <string>
#include <string_view>

class QCalendarWidget;
class QFrame;
class QKeyEvent;

namespace orvalis::ui {

class DatePicker : public QWidget {
  Q_OBJECT
 public:
  explicit DatePicker(QWidget* parent = nullptr);
  ~DatePicker() override;

  // The general date format the picker reads and shows ("dd/mm/yyyy"); a
  // date it holds goes on showing in the new format. A format that is none
  // of the settings' six reads as "mm/dd/yyyy", as the program's start
  // takes it.
  void setDateFormat(std::string_view generalFormat);
  // The ISO date, "" when no date is set, or the text typed when it names
  // no date in the format.
  QString value() const;
  // An ISO date shows in the pattern, "" empties the picker, and any other
  // text shows as it stands (what the person typed, shown again).
  void setValue(const QString& value);
  // The text the picker shows, "" when empty.
  QString displayText() const;

  QLineEdit* field() const { return field_; }

  // A picker that only shows a date the program sets (a date every save
  // replaces): it takes no typing, no step, no tick and no calendar, and is
  // read like any field.
  void setReadOnly(bool readOnly);
  bool isReadOnly() const { return readOnly_; }

 signals:
  // The operator changed what the picker holds (typing, the tick box, a
  // step, a day chosen in the calendar).
  void valueEdited(const QString& value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showText(const QString& text, bool ticked);
  void showDate(const QDate& date);
  void takeToday();
  void edited();
  // Leaving the field shows a date it names in the pattern.
  void settle();
  void step(int key);
  void openCalendar();
  bool handleKey(QKeyEvent* key);

  std::string format_;
  QString pattern_;
  QCheckBox* tick_;
  QLineEdit* field_;
  QToolButton* drop_;
  QFrame* popup_ = nullptr;
  QCalendarWidget* calendar_ = nullptr;
  bool setting_ = false;
  // The person has typed since the field took the focus: Space is then a
  // character of the text, not the tick box's key.
  bool typing_ = false;
  bool readOnly_ = false;
};

// Every date picker open anywhere takes the office's date format now in
// force (the main menu's choice), a date it holds shown in that format: a
// window left open across the choice reads what is typed after it as the
// box it would refuse with asks.
void followOfficeDateFormat();

// Gives the keyboard back to the date field a save or a search refused
// (focusRefusedDate): a picker's field, or a box that takes a date, its text
// selected to be typed over.
void installRefusedDateFocus();

}  // namespace orvalis::ui
