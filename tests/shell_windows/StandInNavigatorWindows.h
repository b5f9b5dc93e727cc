// A test menu and an audiogram window for the shell's own tests, which run
// without the groups that build the real ones: each shows what it was opened
// on, and the test menu's Exit returns to the main menu as the real one does.
#pragma once

#include <QWidget>
#include <cstdint>

#include "shell/windows/NavigatorEntries.h"

namespace orvalis::ui {

class StandInTestMenu : public QWidget, public TestMenuEntry {
 public:
  StandInTestMenu();
  ~StandInTestMenu() override;
  void openOnHandedOverClient(std::int32_t clientCode) override;
  void openOnLastClient(std::int32_t clientCode, std::int32_t clientAidCode) override;
  std::int32_t clientCode() const { return clientCode_; }

 private:
  void exitToMainMenu();
  std::int32_t clientCode_ = 0;
  std::int32_t clientAidCode_ = 0;
};

class StandInAudiogramWindow : public QWidget, public AudiogramEntry {
 public:
  StandInAudiogramWindow();
  ~StandInAudiogramWindow() override;
  void openOnHandedOverTest(std::int32_t clientCode) override;
  std::int32_t clientCode() const { return clientCode_; }

 private:
  std::int32_t clientCode_ = 0;
};

// Registers both under the real windows' names while it lives.
class StandInNavigatorWindows {
 public:
  StandInNavigatorWindows();
  ~StandInNavigatorWindows();
};

}  // namespace orvalis::ui
