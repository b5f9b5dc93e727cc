#include "shell/ui/FocusedSelectionStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleOptionViewItem>

namespace orvalis::ui {
namespace {

class FocusedSelectionStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelItemViewItem || element == PE_PanelItemViewRow) {
      if (const QStyleOption* shown = withoutFocus(option, widget)) {
        QProxyStyle::drawPrimitive(element, shown, painter, widget);
        return;
      }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_ItemViewItem) {
      if (const QStyleOption* shown = withoutFocus(option, widget)) {
        QProxyStyle::drawControl(element, shown, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

 private:
  // The item's option with the button-face selection, or null when the
  // item is drawn as it is (not selected, or its view has the keyboard).
  const QStyleOption* withoutFocus(const QStyleOption* option, const QWidget* widget) const {
    if (option == &grey_) return nullptr;  // the item's panel, drawn within the item
    const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
    const auto* view = qobject_cast<const QAbstractItemView*>(widget);
    if (!item || !view || !(item->state & State_Selected) || view->hasFocus()) return nullptr;
    grey_ = *item;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      grey_.palette.setColor(group, QPalette::Highlight, item->palette.color(group, QPalette::Button).darker(115));
      grey_.palette.setColor(group, QPalette::HighlightedText, item->palette.color(group, QPalette::ButtonText));
    }
    return &grey_;
  }
  // Drawing happens on the one thread that shows windows.
  mutable QStyleOptionViewItem grey_;
};

}  // namespace

void showSelectionsByFocus() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  QApplication::setStyle(new FocusedSelectionStyle(QApplication::style()->name()));
}

}  // namespace orvalis::ui
