// Tab strips read page by page, the page shown focused only while the strip
// has the keyboard.
#include "shell/ui/AccessibleTabBar.h"

#include "shell/ui/AccessibleChildren.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTabBar>

namespace orvalis::ui {
namespace {

// A page's caption as read: its shortcut mark is no letter of it.
QString readCaption(QString caption) {
  // The doubled mark, a shown ampersand, is parked as U+0001 while the single marks go: "R&&D
  // &Log" reads "R&D Log".
  caption.replace(QLatin1String("&&"), QString(QChar(0x1)));
  caption.remove(QLatin1Char('&'));
  caption.replace(QChar(0x1), QLatin1Char('&'));
  return caption;
}

// Holds a page number and no copy of the page, so each reading asks the strip afresh. After pages
// are moved or removed, the same object speaks for whichever page now stands at its number.
class PageTab : public AccessiblePartOf<QTabBar>, public QAccessibleActionInterface {
 public:
  PageTab(QTabBar* strip, int page) : AccessiblePartOf(strip), page_(page) {}

  int page() const { return page_; }

  // The cast matters: the action base lies at another address than the object itself, and the
  // caller gets a bare pointer.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  // A strip cut from five pages to three leaves parts 3 and 4 invalid; the readings below test
  // this before asking the strip anything.
  bool isValid() const override { return owner_ && page_ < owner_->count(); }
  QAccessible::Role role() const override { return QAccessible::PageTab; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) {
      const QString named = owner_->accessibleTabName(page_);
      return named.isEmpty() ? readCaption(owner_->tabText(page_)) : named;
    }
    if (t == QAccessible::Description) return owner_->tabToolTip(page_);
    if (t == QAccessible::Help) return owner_->tabWhatsThis(page_);
    return {};
  }

  QRect rect() const override {
    if (!isValid()) return {};
    // The strip gives the tab in its own coordinates; a reader wants the screen's.
    return owner_->tabRect(page_).translated(owner_->mapToGlobal(QPoint(0, 0)));
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.focusable = owner_->focusPolicy() != Qt::NoFocus;
    s.selectable = true;
    s.selected = owner_->currentIndex() == page_;
    // The page shown is where the keyboard is only while the strip has it.
    s.focused = s.selected && owner_->hasFocus();
    if (!owner_->isTabEnabled(page_)) s.disabled = true;
    // A tab scrolled out of the strip still counts as visible to the toolkit, so its rectangle is
    // also tested against the strip's.
    if (!owner_->isVisible() || !owner_->isTabVisible(page_) || !owner_->rect().intersects(owner_->tabRect(page_)))
      s.invisible = true;
    return s;
  }

  // Showing the page, as a click on its tab does.
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    // A disabled page is refused, as a click on its tab would be.
    if (action == pressAction() && isValid() && owner_->isTabEnabled(page_)) owner_->setCurrentIndex(page_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  int page_;
};

// The strip: its pages first, numbered as the strip numbers them when it
// tells a reader of the page shown, then its scroll buttons.
class AccessibleTabStrip : public QAccessibleWidget {
 public:
  explicit AccessibleTabStrip(QTabBar* strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {}

  QTabBar* strip() const { return static_cast<QTabBar*>(object()); }

  // Hidden buttons are listed too, so showing or hiding one does not renumber the children.
  QList<QAbstractButton*> buttons() const { return strip()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly); }

  int childCount() const override { return strip()->count() + static_cast<int>(buttons().size()); }

  // With four pages and two buttons, 0 to 3 are pages, 4 and 5 buttons, and 6 gives null.
  QAccessibleInterface* child(int number) const override {
    if (number < 0) return nullptr;
    if (number < strip()->count()) {
      return pages_.at(
          number, [](QAccessibleInterface*) { return true; }, [this, number] { return new PageTab(strip(), number); });
    }
    const QList<QAbstractButton*> scroll = buttons();
    const int button = number - strip()->count();
    return button < scroll.size() ? QAccessible::queryAccessibleInterface(scroll[button]) : nullptr;
  }

  // The inverse of child(). A button not found must be caught before the page count is added: with
  // four pages, 4 + -1 would name page 3.
  int indexOfChild(const QAccessibleInterface* part) const override {
    if (!part) return -1;
    if (auto* page = dynamic_cast<const PageTab*>(part)) return page->page() < strip()->count() ? page->page() : -1;
    const int button = static_cast<int>(buttons().indexOf(qobject_cast<QAbstractButton*>(part->object())));
    return button < 0 ? -1 : strip()->count() + button;
  }

  // Buttons are tried first, since they can lie over a tab that also contains the point.
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = strip()->mapFromGlobal(QPoint(x, y));
    const QList<QAbstractButton*> scroll = buttons();
    for (int b = 0; b < scroll.size(); ++b)
      if (scroll[b]->isVisible() && scroll[b]->geometry().contains(at)) return child(strip()->count() + b);
    const int page = strip()->tabAt(at);
    return page < 0 ? nullptr : child(page);
  }

  // A strip reads as the page it shows, unless the window names it.
  QString text(QAccessible::Text t) const override {
    // A strip with no current page has no caption to borrow and falls back to the toolkit's text.
    if (t != QAccessible::Name || !strip()->accessibleName().isEmpty() || strip()->currentIndex() < 0)
      return QAccessibleWidget::text(t);
    QAccessibleInterface* shown = child(strip()->currentIndex());
    return shown ? shown->text(QAccessible::Name) : QString();
  }

  // Uses the same test as the focused state of PageTab, so the strip and its page agree on where
  // the keyboard is.
  QAccessibleInterface* focusChild() const override {
    return strip()->hasFocus() && strip()->currentIndex() >= 0 ? child(strip()->currentIndex()) : nullptr;
  }

 private:
  // Mutable because child() is const yet makes pages through it.
  mutable AccessibleChildren pages_;
};

// Null leaves any other object to the remaining factories.
QAccessibleInterface* tabBarFactory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* strip = qobject_cast<QTabBar*>(object);
  return strip ? new AccessibleTabStrip(strip) : nullptr;
}

}  // namespace

// Call before a strip is first read: Qt keeps the interface it has already made for an object.
void installAccessibleTabBars() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(tabBarFactory);
}

}  // namespace orvalis::ui
