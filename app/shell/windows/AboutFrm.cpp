// The about box.
#include "shell/windows/AboutFrm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "shell/ShellState.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/ShellWindowSupport.h"

namespace orvalis::ui {

// Draws everything in proportion to `size`, so one routine serves both small and large pictures.
// The result is opaque, on white. A QPixmap needs the QApplication to exist first.
QPixmap productPicture(int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor blue(0, 70, 140);
  painter.setPen(QPen(blue, size / 16.0));
  // Sound waves reaching an ear: three arcs.
  for (int i = 0; i < 3; ++i) {
    // The radii step outwards evenly: at size 56 they are 10.08, 17.36 and 24.64 pixels.
    const double r = size * (0.18 + 0.13 * i);
    // Qt counts arc angles in sixteenths of a degree, from three o'clock and anticlockwise. Each
    // arc therefore runs from -50 to +50 degrees and bulges to the right of the shared centre,
    // which the dot below marks.
    painter.drawArc(QRectF(size * 0.2 - r, size / 2.0 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
  }
  painter.setBrush(blue);
  painter.drawEllipse(QPointF(size * 0.2, size / 2.0), size * 0.06, size * 0.06);
  return picture;
}

// Builds the controls first and fills in the version and database texts last, because those are
// looked up by control name and must already exist.
AboutFrm::AboutFrm() {
  setWindowTitle("About Orvalis 32");
  // Setting the flags outright leaves the title bar with a close button but no minimise or
  // maximise button.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 0);
  auto* top = new QHBoxLayout();
  auto* image = nameControl(new QLabel(this), "Image1");
  image->setPixmap(productPicture(56));
  top->addWidget(image, 0, Qt::AlignTop);

  auto* texts = new QVBoxLayout();
  auto* label1 = nameControl(new QLabel("Zentrick Hearing Instrument Software Products", this), "Label1");
  QFont bold = label1->font();
  bold.setBold(true);
  label1->setFont(bold);
  texts->addWidget(label1);
  texts->addWidget(nameControl(new QLabel(this), "Label2"));
  auto* frame = nameControl(new QGroupBox("Address and Phone:", this), "Frame1");
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(nameControl(new QLabel("100 Example Road, Sample City", frame), "Label3"));
  frameLayout->addWidget(nameControl(new QLabel("Tel: (555) 010-0100   Fax: (555) 010-0101", frame), "Label4"));
  texts->addWidget(frame);
  auto* web = nameControl(new ClickableLabel("www.zentrick.example", this), "Label5");
  QFont underlined = web->font();
  underlined.setUnderline(true);
  web->setFont(underlined);
  web->setStyleSheet("color: blue;");
  web->setCursor(Qt::PointingHandCursor);
  connect(web, &ClickableLabel::clicked, this, [] { OpenWebSite(); });
  texts->addWidget(web);
  top->addLayout(texts, 1);
  layout->addLayout(top);

  auto* exit = nameControl(new QPushButton("OK", this), "cmdexit2");
  exit->setToolTip("Go back to previous menu");
  connect(exit, &QPushButton::clicked, this, &AboutFrm::cmdexit2_Click);
  // Return presses OK; Escape closes the box as its close box does.
  setDefaultButton(this, exit);
  treatAsDialog(this);
  layout->addWidget(exit, 0, Qt::AlignRight);

  auto* status = nameControl(new QStatusBar(this), "StatusBar3");
  status->setSizeGripEnabled(false);
  status->addWidget(nameControl(new QLabel(status), "StatusBar3Panel1"), 1);
  layout->addWidget(status);

  centreOnScreen(this, 6105, 3135);

  showAboutInfo();
  findControl<QLabel>(this, "Label2")->setText(QString::fromStdString(shellState().versionText));
}

// Reads the shell state at the moment of the call, so a later change of database shows only after
// another call.
void AboutFrm::showAboutInfo() {
  auto* panel = findControl<QLabel>(this, "StatusBar3Panel1");
  const QString text = "Database: " + QString::fromStdString(shellState().currentDatabasePath);
  panel->setText(text);
  // The tool tip repeats the text so that a path too long for the panel can still be read whole.
  panel->setToolTip(text);
}

// Runs for the OK button only; the title bar's close button does not come through here, so it does
// not call up the main menu.
void AboutFrm::cmdexit2_Click() {
  hide();
  // In a window the registry has adopted, an accepted close makes the registry forget it and Qt
  // delete it later, from the event loop, so this method can still finish.
  close();
  // Uses the loaded main menu, or makes one from its factory if none is loaded.
  windows().show("formmain1");
}

}  // namespace orvalis::ui
