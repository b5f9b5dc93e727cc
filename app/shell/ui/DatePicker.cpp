#include "shell/ui/DatePicker.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QScreen>
#include <algorithm>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalBlocker>

#include "shell/Clock.h"

namespace orvalis::ui {
namespace {
const QDate kNoDate(1753, 1, 1);

// The date field: Tab leaves it as it leaves every other field (the arrow
// keys move between its day, month and year).
class DateField : public QDateEdit {
 public:
  using QDateEdit::QDateEdit;

 protected:
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};
}  // namespace

QString qtDatePattern(const QString& pickerPattern) {
  QString pattern = pickerPattern;
  pattern.replace(QRegularExpression("(?<!y)yyy(?!y)"), "yyyy");
  return pattern;
}

QDate typedDate(const QString& text, const QString& pickerPattern) {
  const QString trimmed = text.trimmed();
  const QString strict = qtDatePattern(pickerPattern);
  QDate date = QDate::fromString(trimmed, strict);
  if (date.isValid()) return date;
  QString lenient = strict;
  lenient.replace(QRegularExpression("(?<!M)MM(?!M)"), "M");
  lenient.replace(QRegularExpression("(?<!d)dd(?!d)"), "d");
  return QDate::fromString(trimmed, lenient);
}

DatePicker::DatePicker(QWidget* parent) : QWidget(parent), tick_(new QCheckBox(this)), edit_(new DateField(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(tick_);
  layout->addWidget(edit_, 1);
  tick_->setToolTip("Check box to enter date. Uncheck box to clear date.");
  // One stop for the keyboard, as the platform's picker is: the date field,
  // where Space ticks or clears the box.
  tick_->setFocusPolicy(Qt::NoFocus);
  // The settings' date formats name months in English, as every list and
  // report writes them; the picker shows and reads them the same in any
  // language the desktop runs in.
  edit_->setLocale(QLocale::c());
  edit_->setMinimumDate(kNoDate);
  edit_->setSpecialValueText(" ");
  edit_->setCalendarPopup(true);
  edit_->installEventFilter(this);
  setDisplayPattern("yyy/MM/dd");
  showEmpty(true);
  connect(tick_, &QCheckBox::toggled, this, [this](bool on) {
    if (setting_) return;
    if (on) takeToday();
    else showEmpty(true);
    emit valueEdited(isoValue());
  });
  connect(edit_, &QDateEdit::dateChanged, this, [this](const QDate& date) {
    if (setting_) return;
    const bool empty = date == kNoDate;
    setting_ = true;
    tick_->setChecked(!empty);
    setting_ = false;
    emit valueEdited(isoValue());
  });
}

void DatePicker::setDisplayPattern(const QString& pattern) { edit_->setDisplayFormat(qtDatePattern(pattern)); }

QString DatePicker::isoValue() const {
  if (!tick_->isChecked() || edit_->date() == kNoDate) return {};
  return edit_->date().toString(Qt::ISODate);
}

void DatePicker::setIsoValue(const QString& iso) {
  const QDate date = QDate::fromString(iso, Qt::ISODate);
  setting_ = true;
  if (date.isValid()) {
    edit_->setDate(date);
    tick_->setChecked(true);
  } else {
    showEmpty(true);
  }
  setting_ = false;
}

QString DatePicker::displayText() const { return isoValue().isEmpty() ? QString() : edit_->text(); }

void DatePicker::showEmpty(bool empty) {
  const bool was = setting_;
  setting_ = true;
  if (empty) {
    edit_->setDate(kNoDate);
    tick_->setChecked(false);
  }
  setting_ = was;
}

void DatePicker::takeToday() {
  const bool was = setting_;
  setting_ = true;
  const LocalDateTime now = programClock().now();
  edit_->setDate(QDate(now.year, now.month, now.day));
  tick_->setChecked(true);
  setting_ = was;
}

void DatePicker::showTyped() {
  if (QLineEdit* line = edit_->findChild<QLineEdit*>()) {
    // The date box must not read the half-typed text as a date of its own.
    const QSignalBlocker quiet(line);
    line->setText(typed_);
    line->setCursorPosition(static_cast<int>(typed_.size()));
  }
}

void DatePicker::endTyping() {
  if (!typing_) return;
  typing_ = false;
  typed_.clear();
  // Back to the date in force, whatever was left half-typed.
  if (QLineEdit* line = edit_->findChild<QLineEdit*>()) {
    const QSignalBlocker quiet(line);
    line->setText(edit_->date() == kNoDate ? edit_->specialValueText() : edit_->date().toString(edit_->displayFormat()));
  }
}

bool DatePicker::typedKey(QKeyEvent* key) {
  if (key->key() == Qt::Key_Backspace && typing_) {
    typed_.chop(1);
    showTyped();
    return true;
  }
  const QString text = key->text();
  const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!printable) {
    if (typing_) endTyping();
    return false;
  }
  if (!typing_) {
    typing_ = true;
    typed_.clear();
  }
  typed_ += text;
  showTyped();
  const QDate date = typedDate(typed_, edit_->displayFormat());
  if (date.isValid() && date >= kNoDate) {
    const QString keep = typed_;
    edit_->setDate(date);  // ticks the box and tells the window
    typed_ = keep;
    showTyped();
  }
  return true;
}

namespace {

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

}  // namespace

void DatePicker::openCalendar() {
  endTyping();
  // The calendar shows the picker's date, or today's month for an empty
  // picker; only a day the person chooses in it becomes the date.
  QCalendarWidget* calendar = edit_->calendarWidget();
  if (!calendar) return;
  const LocalDateTime now = programClock().now();
  const QDate shown = isoValue().isEmpty() ? QDate(now.year, now.month, now.day) : edit_->date();
  calendar->setSelectedDate(shown);
  QWidget* popup = calendar->window();
  if (!popup || popup == window()) return;
  const QRect screen = edit_->screen() ? edit_->screen()->availableGeometry() : QRect();
  QPoint at = edit_->mapToGlobal(QPoint(0, edit_->height()));
  const QSize size = popup->sizeHint();
  if (!screen.isEmpty()) {
    if (at.y() + size.height() > screen.bottom()) at.setY(edit_->mapToGlobal(QPoint(0, 0)).y() - size.height());
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - size.width())));
  }
  popup->move(at);
  popup->show();
  calendar->setFocus(Qt::PopupFocusReason);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_) {
    if (event->type() == QEvent::ShortcutOverride && opensCalendar(static_cast<QKeyEvent*>(event))) {
      // The picker's own keys, not the window's (F4 deletes a record there).
      event->accept();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (opensCalendar(key)) {
        if (key->key() != Qt::Key_Up) openCalendar();
        return true;
      }
      // Stepping an empty picker's date starts from today, not from the
      // day that stands for no date.
      if (stepsDate(key) && isoValue().isEmpty() && !typing_) {
        takeToday();
        emit valueEdited(isoValue());
        return true;
      }
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && !typing_ &&
        !(static_cast<QKeyEvent*>(event)->modifiers() & ~Qt::KeypadModifier)) {
      tick_->click();
      return true;
    }
    if (event->type() == QEvent::KeyPress && typedKey(static_cast<QKeyEvent*>(event))) return true;
    if (event->type() == QEvent::FocusOut) endTyping();
  }
  // A click on an empty picker gives it today's date to start from. The
  // focus passing through it gives it none: a clerk tabbing over a date
  // not known would otherwise store today as that date.
  if (watched == edit_ && isoValue().isEmpty() && event->type() == QEvent::MouseButtonPress) {
    takeToday();
    emit valueEdited(isoValue());
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orvalis::ui
