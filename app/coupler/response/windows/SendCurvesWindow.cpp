/*
 * Builds a small dialog that asks for an analyzer screen and an ear, then hands both choices, with
 * the shared response model, to realear::SendAllCrv. The menu entries and the two buttons run the
 * same handlers, so Send and Exit act alike from either place. Sending leaves the dialog open for
 * another choice; Exit rejects it.
 */
#include "coupler/response/windows/SendCurvesWindow.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "coupler/realear/CurveSending.h"
#include "coupler/response/ResponseTest.h"
#include "shell/ui/ControlNames.h"

namespace orvalis::ui {

SendCurvesWindow::SendCurvesWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Send Curves To The Analyzer");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* menu = new QMenuBar(this);
  QMenu* file = menu->addMenu("File");
  nameControl(file->addAction("Exit", QKeySequence("Ctrl+E"), this, [this] { reject(); }), "mnuExit");
  QMenu* tools = menu->addMenu("Tools");
  nameControl(tools->addAction("Send", QKeySequence("Ctrl+S"), this, [this] { SendAllCrv(); }), "mnuSend");
  layout->setMenuBar(menu);
  auto* title = nameControl(new QLabel("Send Curves To Analyzer"), "Label7");
  title->setStyleSheet("font: bold 12pt;");
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  layout->addWidget(nameControl(new QLabel("Select the analyzer's window to send the curves"), "Label2", 0));
  auto* body = new QGridLayout;
  probe_ = nameControl(new QRadioButton("PROBE"), "OptCrv", 0);
  // This button has no text of its own; the "Coupler Multi Curve" label in the next grid column
  // names it.
  multiCurve_ = nameControl(new QRadioButton, "OptCrv", 1);
  // The group makes the two screen buttons exclude each other. The ear buttons need no group,
  // since Qt keeps radio buttons under one parent, here the "Send To" box, exclusive. Choosing
  // LEFT therefore leaves the screen choice as it was.
  auto* screens = new QButtonGroup(this);
  screens->addButton(probe_);
  screens->addButton(multiCurve_);
  body->addWidget(probe_, 0, 0);
  auto* ears = nameControl(new QGroupBox("Send To"), "SSFrame1");
  auto* earLayout = new QVBoxLayout(ears);
  right_ = nameControl(new QRadioButton("RIGHT Ear"), "OptRL", 1);
  left_ = nameControl(new QRadioButton("LEFT Ear"), "OptRL", 0);
  earLayout->addWidget(right_);
  earLayout->addWidget(left_);
  body->addWidget(ears, 0, 1);
  body->addWidget(multiCurve_, 1, 0);
  body->addWidget(nameControl(new QLabel("Coupler Multi Curve"), "Label2", 1), 1, 1);
  auto* send = nameControl(new QToolButton, "SSCommand3");
  send->setText("SEND");
  send->setToolTip("Send curves to the analyzer");
  body->addWidget(send, 2, 0);
  auto* exit = nameControl(new QToolButton, "cmdexit2");
  exit->setText("Exit");
  exit->setToolTip("Go back to previous menu");
  body->addWidget(exit, 2, 1);
  layout->addLayout(body);
  // It opens on the probe screen and the right ear.
  probe_->setChecked(true);
  right_->setChecked(true);
  connect(send, &QToolButton::clicked, this, [this] { SendAllCrv(); });
  connect(exit, &QToolButton::clicked, this, [this] { reject(); });
  resize(328, 207);
}

void SendCurvesWindow::SendAllCrv() {
  realear::SendChoice choice;
  choice.probe = probe_->isChecked();
  choice.multiCurve = multiCurve_->isChecked();
  // Ear 1 is right and 0 is left, the same numbers as the OptRL indexes above.
  choice.ear = left_->isChecked() ? 0 : 1;
  realear::SendAllCrv(response::responseWindow(), choice);
}

}  // namespace orvalis::ui
