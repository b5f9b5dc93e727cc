#include "shell/ui/DatePicker.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QRegularExpression>

#include "shell/Clock.h"

namespace orvalis::ui {
namespace {
const QDate kNoDate(1753, 1, 1);
}

QString qtDatePattern(const QString& pickerPattern) {
  QString pattern = pickerPattern;
  pattern.replace(QRegularExpression("(?<!y)yyy(?!y)"), "yyyy");
  return pattern;
}

DatePicker::DatePicker(QWidget* parent) : QWidget(parent), tick_(new QCheckBox(this)), edit_(new QDateEdit(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(tick_);
  layout->addWidget(edit_, 1);
  tick_->setToolTip("Check box to enter date. Uncheck box to clear date.");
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

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && isoValue().isEmpty()) {
    const bool click = event->type() == QEvent::MouseButtonPress;
    const bool tabbedIn = event->type() == QEvent::FocusIn &&
                          (static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason ||
                           static_cast<QFocusEvent*>(event)->reason() == Qt::BacktabFocusReason);
    if (click || tabbedIn) {
      takeToday();
      emit valueEdited(isoValue());
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orvalis::ui
