#include "ansisession/windows/ANSIMessagesFrm.h"

#include <QApplication>
#include <QShowEvent>
#include <algorithm>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/MessageBox.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowFit.h"

namespace orvalis::ui {

namespace {
QString colourStyle(GraphColour c) {
  return QString("color: rgb(%1, %2, %3);").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}
}  // namespace

ANSIMessagesFrm::ANSIMessagesFrm(ansi::AnsiPromptModel prompt, QWidget* parent)
    : QDialog(parent), prompt_(std::move(prompt)) {
  setObjectName(kWindowName);
  setWindowTitle("ANSI Test");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  text_ = nameControl(new QLabel, "LiveMsgPanel");
  text_->setWordWrap(true);
  text_->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(text_);

  auto* frame = nameControl(new QGroupBox, "measarumentFrame");
  frame_ = frame;
  auto* fl = new QGridLayout(frame);
  targetLabel_ = nameControl(new QLabel("Target: "), "targetLabel");
  target_ = nameControl(new QLabel, "targetVal");
  target_->setStyleSheet(colourStyle(ansi::promptBlue));
  measured_ = nameControl(new QLabel, "measuredVal");
  measured_->setStyleSheet(colourStyle(ansi::promptDarkRed));
  fl->addWidget(targetLabel_, 0, 0);
  fl->addWidget(target_, 0, 1);
  fl->addWidget(nameControl(new QLabel("Measured: "), "MeasuredLabel"), 1, 0);
  fl->addWidget(measured_, 1, 1);
  auto* liveContinue = nameControl(new QPushButton("Continue"), "cmdLiveContinue");
  fl->addWidget(liveContinue, 2, 0, 1, 2);
  layout->addWidget(frame);
  lowerContinue_ = nameControl(new QPushButton("Continue"), "cmdLiveContinueNoAct");
  layout->addWidget(lowerContinue_);
  connect(liveContinue, &QPushButton::clicked, this, &QDialog::accept);
  connect(lowerContinue_, &QPushButton::clicked, this, &QDialog::accept);

  // One reading per pass; the next pass is armed only when this one is done,
  // so a slow exchange never overlaps the next.
  timer_ = nameControl(new QTimer(this), "Timer2");
  timer_->setSingleShot(true);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] {
    tick();
    if (prompt_.timerRunning) timer_->start();
  });

  ansi::prepareMessage(prompt_);
  showPrompt();
  if (prompt_.linkGivenUp) QTimer::singleShot(0, this, &QDialog::reject);
  // The first reading at once, so that "Measured:" has its value when the
  // prompt is first seen; then ten a second.
  if (prompt_.timerRunning) QTimer::singleShot(0, this, [this] {
      if (!prompt_.timerRunning) return;
      tick();
      timer_->start();
    });
}

void ANSIMessagesFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  standClearOfOwner();
}

// The prompt stands below the window that raised it (the measuring window),
// or above it when the screen has no room below, never over it: a prompt
// over "Measuring ..." leaves bits of that window showing round it.
void ANSIMessagesFrm::standClearOfOwner() {
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner || !owner->isVisible()) return;
  const QRect area = layoutScreenArea(this);
  const QRect by = owner->frameGeometry();
  // As wide as the measuring window it stands under: the two read as one
  // column, the prompt's text in lines of that width.
  if (width() < owner->width()) {
    setMinimumWidth(owner->width());
    resize(owner->width(), heightForWidth(owner->width()) > 0 ? heightForWidth(owner->width()) : height());
  }
  const QSize size = frameGeometry().size();
  const int x = std::clamp(by.center().x() - size.width() / 2, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
  int y = by.bottom() + 1 + kGap;
  if (y + size.height() > area.bottom() + 1) y = by.top() - kGap - size.height();
  if (y < area.top()) return;  // no room either way: the prompt keeps its place
  move(QPoint(x, y) + (pos() - frameGeometry().topLeft()));
}

void ANSIMessagesFrm::tick() {
  ansi::readLiveValue(prompt_);
  showPrompt();
  if (prompt_.linkGivenUp) reject();
}

void ANSIMessagesFrm::showPrompt() {
  text_->setText(QString::fromStdString(prompt_.promptText));
  frame_->setVisible(prompt_.frameVisible);
  lowerContinue_->setVisible(prompt_.lowerContinueVisible);
  targetLabel_->setVisible(prompt_.targetVisible);
  target_->setVisible(prompt_.targetVisible);
  target_->setText(QString::fromStdString(prompt_.targetText));
  measured_->setText(QString::fromStdString(prompt_.measuredText));
  measured_->setStyleSheet(colourStyle(prompt_.measuredColour));
}

bool showANSIPrompt(const std::string& instruction, bool liveMode, bool showTarget, QWidget* parent,
                    QPointer<QDialog>* open, bool* linkGivenUp) {
  ansi::AnsiPromptModel prompt;
  prompt.promptText = ansi::promptTextFor(instruction);
  prompt.liveMode = liveMode;
  prompt.showTarget = showTarget;
  // On the heap: a prompt is a child of its owner, and an owner that goes
  // while the prompt waits takes the prompt with it. A prompt on the stack
  // would then be freed twice.
  QPointer<ANSIMessagesFrm> window = new ANSIMessagesFrm(std::move(prompt), parent);
  if (open) *open = window.data();
  const int result = window->exec();
  if (open) *open = nullptr;
  if (linkGivenUp) *linkGivenUp = window && window->prompt().linkGivenUp;
  delete window.data();
  return result == QDialog::Accepted;
}

}  // namespace orvalis::ui
