// The splash window.
#include "shell/windows/FrmStartUp.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "shell/ShellState.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/AboutFrm.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/NavigatorEntries.h"
#include "shell/windows/ShellWindowSupport.h"

namespace orvalis::ui {

// Paints the splash and runs the start-up behind it. The constructor only lays out a white
// frameless window with an empty Label1 at the bottom. StartUpForm_Load must follow: it does the
// work, keeps the result, puts the version text in Label1 and lets the result's noahStart choose
// which window opens first.
FrmStartUp::FrmStartUp() {
  setWindowTitle("Orvalis: Yarvix Software");
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  auto* label = nameControl(new QLabel(this), "Label1");
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  centreOnScreen(this, 3810, 3855);
}

// Positions follow from the window size. At 254 by 257 pixels the picture is 127 wide with its
// corner at 63, 32; the name's strip starts at 159 and the smaller line at 195.
void FrmStartUp::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  const int side = width() / 2;
  painter.drawPixmap((width() - side) / 2, height() / 8, productPicture(side));
  QFont font = painter.font();
  font.setPointSize(20);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(0, 70, 140));
  painter.drawText(QRect(0, height() / 8 + side, width(), 40), Qt::AlignCenter, "Orvalis");
  font.setPointSize(9);
  font.setBold(false);
  painter.setFont(font);
  painter.drawText(QRect(0, height() / 8 + side + 36, width(), 20), Qt::AlignCenter, "Yarvix Software");
}

bool FrmStartUp::StartUpForm_Load() {
  // The office's check for damage reads the file while the splash shows.
  result_ = runStartUpWork(true);
  if (!result_.loaded) return false;
  findControl<QLabel>(this, "Label1")->setText(QString::fromStdString(shellState().versionText));

  try {
    if (result_.noahStart) {
      // No splash: the office's opening is finished before a window opens.
      finishOpeningTheOffice();
      openTestMenuOnHandedOverClient(result_.clientCode);
      // A test code of -1 means that no test came with the client, so only the test menu opens.
      if (result_.testCode != -1) {
        setScreenPointer(kPointerHourglass);
        if (isAudiometricTest(result_.testKind)) openAudiogramOnHandedOverTest(result_.clientCode);
        setScreenPointer(kPointerArrow);
      }
      hide();
    } else {
      show();
      // Drawn at once, because loading the main menu keeps this call busy before the event loop
      // can paint.
      repaint();
      // Loading builds the main menu, which starts its own timer; that timer later removes this
      // splash.
      if (QWidget* menu = windows().load(kMainMenuWindow)) menu->hide();
      raise();
    }
  } catch (...) {
  }
  setScreenPointer(kPointerDefault);
  return true;
}

}  // namespace orvalis::ui
