// The operator at the aid during an ANSI session's run: each prompt the run
// puts up is read and answered with its Continue as it shows, as the
// operator does, and noted.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "shell/ui/ControlNames.h"

namespace orvalis::roads {

class AnsiPromptAnswerer {
 public:
  AnsiPromptAnswerer() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal->objectName() != "ANSIMessagesFrm") return;
      auto* text = ui::findControl<QLabel>(modal, "LiveMsgPanel");
      auto* target = ui::findControl<QLabel>(modal, "targetVal");
      prompts.push_back(text ? text->text().toStdString() : std::string());
      if (target && target->isVisible()) targets.push_back(target->text().toStdString());
      for (const char* name : {"cmdLiveContinue", "cmdLiveContinueNoAct"}) {
        auto* button = ui::findControl<QPushButton>(modal, name);
        if (button && button->isVisible()) {
          button->click();
          return;
        }
      }
    });
    timer_.start();
  }
  // The prompts' texts and the targets they showed, in their order.
  std::vector<std::string> prompts;
  std::vector<std::string> targets;

 private:
  QTimer timer_;
};

}  // namespace orvalis::roads
