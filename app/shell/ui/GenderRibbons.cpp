/*
 * Two checkable buttons serve as one choice: male, female or neither. A click releases the other
 * button, recolours both and emits the pair; the program sets the same state through setPressed,
 * which emits nothing.
 */
#include "shell/ui/GenderRibbons.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStyle>

#include "shell/ui/ColourContrast.h"

namespace orvalis::ui {

GenderRibbons::GenderRibbons(const QString& maleName, const QString& femaleName, QWidget* parent)
    : QWidget(parent), male_(new QToolButton(this)), female_(new QToolButton(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  male_->setObjectName(maleName);
  female_->setObjectName(femaleName);
  male_->setText("Male");
  female_->setText("Female");
  for (QToolButton* b : {male_, female_}) {
    b->setCheckable(true);
    b->setAutoFillBackground(true);
    b->setMinimumWidth(70);
    layout->addWidget(b);
  }
  layout->addStretch();
  // `clicked` is not raised by setChecked, so setPressed does not come back through here. Clicking
  // the ribbon that is down releases it, leaving both up.
  connect(male_, &QToolButton::clicked, this, [this](bool down) {
    if (down) {
      QSignalBlocker block(female_);
      female_->setChecked(false);
    }
    colour();
    emit pressedChanged(male_->isChecked(), female_->isChecked());
  });
  connect(female_, &QToolButton::clicked, this, [this](bool down) {
    if (down) {
      QSignalBlocker block(male_);
      male_->setChecked(false);
    }
    colour();
    emit pressedChanged(male_->isChecked(), female_->isChecked());
  });
  colour();
}

void GenderRibbons::setPressed(bool maleDown, bool femaleDown) {
  QSignalBlocker a(male_), b(female_);
  male_->setChecked(maleDown);
  // Male wins when both are asked for: (true, true) leaves female up.
  female_->setChecked(femaleDown && !maleDown);
  colour();
}

void GenderRibbons::colour() {
  // Down: male blue RGB(128, 128, 255), female red RGB(192, 0, 0); up: the
  // scroll-bar colour of the palette. The caption in a colour that reads on
  // the face (white on the red).
  auto paint = [](QToolButton* b, const QColor& down) {
    // The resting colours come from the style, not from the button: its own palette still holds
    // what the last call painted, so a released ribbon would keep its down colour.
    const QPalette standard = b->style()->standardPalette();
    const QColor face = b->isChecked() ? down : standard.color(QPalette::Button);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, face);
    p.setColor(QPalette::ButtonText, readableTextOn(face, standard.color(QPalette::ButtonText)));
    b->setPalette(p);
  };
  paint(male_, QColor(128, 128, 255));
  paint(female_, QColor(192, 0, 0));
}

}  // namespace orvalis::ui
