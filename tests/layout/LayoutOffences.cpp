#include "layout/LayoutOffences.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace orvalis::testing {
namespace {

QString controlName(const QWidget* control) {
  if (!control->objectName().isEmpty()) return control->objectName();
  QString name = control->metaObject()->className();
  for (const QWidget* up = control->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
    if (!up->objectName().isEmpty() && !up->objectName().startsWith("qt_")) return name + " in " + up->objectName();
  return name;
}

// Inside a control that draws its own parts (a grid's editors, a spin box's
// line, a tab bar's scroll buttons), or in a tool bar (checked for pictures).
bool partOfAnotherControl(const QWidget* control, const QWidget* window) {
  for (const QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
    if (qobject_cast<const QScrollArea*>(up)) continue;
    if (qobject_cast<const QAbstractScrollArea*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
        qobject_cast<const QComboBox*>(up) || qobject_cast<const QToolBar*>(up) || qobject_cast<const QTabBar*>(up))
      return true;
  }
  return false;
}

// The width of the control a person sees: its own, less what the frames
// around it cut off (a scroll area's body is seen by scrolling).
int seenWidth(const QWidget* control, const QWidget* window) {
  QRect seen = control->rect();
  const QWidget* child = control;
  for (const QWidget* up = control->parentWidget(); up && up != window->parentWidget(); up = up->parentWidget()) {
    if (qobject_cast<const QScrollArea*>(up->parentWidget())) break;  // the scrolled body
    seen = seen.translated(child->pos()).intersected(up->rect());
    seen.translate(-child->pos());
    child = up;
    if (up == window) break;
  }
  return std::max(0, seen.width());
}

QString plain(QString text) {
  text.remove('&');
  return text;
}

int widestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// What the text needs, measured apart from the fitting code: the text's
// advance and the least the control draws around it.
int textWidthNeeded(const QWidget* control) {
  const QFontMetrics metrics = control->fontMetrics();
  const QStyle* style = control->style();
  if (auto* label = qobject_cast<const QLabel*>(control)) {
    if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
        Qt::mightBeRichText(label->text()))
      return 0;
    const int indent = label->indent() > 0 ? label->indent() : 0;
    return widestLine(metrics, label->text()) + 2 * (label->frameWidth() + label->margin()) + indent;
  }
  if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control)) {
    const auto* button = static_cast<const QAbstractButton*>(control);
    if (button->text().isEmpty()) return 0;
    const bool check = qobject_cast<const QCheckBox*>(control);
    const int indicator =
        style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, control);
    const int spacing =
        style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, control);
    return indicator + spacing + widestLine(metrics, plain(button->text()));
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
    if (button->text().isEmpty()) return 0;
    int need = widestLine(metrics, plain(button->text())) + 4;
    if (!button->icon().isNull()) need += button->iconSize().width();
    return need;
  }
  if (auto* box = qobject_cast<const QGroupBox*>(control)) {
    if (box->title().isEmpty()) return 0;
    return metrics.horizontalAdvance(plain(box->title())) + 8;
  }
  return 0;
}

}  // namespace

std::vector<std::string> layoutOffences(const QString& windowName, QWidget* window, const QRect& screen) {
  std::vector<std::string> found;
  auto say = [&](const QString& control, const QString& what) {
    found.push_back((windowName + " / " + control + ": " + what).toStdString());
  };
  const QRect frame = window->frameGeometry();
  if (!screen.contains(frame))
    say(windowName, QString("frame %1x%2 at %3,%4 does not fit the %5x%6 screen")
                        .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())
                        .arg(screen.width()).arg(screen.height()));

  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisible() || control->window() != window || partOfAnotherControl(control, window)) continue;
    if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap() && !label->text().isEmpty()) {
      const int need = label->heightForWidth(label->width());
      if (need > label->height() + 1)
        say(controlName(control), QString("wrapped text needs %1 px of height, has %2").arg(need).arg(label->height()));
      continue;
    }
    const int need = textWidthNeeded(control);
    if (need == 0) continue;
    const int seen = seenWidth(control, window);
    if (need > seen + 1)
      say(controlName(control), QString("text needs %1 px, shows %2").arg(need).arg(seen));
  }

  for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
    if (!header->isVisible() || header->orientation() != Qt::Horizontal || !header->model()) continue;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 0; i < header->count(); ++i) {
      if (header->isSectionHidden(i) || header->sectionSize(i) == 0) continue;
      const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
      if (text.isEmpty()) continue;
      const int need = widestLine(header->fontMetrics(), text) + 2 * margin;
      if (need > header->sectionSize(i) + 1)
        say(controlName(header->parentWidget() ? header->parentWidget() : header),
            QString("column header \"%1\" needs %2 px, has %3").arg(text).arg(need).arg(header->sectionSize(i)));
    }
  }

  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    if (!bar->isVisible()) continue;
    for (QAction* action : bar->actions()) {
      if (action->isSeparator() || !action->isVisible()) continue;
      if (bar->widgetForAction(action) && !qobject_cast<QToolButton*>(bar->widgetForAction(action))) continue;
      if (action->icon().isNull())
        say(controlName(bar) + "." + (action->objectName().isEmpty() ? action->text() : action->objectName()),
            "tool bar button without a picture");
    }
  }
  return found;
}

}  // namespace orvalis::testing
