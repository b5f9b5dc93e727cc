// `ANSIMessagesFrm`, the modal prompt "ANSI Test" of a running measurement:
// the instruction and, for the gain step, the target and the live gain read
// every 100 ms. It shows `AnsiPromptModel`; either "Continue" closes it.
#pragma once

#include <QDialog>
#include <QPointer>

#include "ansisession/AnsiPrompt.h"

class QLabel;
class QPushButton;
class QTimer;

namespace orvalis::ui {

class ANSIMessagesFrm : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "ANSIMessagesFrm";
  explicit ANSIMessagesFrm(ansi::AnsiPromptModel prompt, QWidget* parent = nullptr);

  const ansi::AnsiPromptModel& prompt() const { return prompt_; }
  // One pass of the live reading, as the timer runs it.
  void tick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static constexpr int kGap = 8;
  void showPrompt();
  void standClearOfOwner();

  ansi::AnsiPromptModel prompt_;
  QLabel* text_ = nullptr;
  QWidget* frame_ = nullptr;
  QLabel* targetLabel_ = nullptr;
  QLabel* target_ = nullptr;
  QLabel* measured_ = nullptr;
  QPushButton* lowerContinue_ = nullptr;
  QTimer* timer_ = nullptr;
};

// Shows the prompt modal and returns when the operator has pressed "Continue" (true) or the prompt's
// owner has closed it (false). While it is up, `open` (when given) points at
// it, so that the owner can close it when the run ends under it.
// `linkGivenUp` (when given) says the prompt closed because the operator
// cancelled the box of an analyzer that no longer answers.
bool showANSIPrompt(const std::string& instruction, bool liveMode, bool showTarget, QWidget* parent = nullptr,
                    QPointer<QDialog>* open = nullptr, bool* linkGivenUp = nullptr);

}  // namespace orvalis::ui
