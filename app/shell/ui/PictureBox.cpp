#include "shell/ui/PictureBox.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QStackedLayout>

#include "print/NamedPicture.h"

namespace orvalis::ui {

PictureBox::PictureBox(const QString& boxName, const QString& panelName, QWidget* parent)
    : QWidget(parent), box_(new QLabel(this)), panel_(new QLabel("'Click' To Load a Picture", this)) {
  auto* layout = new QStackedLayout(this);
  layout->setStackingMode(QStackedLayout::StackAll);
  box_->setObjectName(boxName);
  panel_->setObjectName(panelName);
  box_->setAlignment(Qt::AlignCenter);
  panel_->setAlignment(Qt::AlignCenter);
  panel_->setFrameShape(QFrame::Panel);
  panel_->setFrameShadow(QFrame::Raised);
  panel_->setAutoFillBackground(true);
  layout->addWidget(box_);
  layout->addWidget(panel_);
  setFixedSize(150, 150);
  clear();
}

bool PictureBox::canShow(const QString& path) {
  return print::canReadNamedPicture(path);
}

bool PictureBox::showPicture(const QString& path) {
  const QImage image = print::readNamedPicture(path);
  if (image.isNull()) {
    clear();
    return false;
  }
  box_->setPixmap(QPixmap::fromImage(image).scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  panel_->setVisible(false);
  return true;
}

void PictureBox::clear() {
  box_->clear();
  panel_->setVisible(true);
  panel_->raise();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace orvalis::ui
