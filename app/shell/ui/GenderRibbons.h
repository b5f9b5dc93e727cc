// The two gender ribbons of a record ("Male", "Female"): pressing one
// releases the other, both may be up, and each shows its colour when down.
#pragma once

#include <QToolButton>
#include <QWidget>

namespace orvalis::ui {

class GenderRibbons : public QWidget {
  Q_OBJECT
 public:
  // The two buttons are named `maleName` and `femaleName` ("mchk1", "fchk1").
  GenderRibbons(const QString& maleName, const QString& femaleName, QWidget* parent = nullptr);
  QToolButton* male() const { return male_; }
  QToolButton* female() const { return female_; }
  // Shows the state without raising `pressedChanged`.
  void setPressed(bool maleDown, bool femaleDown);

 signals:
  // The operator pressed or released a ribbon.
  void pressedChanged(bool maleDown, bool femaleDown);

 private:
  void colour();
  QToolButton* male_;
  QToolButton* female_;
};

}  // namespace orvalis::ui
