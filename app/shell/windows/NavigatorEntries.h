// How the start-up and the main menu open the test menu and the audiogram
// window on a given client or test. The real windows implement these when
// their groups build them and register themselves in the window registry
// under "frmujotest" and "frmujoaud"; until then a NOAH hand-over opens the
// placeholders below, which say plainly that the window is still to come.
#pragma once

#include <QWidget>
#include <cstdint>

#include "shell/ui/WindowNames.h"

namespace orvalis::ui {

class TestMenuEntry {
 public:
  virtual ~TestMenuEntry() = default;
  // A NOAH start: the client record set on the client and the client
  // outline rebuilt for it, the aid record set on its first aid and the aid
  // outline rebuilt for that aid, the client tab selected.
  virtual void openOnHandedOverClient(std::int32_t clientCode) = 0;
  // The main menu's "test": the record sets on the client and aid the test
  // menu last showed, both outlines rebuilt around them.
  virtual void openOnLastClient(std::int32_t clientCode, std::int32_t clientAidCode) = 0;
  // The Office Manager's "test": its client tab (0) or hearing-aid tab (1) in front.
  virtual void showTab(int tab) { (void)tab; }
};

class AudiogramEntry {
 public:
  virtual ~AudiogramEntry() = default;
  // A NOAH start with an audiometric test: the right-ear audiogram shown,
  // tab 1 selected, the client code in the client box; the window opens the
  // handed-over test (WindowHandOver) itself.
  virtual void openOnHandedOverTest(std::int32_t clientCode) = 0;
};

// The NOAH start: the test menu on the client and, for an audiometric test,
// the audiogram window on the test, as their groups registered them. Returns
// the window shown, or null when no such window is registered.
QWidget* openTestMenuOnHandedOverClient(std::int32_t clientCode);
QWidget* openAudiogramOnHandedOverTest(std::int32_t clientCode);

}  // namespace orvalis::ui
