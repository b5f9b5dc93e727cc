#include "coupler/windows/TestProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/ui/ControlNames.h"
#include "shell/ui/SaidLine.h"

namespace orvalis::ui {

TestProgressWindow::TestProgressWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("ujotstmes1");
  setWindowTitle("Orvalis - Test In Progress");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  label1_ = nameControl(new QLabel(this), "Label1");
  label1_->setAlignment(Qt::AlignCenter);
  label1_->setFrameShape(QFrame::Box);
  // Room inside the frame on either side: the caption never touches it, and
  // no font draws its first or last letter over it.
  label1_->setMargin(label1_->fontMetrics().averageCharWidth() * 2);
  gauge1_ = nameControl(new QProgressBar(this), "Gauge1");
  gauge1_->setRange(0, progressGaugeMax);
  gauge1_->setValue(0);
  // Read by the window's caption: the caption over it names the test.
  gauge1_->setAccessibleName("Test In Progress");
  cancel_ = nameControl(new QPushButton("CANCEL", this), "SSCommand1");
  // Said once the analyzer stands at one step of the sequence for seconds.
  waiting_ = makeSaidLine("lblWaiting", SaidLineKind::Plain);
  layout->addWidget(label1_);
  layout->addWidget(gauge1_);
  layout->addWidget(waiting_);
  layout->addWidget(cancel_);
  timer1_ = nameControl(new QTimer(this), "Timer1");
  timer2_ = nameControl(new QTimer(this), "Timer2");
  for (QTimer* t : {timer1_, timer2_}) {
    t->setSingleShot(true);  // restarted after each tick
    connect(t, &QTimer::timeout, this, &TestProgressWindow::onTick);
  }
  connect(cancel_, &QPushButton::clicked, this, &TestProgressWindow::onCancel);
}

void TestProgressWindow::runModal() {
  const bool polling = run_.load();
  label1_->setText(QString::fromStdString(run_.caption));
  // The window is as wide as its caption wants, whatever the caption.
  adjustSize();
  if (polling) {
    QTimer* chosen = run_.timer == PollTimer::Timer2 ? timer2_ : timer1_;
    QTimer* other = chosen == timer1_ ? timer2_ : timer1_;
    other->stop();
    chosen->setInterval(pollTickInterval);
    chosen->start();
    exec();
  }
  timer1_->stop();
  timer2_->stop();
  run_.unload();
}

void TestProgressWindow::onTick() {
  if (inTick_ || closing_) return;
  inTick_ = true;
  const bool keepPolling = run_.tick();
  inTick_ = false;
  gauge1_->setValue(run_.gaugeValue);
  showWaiting(run_.standingWords());
  if (!keepPolling || closing_) {
    finish();
    return;
  }
  (run_.timer == PollTimer::Timer2 ? timer2_ : timer1_)->start();
}

void TestProgressWindow::showWaiting(const std::string& words) {
  if (showSaidLine(waiting_, words)) adjustSize();
}

void TestProgressWindow::onCancel() {
  run_.cancel();
  finish();
}

void TestProgressWindow::finish() {
  closing_ = true;
  timer1_->stop();
  timer2_->stop();
  if (!inTick_) accept();
}

void runStandardTest() {
  Runansi87([] {
    TestProgressWindow window;
    window.runModal();
  });
}

std::function<void()>& standardTestRunner() {
  static std::function<void()> runner = [] { runStandardTest(); };
  return runner;
}

}  // namespace orvalis::ui
