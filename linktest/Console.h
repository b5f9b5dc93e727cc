// The tester's console layer: the clock and its waits, single-key input,
// cursor placement and visibility, clearing, and text output.
//
// Texts are held one byte per screen cell in code page 437 and reach the
// terminal as UTF-8 with ANSI cursor sequences, each piece written and flushed
// at once. A failed write ends the program with kRunTimeErrorExit.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace orvalis::linktest {

inline constexpr int kRunTimeErrorExit = 2;

struct TimeOfDay {
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t millisecond = 0;
};

class Console {
 public:
  Console(int inFd, int outFd);

  // Output.
  void write(std::string_view cp437Text);
  void moveCursorTo(int column, int row);  // 1-based; below 1 counts as 1
  void clearScreen();                      // blanks every cell; the cursor stays
  void setCursorVisible(bool visible);

  // Input. A key is one byte, or one whole escape sequence of a key without a
  // character (arrows, function keys), which reads as 0.
  bool isKeyPressed();  // takes at most one key into the pending slot
  int readKeyChar();    // waits for a key and takes it
  // Returns when more than ms milliseconds have passed or a key is pending
  // (the key stays pending). It sleeps on the input meanwhile, and also
  // returns when the program has been asked to stop.
  void waitMsOrKey(std::uint32_t ms);

  // Sleeps between two calls of a driver that is being waited for.
  void pause(std::uint32_t ms);
  // The program has been asked to stop by a signal.
  bool stopRequested() const;

  // Clock: the local time of day.
  TimeOfDay timeOfDay() const;
  // Tests replace the time of day.
  void setTimeOfDaySource(std::function<TimeOfDay()> source) { timeSource_ = std::move(source); }

 private:
  int readByte(int timeoutMs);  // -1 when nothing came
  void writeRaw(std::string_view bytes);

  int inFd_;
  int outFd_;
  int pendingKey_ = -1;
  int pushedBack_ = -1;
  bool inputClosed_ = false;
  bool outputFailed_ = false;
  std::function<TimeOfDay()> timeSource_;
};

}  // namespace orvalis::linktest
