#include "shell/ui/DatePicker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <vector>

#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/TextConversion.h"
#include "shell/helpers/FieldValidators.h"
#include "shell/ui/FirstKeyReplaces.h"
#include "shell/ui/RefusedKeys.h"

namespace orvalis::ui {

namespace {

// Qt's form of a picker pattern ("yyy" is the four-digit year there).
QString qtDatePattern(std::string_view pickerPattern) {
  QString pattern = QString::fromUtf8(pickerPattern.data(), static_cast<qsizetype>(pickerPattern.size()));
  pattern.replace(QRegularExpression("(?<!y)yyy(?!y)"), "yyyy");
  return pattern;
}

// The date a whole typed text names in a general date format; an invalid
// date when it names none.
QDate typedDate(const QString& text, const std::string& format) {
  const auto when = parseTypedDate(text.toStdString(), format);
  return when ? QDate(when->year, when->month, when->day) : QDate();
}

// The date of an ISO text ("1950-04-03") and nothing else: Qt's own ISO
// reading takes any separator ("1950.04.03"), which would show a text the
// person typed, and a save refused, as a date.
QDate isoDate(const QString& text) {
  return isPickedDate(text.toStdString()) ? QDate::fromString(text, Qt::ISODate) : QDate();
}

QDate today() {
  const LocalDateTime now = programClock().now();
  return QDate(now.year, now.month, now.day);
}

// The keys that open a picker's calendar, as on the desktops the program
// comes from: F4 and Alt+Down. Alt+Up is the calendar's other key there;
// here, as there, it changes no date.
bool opensCalendar(const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (key->key() == Qt::Key_F4) return mods == Qt::NoModifier;
  return (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && mods == Qt::AltModifier;
}

// The keys that step a date (the arrows and the page keys, without Alt).
bool stepsDate(const QKeyEvent* key) {
  if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
  switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}

// The part of the date (day 'd', month 'M' or year 'y') shown at a position
// of the date's text in the pattern; the day when the cursor is on none.
QChar sectionAt(const QDate& date, const QString& pattern, int position) {
  const QLocale c = QLocale::c();
  int at = 0;
  QChar nearest = 'd';
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar letter = pattern.at(i);
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern.at(i + run) == letter) ++run;
    if (letter == 'd' || letter == 'M' || letter == 'y') {
      const int width = static_cast<int>(c.toString(date, pattern.mid(i, run)).size());
      if (position >= at && position <= at + width) return letter;
      if (position > at + width) nearest = letter;
      at += width;
    } else {
      at += static_cast<int>(run);
    }
    i += run;
  }
  return nearest;
}

}  // namespace

namespace {

// The date field a save or a search refused, by its control name: a
// picker's field, or a box that takes a date (refusedFieldNamed).
QLineEdit* refusedDateField(const QString& name) {
  QWidget* named = refusedFieldNamed(name);
  if (auto* picker = qobject_cast<DatePicker*>(named)) return picker->field();
  return qobject_cast<QLineEdit*>(named);
}

}

void followOfficeDateFormat() {
  const std::string format = generalDateFormatText();
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* picker = qobject_cast<DatePicker*>(widget)) picker->setDateFormat(format);
}

void installRefusedDateFocus() {
  static const bool installed = [] {
    refusedDateFocus() = [](const std::string& name) {
      QLineEdit* field = refusedDateField(QString::fromStdString(name));
      if (!field) return;
      const auto take = [field] {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
      };
      take();
      // Once more after the refusing command has run to its end: a window
      // that shows its record again after every command sets the text anew,
      // and the selection with it.
      QMetaObject::invokeMethod(field, take, Qt::QueuedConnection);
    };
    return true;
  }();
  (void)installed;
}

DatePicker::DatePicker(QWidget* parent)
    : QWidget(parent), tick_(new QCheckBox(this)), field_(new QLineEdit(this)), drop_(new QToolButton(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(tick_);
  layout->addWidget(field_, 1);
  layout->addWidget(drop_);
  tick_->setToolTip("Check box to enter date. Uncheck box to clear date.");
  // One stop for the keyboard, as the platform's picker is: the date field,
  // where Space ticks or clears the box and F4 opens the calendar.
  tick_->setFocusPolicy(Qt::NoFocus);
  drop_->setFocusPolicy(Qt::NoFocus);
  drop_->setArrowType(Qt::DownArrow);
  drop_->setAutoRaise(true);
  drop_->setToolTip("Choose the date in a calendar (F4)");
  setFocusProxy(field_);
  field_->installEventFilter(this);
  everyClickReplaces(field_);
  drop_->installEventFilter(this);
  setDateFormat(generalDateFormatText());
  connect(tick_, &QCheckBox::toggled, this, [this](bool on) {
    if (setting_) return;
    if (on) takeToday();
    else showText(QString(), false);
    emit valueEdited(value());
  });
  connect(field_, &QLineEdit::textEdited, this, [this] { edited(); });
  connect(field_, &QLineEdit::editingFinished, this, [this] { settle(); });
  installRefusedDateFocus();
}

DatePicker::~DatePicker() {
  // The field loses the focus as the widgets go: by then the picker is no
  // longer there to settle what it holds.
  disconnect(field_, nullptr, this, nullptr);
  field_->removeEventFilter(this);
  drop_->removeEventFilter(this);
}

void DatePicker::setDateFormat(std::string_view generalFormat) {
  // The start of the program takes a stored format that is none of the six
  // as month first: a picker given one does the same.
  constexpr std::size_t kMonthFirst = 3;
  const int row = generalDateFormatIndex(generalFormat);
  const GeneralDateFormat& chosen = kGeneralDateFormats[row < 0 ? kMonthFirst : static_cast<std::size_t>(row)];
  if (chosen.format == format_) return;
  const QDate date = format_.empty() ? QDate() : typedDate(field_->text(), format_);
  format_ = std::string(chosen.format);
  pattern_ = qtDatePattern(chosen.displayPattern);
  // A date shown goes on showing in the new format.
  if (date.isValid() && tick_->isChecked()) showDate(date);
}

QString DatePicker::value() const {
  const QString text = field_->text();
  if (!tick_->isChecked() || text.trimmed().isEmpty()) return {};
  const QDate date = typedDate(text, format_);
  return date.isValid() ? date.toString(Qt::ISODate) : text;
}

void DatePicker::setValue(const QString& value) {
  const QDate date = isoDate(value);
  if (date.isValid()) showDate(date);
  else showText(value, !value.isEmpty());
}

QString DatePicker::displayText() const { return tick_->isChecked() ? field_->text() : QString(); }

void DatePicker::showText(const QString& text, bool ticked) {
  const bool was = setting_;
  setting_ = true;
  field_->setText(text);
  tick_->setChecked(ticked);
  setting_ = was;
}

void DatePicker::showDate(const QDate& date) { showText(QLocale::c().toString(date, pattern_), true); }

void DatePicker::takeToday() { showDate(today()); }

void DatePicker::edited() {
  typing_ = true;
  // The box is ticked while the field holds anything the person typed.
  const bool ticked = !field_->text().isEmpty();
  if (tick_->isChecked() != ticked) {
    const bool was = setting_;
    setting_ = true;
    tick_->setChecked(ticked);
    setting_ = was;
  }
  emit valueEdited(value());
}

void DatePicker::settle() {
  typing_ = false;
  const QDate date = typedDate(field_->text(), format_);
  if (date.isValid() && tick_->isChecked()) showDate(date);
}

void DatePicker::step(int key) {
  const QString now = value();
  if (now.isEmpty()) {
    // Stepping an empty picker's date starts from today.
    takeToday();
    emit valueEdited(value());
    return;
  }
  const QDate date = isoDate(now);
  // A text that is no date has no part to step: it waits to be mended.
  if (!date.isValid()) return;
  const int amount = (key == Qt::Key_Up || key == Qt::Key_Down) ? 1 : 10;
  const int sign = (key == Qt::Key_Up || key == Qt::Key_PageUp) ? 1 : -1;
  const QChar section = sectionAt(date, pattern_, field_->cursorPosition());
  QDate next = section == 'y'   ? date.addYears(sign * amount)
               : section == 'M' ? date.addMonths(sign * amount)
                                : date.addDays(sign * amount);
  if (next.year() < 100 || next.year() > 9999) return;
  const int cursor = field_->cursorPosition();
  showDate(next);
  field_->setCursorPosition(std::min(cursor, static_cast<int>(field_->text().size())));
  emit valueEdited(value());
}

void DatePicker::openCalendar() {
  if (!popup_) {
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setFrameShape(QFrame::StyledPanel);
    auto* box = new QVBoxLayout(popup_);
    box->setContentsMargins(1, 1, 1, 1);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setLocale(QLocale::c());
    box->addWidget(calendar_);
    const auto choose = [this](const QDate& date) {
      popup_->hide();
      showDate(date);
      field_->setFocus(Qt::PopupFocusReason);
      emit valueEdited(value());
    };
    connect(calendar_, &QCalendarWidget::clicked, this, choose);
    connect(calendar_, &QCalendarWidget::activated, this, choose);
  }
  // The calendar shows the picker's date, or today's month for a picker
  // without one; only a day the person chooses in it becomes the date.
  const QDate shown = isoDate(value());
  calendar_->setSelectedDate(shown.isValid() ? shown : today());
  const QRect screen = field_->screen() ? field_->screen()->availableGeometry() : QRect();
  QPoint at = field_->mapToGlobal(QPoint(0, field_->height()));
  const QSize size = popup_->sizeHint();
  if (!screen.isEmpty()) {
    if (at.y() + size.height() > screen.bottom()) at.setY(field_->mapToGlobal(QPoint(0, 0)).y() - size.height());
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - size.width())));
  }
  popup_->move(at);
  popup_->show();
  calendar_->setFocus(Qt::PopupFocusReason);
}

bool DatePicker::handleKey(QKeyEvent* key) {
  if (opensCalendar(key)) {
    if (key->key() != Qt::Key_Up) openCalendar();
    return true;
  }
  if (stepsDate(key)) {
    step(key->key());
    return true;
  }
  // Tab leaves the field: what it holds shows in the pattern at once.
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) settle();
  if (key->key() == Qt::Key_Space && !typing_ && !(key->modifiers() & ~Qt::KeypadModifier)) {
    tick_->click();
    field_->selectAll();
    return true;
  }
  return false;
}

void DatePicker::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  field_->setReadOnly(readOnly);
  tick_->setEnabled(!readOnly);
  drop_->setEnabled(!readOnly);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
  // A picker that only shows takes nothing a person does to it but the
  // keyboard passing through and a reader reading it.
  if (readOnly_ && (watched == field_ || watched == drop_)) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) return watched == drop_;
    // The box's own keys (moving, copying) go on; a step or the calendar's
    // key does nothing.
    if (type == QEvent::KeyPress) return opensCalendar(static_cast<QKeyEvent*>(event));
  }
  if (watched == field_) {
    switch (event->type()) {
      case QEvent::ShortcutOverride:
        if (opensCalendar(static_cast<QKeyEvent*>(event))) {
          // The picker's own keys, not the window's (F4 deletes a record there).
          event->accept();
          return true;
        }
        break;
      case QEvent::KeyPress:
        if (handleKey(static_cast<QKeyEvent*>(event))) return true;
        break;
      case QEvent::FocusIn:
        // The focus arriving, by Tab or by a click, takes no date: an empty
        // picker stays empty, so that a clerk passing a date not known
        // stores none.
        typing_ = false;
        break;
      default:
        break;
    }
  }
  if (watched == drop_ && event->type() == QEvent::MouseButtonPress) {
    // The calendar opens on the picker's date, or on today's month for an
    // empty picker, which takes no date until a day is chosen.
    field_->setFocus(Qt::MouseFocusReason);
    openCalendar();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orvalis::ui
