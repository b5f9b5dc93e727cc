// A date picker with an empty state: a tick box says whether a date is set,
// and the date shows in the display pattern of the general date format
// ("yyy/MM/dd"). Its value is an ISO date ("1950-03-03"), or "" when the
// box is unticked. Ticking the box, clicking an empty picker or stepping its
// date puts today's date in it; the focus passing through leaves it empty.
// F4 and Alt+Down open its calendar, where only a day chosen becomes the
// date.
#pragma once

#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QWidget>

namespace orvalis::ui {

class DatePicker : public QWidget {
  Q_OBJECT
 public:
  explicit DatePicker(QWidget* parent = nullptr);

  // The picker pattern of a general date format ("yyy/MM/dd", "MMM dd, yyy").
  void setDisplayPattern(const QString& pattern);
  QString isoValue() const;
  // Shows the ISO date, or no date for "" or a text that is no date.
  void setIsoValue(const QString& iso);
  // The text the picker shows: the date in its pattern, "" when empty.
  QString displayText() const;

  QCheckBox* tickBox() const { return tick_; }
  QDateEdit* dateEdit() const { return edit_; }

 signals:
  // The operator changed the date or cleared it.
  void valueEdited(const QString& iso);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showEmpty(bool empty);
  void takeToday();
  void openCalendar();
  // Typing: the characters typed since the first one, shown as typed and
  // taken as the date whenever they make one.
  bool typedKey(QKeyEvent* key);
  void showTyped();
  void endTyping();

  bool typing_ = false;
  QString typed_;

  QCheckBox* tick_;
  QDateEdit* edit_;
  bool setting_ = false;
};

// Qt's form of a picker pattern ("yyy" is the four-digit year there).
QString qtDatePattern(const QString& pickerPattern);

// The date a typed text names in a picker pattern, allowing one-digit days
// and months; an invalid date when it names none.
QDate typedDate(const QString& text, const QString& pickerPattern);

}  // namespace orvalis::ui
