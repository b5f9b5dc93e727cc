// What one window hands the next when it opens it: the test the start-up hands
// the audiogram window, and the client and aid the test menu opens on. The
// test menu, the capture core and the audiogram window own these values; they
// are kept here, one name each, until those groups hold program-wide state of
// their own.
#pragma once

#include <cstdint>

namespace orvalis {

struct WindowHandOver {
  // Kind (TstTypeNo) of the open or handed-over test.
  std::int16_t testState = 0;
  // TstCode of the test the audiogram window opens.
  std::int32_t currentTestCode = 0;
  // CliCode of the client whose audiogram the audiogram window shows.
  std::int32_t audiogramClientCode = 0;
  // False: the audiogram window opens `currentTestCode` instead of starting a
  // new audiogram.
  bool newAudiogramFlag = true;
};

WindowHandOver& windowHandOver();

}  // namespace orvalis
