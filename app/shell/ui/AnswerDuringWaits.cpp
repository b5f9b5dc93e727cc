#include "shell/ui/AnswerDuringWaits.h"

#include <QCoreApplication>
#include <QEvent>
#include <chrono>

#include "shell/ClockWithBreaks.h"

namespace orvalis::ui {
namespace {

// Often enough that a reader's question, which takes a few calls, is
// answered well within a second.
constexpr std::chrono::milliseconds kBreakEvery{40};

// The bus's calls reach the window's thread as posted calls: posted calls
// are delivered, nothing else (timers, input) is.
void answerTheBus() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

}  // namespace

struct AnswerDuringWaits::Breaks {
  ClockWithBreaks clock{programClock(), answerTheBus, kBreakEvery};
  ScopedClock installed{clock};
};

AnswerDuringWaits::AnswerDuringWaits() : breaks_(std::make_unique<Breaks>()) {}
AnswerDuringWaits::~AnswerDuringWaits() = default;

}  // namespace orvalis::ui
