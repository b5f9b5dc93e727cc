// The program's boxes as a person meets them: drawn by Qt as the program
// draws them, and answered by clicking a button on the box that is up. A
// road that must show how the program behaves while its box waits (its
// timers, its loops) uses this in place of the scripted answers.
//
// While it lives, every box is the real one. A timer looks at the screen
// every few milliseconds; a box whose text holds one of the given parts is
// answered with that part's button, every other box with its default button.
// `atBox` lets a road act at the moment a box shows (pull the plug at a
// prompt), before the box is answered.
#pragma once

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shell/MessageBox.h"
#include "shell/ui/QtMessageBox.h"
#include "support/RunQueueWait.h"

namespace orvalis::roads {

class OperatorAtTheBoxes {
 public:
  using Clock = std::chrono::steady_clock;

  struct SeenBox {
    std::string text;
    std::string answer;       // the caption of the button clicked
    Clock::time_point shown;  // when the operator first saw it
    Clock::time_point answered;
    // The same two moments with the thread's wait for a processor by then,
    // to time what the program did on its own thread.
    testing::ThreadMoment shownOnThread, answeredOnThread;
  };

  OperatorAtTheBoxes() : override_(&qtBoxes_) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start();
  }

  // Boxes whose text holds `textPart` are answered with the button captioned
  // `button` ("Cancel", "Retry", "OK", "Yes", "No").
  void answer(const std::string& textPart, const std::string& button) { rules_.push_back({textPart, button}); }
  // Called with a box's text when it first shows, before it is answered.
  std::function<void(const std::string&)> atBox;
  // Called with the box as it stands drawn, just before its button is clicked.
  std::function<void(QMessageBox&)> beforeAnswer;

  const std::vector<SeenBox>& seen() const { return seen_; }
  // The first box whose text holds `part`, or null.
  const SeenBox* first(const std::string& part) const {
    for (const SeenBox& box : seen_)
      if (box.text.find(part) != std::string::npos) return &box;
    return nullptr;
  }
  int count(const std::string& part) const {
    int n = 0;
    for (const SeenBox& box : seen_) n += box.text.find(part) != std::string::npos;
    return n;
  }
  std::string said() const {
    std::string all;
    for (const SeenBox& box : seen_) all += "[" + box.text + " -> " + box.answer + "] ";
    return all;
  }

 private:
  struct Rule {
    std::string textPart;
    std::string button;
  };

  void look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    if (box != current_) {
      current_ = box;
      const testing::ThreadMoment shown = testing::ThreadMoment::end();
      seen_.push_back({box->text().toStdString(), {}, shown.at, {}, shown, {}});
      if (atBox) atBox(seen_.back().text);
      // A person reads the box before answering it; the box also has to be
      // drawn before its buttons take a click.
      return;
    }
    SeenBox& entry = seen_.back();
    if (!entry.answer.empty()) return;
    QAbstractButton* button = box->defaultButton();
    for (const Rule& rule : rules_) {
      if (entry.text.find(rule.textPart) == std::string::npos) continue;
      for (QAbstractButton* b : box->buttons())
        if (b->objectName().toStdString() == rule.button) button = b;
    }
    if (!button) button = box->buttons().value(0);
    if (!button) return;
    if (beforeAnswer) beforeAnswer(*box);
    entry.answer = button->objectName().toStdString();
    entry.answeredOnThread = testing::ThreadMoment::start();
    entry.answered = entry.answeredOnThread.at;
    button->click();
  }

  ui::QtMessageBoxResponder qtBoxes_;
  MessageBoxResponderOverride override_;
  QTimer timer_;
  QPointer<QMessageBox> current_;
  std::vector<Rule> rules_;
  std::vector<SeenBox> seen_;
};

}  // namespace orvalis::roads
