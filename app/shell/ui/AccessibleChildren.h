// The parts of a control a screen reader meets as objects of their own (the
// cells of a list, the pages of a tab strip), kept by their place in the
// control. A reader holds a part by its number in the toolkit's registry and
// may let it go at any time; a part let go, or standing for something else
// now, is made again.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace orvalis::ui {

// A part of a control with no parts of its own and no object of the
// toolkit's: it stands in the control's window, under the control.
template <class Control>
class AccessiblePartOf : public QAccessibleInterface {
 public:
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}

 protected:
  explicit AccessiblePartOf(Control* owner) : owner_(owner) {}
  QPointer<Control> owner_;
};

class AccessibleChildren {
 public:
  AccessibleChildren() = default;
  AccessibleChildren(const AccessibleChildren&) = delete;
  AccessibleChildren& operator=(const AccessibleChildren&) = delete;
  ~AccessibleChildren() { forget(); }

  // The part at `place`: the one kept there while `stillFits` says it stands
  // for what is there now, else a new one from `make` (nullptr: none).
  QAccessibleInterface* at(int place, const std::function<bool(QAccessibleInterface*)>& stillFits,
                           const std::function<QAccessibleInterface*()>& make) {
    auto kept = parts_.find(place);
    if (kept != parts_.end()) {
      QAccessibleInterface* part = QAccessible::accessibleInterface(kept->id);
      if (part == kept->part && part->isValid() && stillFits(part)) return part;
      // Gone from the registry (a reader let it go), or something else now.
      if (part == kept->part) QAccessible::deleteAccessibleInterface(kept->id);
      parts_.erase(kept);
    }
    QAccessibleInterface* part = make();
    if (!part) return nullptr;
    parts_.insert(place, {part, QAccessible::registerAccessibleInterface(part)});
    return part;
  }

  // Where `part` is kept, or -1.
  int placeOf(const QAccessibleInterface* part) const {
    for (auto kept = parts_.cbegin(); kept != parts_.cend(); ++kept)
      if (kept->part == part && QAccessible::accessibleInterface(kept->id) == part) return kept.key();
    return -1;
  }

  // The parts kept and still held by the registry: those a reader may have
  // been given.
  QList<QAccessibleInterface*> kept() const {
    QList<QAccessibleInterface*> parts;
    for (const Kept& kept : parts_)
      if (QAccessible::accessibleInterface(kept.id) == kept.part) parts << kept.part;
    return parts;
  }

  // Lets every part go: the control's rows changed, or the control goes.
  void forget() {
    for (const Kept& kept : std::as_const(parts_))
      if (QAccessible::accessibleInterface(kept.id) == kept.part) QAccessible::deleteAccessibleInterface(kept.id);
    parts_.clear();
  }

 private:
  struct Kept {
    QAccessibleInterface* part;
    QAccessible::Id id;
  };
  QHash<int, Kept> parts_;
};

}  // namespace orvalis::ui
