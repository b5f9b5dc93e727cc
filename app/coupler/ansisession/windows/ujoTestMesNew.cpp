#include "ansisession/windows/ujoTestMesNew.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ansisession/AnsiMeasurement.h"
#include "ansisession/AnsiParameterSetup.h"
#include "ansisession/AnsiSession.h"
#include "ansisession/AnsiSessionStore.h"
#include "ansisession/windows/ANSIMessagesFrm.h"
#include "link/InstrumentModels.h"
#include "shell/MessageBox.h"
#include "shell/ProgramFolder.h"
#include "shell/ShellState.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/SaidLine.h"

namespace orvalis::ui {

namespace {

const char* captionFor(std::int32_t ansiType) {
  switch (ansiType) {
    case ansi::ansi1987: return "ANSI S3.22 - 87 Test In Progress";
    case ansi::ansi1996: return "ANSI S3.22 - 96 Test In Progress";
    default: return "ANSI S3.22 - 03 Test In Progress";
  }
}

template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

ujoTestMesNew::ujoTestMesNew(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(kWindowName);
  setWindowTitle("Measuring ...");
  caption_ = named(new QLabel, "Label1");
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setFrameShape(QFrame::Box);
  caption_->setStyleSheet("color: #236896;");
  image_ = named(new QLabel, "Image1");
  image_->setFixedSize(32, 32);
  image_->setScaledContents(true);
  progress_ = named(new QProgressBar, "ProgressBar1");
  progress_->setRange(0, ansi::AnsiTestRun::kProgressFull);
  progress_->setValue(0);
  auto* cancel = named(new QPushButton("Cancel"), "SSCommand1");
  connect(cancel, &QPushButton::clicked, this, &ujoTestMesNew::cancelANSITest);
  // Said once the analyzer stands at one step of the sequence for seconds.
  waiting_ = makeSaidLine("lblWaiting", SaidLineKind::Plain);
  auto* panel = new QHBoxLayout;
  panel->addWidget(image_);
  panel->addWidget(progress_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption_);
  layout->addLayout(panel);
  layout->addWidget(waiting_);
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  resize(326, 113);

  poll_ = named(new QTimer(this), "Timer1");
  poll_->setSingleShot(true);
  poll_->setInterval(20);
  connect(poll_, &QTimer::timeout, this, &ujoTestMesNew::pollTick);
  animation_ = named(new QTimer(this), "Timer3");
  animation_->setInterval(300);
  connect(animation_, &QTimer::timeout, this, &ujoTestMesNew::animate);

  const ansi::AnsiSession& s = ansi::ansiSession();
  if (s.ansiType < ansi::ansi1987 || s.ansiType > ansi::ansi2003) {
    messageBox("This type of test is not recognized. ");
    finished_ = true;
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  if (s.analyzerModelCode == modelQ9K && !ansi::returnQ9KToMainState()) {
    finished_ = true;
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  caption_->setText(captionFor(s.ansiType));
  ansi::measuringWindowOpen() = true;
  analyzer_ = std::make_unique<ansi::LinkRunAnalyzer>(shellState().analyzerPortIndex);
  run_ = std::make_unique<ansi::AnsiTestRun>(*analyzer_, ansi::testSequenceState(s.ansiType), s.ansiType, s.aidType,
                                             s.agcSwitching, s.analyzerModelCode);
  run_->testKind = ansi::testKindForEdition(s.ansiType);
  run_->showPrompt = [this](const ansi::AnsiPrompt& prompt) {
    // A Cancel waiting in the queue is handled before the prompt goes up.
    QApplication::processEvents();
    if (finished_ || run_->cancelled()) return;
    bool linkGivenUp = false;
    showANSIPrompt(prompt.text, prompt.liveMode, prompt.showTarget, this, &prompt_, &linkGivenUp);
    if (finished_) return;
    if (linkGivenUp) {
      run_->giveUp();
      finish();
      return;
    }
    show();
    raise();
  };
  animation_->start();
  ansi::setANSITestParamaters(ansi::testSequenceState(s.ansiType), s.analyzerModelCode);
  poll_->start();
}

ujoTestMesNew::~ujoTestMesNew() {
  // A window that closed has already said so; a later run may be open now.
  if (!unloaded_) ansi::measuringWindowOpen() = false;
}

ujoTestMesNew::HandlerScope::~HandlerScope() {
  if (--w_.handlerDepth_ == 0 && w_.deleteWhenFree_) {
    w_.deleteWhenFree_ = false;
    w_.deleteLater();
  }
}

void ujoTestMesNew::stopTimers() {
  poll_->stop();
  animation_->stop();
}

// The timer is single-shot: a tick that shows a prompt or a box never has a
// second tick run inside it, and a closed window polls no more.
void ujoTestMesNew::pollTick() {
  if (!run_ || finished_) return;
  HandlerScope scope(*this);
  const ansi::RunTick result = run_->tick();
  // Cancelled or closed while the tick waited for the operator.
  if (finished_) return;
  progress_->setValue(run_->progress());
  showWaiting(run_->standingWords());
  // Only a sequence the analyzer completed has a result to read.
  if (result == ansi::RunTick::Finished) completed_ = true;
  if (result == ansi::RunTick::Continue) {
    if (!run_->cancelled()) poll_->start();
    return;
  }
  // Cancel in the box of an analyzer that does not answer is a Cancel: the
  // end reads no results from it.
  if (result == ansi::RunTick::CommunicationCancelled) run_->giveUp();
  finish();
}

void ujoTestMesNew::cancelANSITest() {
  if (finished_ || unloading_) return;
  HandlerScope scope(*this);
  stopTimers();
  if (prompt_) prompt_->reject();
  if (run_) {
    // A second click while the first Cancel's message is up does nothing more.
    if (run_->cancelled()) return;
    run_->cancel();
  }
  finish();
}

void ujoTestMesNew::reject() { cancelANSITest(); }

void ujoTestMesNew::finish() {
  if (finished_) return;
  finished_ = true;
  stopTimers();
  if (prompt_) prompt_->reject();
  close();
}

void ujoTestMesNew::closeEvent(QCloseEvent* event) {
  if (unloaded_) return event->accept();
  // The closing work waits in a message box; the window closes when it is done.
  if (unloading_) return event->ignore();
  HandlerScope scope(*this);
  unloading_ = true;
  stopTimers();
  if (prompt_) prompt_->reject();
  // The window has no close box of its own: a close that does not come from
  // the run's end (the window manager, the session window going) is a Cancel.
  if (!finished_ && run_ && !run_->cancelled()) run_->cancel();
  finished_ = true;
  // Only a sequence the analyzer completed is read. A time-out, a test the
  // analyzer does not support, a box of an analyzer that stopped answering
  // and Cancel read nothing: the analyzer's block may hold an earlier test,
  // and a run that did not complete is never shown or stored as measured.
  // The session keeps what it showed, and says whose it is.
  const bool read = run_ && completed_ && !run_->cancelled() && ansi::Ansi96Communication(false);
  if (!read) ansi::ansiSession().shownRun.runFailed();
  if (ansi::ansiSessionHooks().displayANSITest) ansi::ansiSessionHooks().displayANSITest();
  ansi::measuringWindowOpen() = false;
  unloaded_ = true;
  deleteWhenFree_ = true;
  event->accept();
}

void ujoTestMesNew::showWaiting(const std::string& words) {
  if (showSaidLine(waiting_, words)) adjustSize();
}

void ujoTestMesNew::animate() {
  const auto file = programFolder() / "pictures" / ("listen" + std::to_string(animationFrame_ + 1) + ".bmp");
  QPixmap picture;
  if (picture.load(QString::fromStdString(file.string()))) image_->setPixmap(picture);
  animationFrame_ = (animationFrame_ + 1) % 3;
}

void cancelAnsiMeasuringWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* measuring = qobject_cast<ujoTestMesNew*>(w)) measuring->cancelANSITest();
}

void openAnsiMeasuringWindow() {
  // Without a parent: the session window may close while the run waits in a
  // prompt, and must not take the measuring window down with it. It opens
  // centred on the window that started it.
  QWidget* owner = QApplication::activeWindow();
  auto* window = new ujoTestMesNew;
  if (owner) window->move(owner->geometry().center() - window->rect().center());
  window->show();
  window->raise();
}

}  // namespace orvalis::ui
