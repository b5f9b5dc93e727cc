/*
 * Drives a terminal through two file descriptors: text and cursor sequences leave through one
 * write loop, and input bytes are grouped into whole keys. Two one-place slots carry the input
 * between calls, one for a byte read too far and one for a key found but not yet taken, so looking
 * for a key never loses it. Once the input has ended, it is no longer polled.
 */
#include "linktest/Console.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <string>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "linktest/Cp437.h"
#include "linktest/Terminal.h"

namespace orvalis::linktest {

namespace {

constexpr char kEsc = 0x1B;
// How long the bytes of one key's escape sequence may lie apart.
constexpr int kSequenceGapMs = 30;

TimeOfDay systemTimeOfDay() {
  timeval now {};
  gettimeofday(&now, nullptr);
  std::tm local {};
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  return {static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
          static_cast<std::uint16_t>(local.tm_sec), static_cast<std::uint16_t>(now.tv_usec / 1000)};
}

}  // namespace

Console::Console(int inFd, int outFd) : inFd_(inFd), outFd_(outFd), timeSource_(systemTimeOfDay) {}

void Console::writeRaw(std::string_view bytes) {
  if (outputFailed_) return;
  // One write may take only part of the bytes, so the rest is offered again; an interrupted call
  // is simply repeated.
  while (!bytes.empty()) {
    ssize_t n = ::write(outFd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      outputFailed_ = true;  // the exit handler's own writes must not come back here
      std::exit(kRunTimeErrorExit);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Console::write(std::string_view cp437Text) { writeRaw(cp437ToUtf8(cp437Text)); }

void Console::moveCursorTo(int column, int row) {
  if (column < 1) column = 1;
  if (row < 1) row = 1;
  writeRaw("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void Console::clearScreen() { writeRaw("\x1b[2J"); }

void Console::setCursorVisible(bool visible) { writeRaw(visible ? "\x1b[?25h" : "\x1b[?25l"); }

int Console::readByte(int timeoutMs) {
  // The pushed-back byte comes before the closed check, so a key read just before the input ended
  // is still delivered.
  if (pushedBack_ >= 0) {
    int b = pushedBack_;
    pushedBack_ = -1;
    return b;
  }
  if (inputClosed_) return -1;
  pollfd pfd {inFd_, POLLIN, 0};
  int ready = ::poll(&pfd, 1, timeoutMs);
  if (ready <= 0) return -1;
  unsigned char byte = 0;
  ssize_t n = ::read(inFd_, &byte, 1);
  if (n == 1) return byte;
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) inputClosed_ = true;
  return -1;
}

bool Console::isKeyPressed() {
  if (pendingKey_ != -1) return true;
  int b = readByte(0);
  if (b < 0) return false;
  // The byte after Esc decides what it was. Esc [ A (arrow up) is swallowed up to 'A', 0x41, and
  // becomes key 0; Esc followed by x gives Esc now and x on the next call.
  if (b == kEsc) {
    int next = readByte(kSequenceGapMs);
    if (next == '[' || next == 'O') {
      // A key without a character: swallow its whole sequence.
      if (next == 'O') {
        readByte(kSequenceGapMs);
      } else {
        for (int c = readByte(kSequenceGapMs); c >= 0; c = readByte(kSequenceGapMs)) {
          if (c >= 0x40 && c <= 0x7E) break;
        }
      }
      b = 0;
    } else if (next >= 0) {
      pushedBack_ = next;  // Esc on its own, the next key follows
    }
  }
  pendingKey_ = b;
  return true;
}

int Console::readKeyChar() {
  while (pendingKey_ == -1) {
    if (isKeyPressed()) break;
    // This 0 equals the value of a key without a character, so the result alone does not tell the
    // two apart.
    if (inputClosed_ || stopRequested()) return 0;
    pollfd pfd {inFd_, POLLIN, 0};
    ::poll(&pfd, 1, 100);
  }
  int key = pendingKey_;
  pendingKey_ = -1;
  return key;
}

void Console::waitMsOrKey(std::uint32_t ms) {
  using namespace std::chrono;
  const auto start = steady_clock::now();
  const auto limit = milliseconds(ms);
  for (;;) {
    auto elapsed = steady_clock::now() - start;
    if (elapsed > limit) return;
    if (isKeyPressed() || stopRequested()) return;
    // The count is rounded down, so one is added: 9.6 ms left gives a wait of 10, not a wake-up
    // just before the limit.
    auto left = duration_cast<milliseconds>(limit - elapsed).count() + 1;
    // Polling an input at its end returns at once and would make this loop spin, so it sleeps
    // instead.
    if (inputClosed_ && pushedBack_ < 0) {
      std::this_thread::sleep_for(milliseconds(left));
    } else {
      pollfd pfd {inFd_, POLLIN, 0};
      ::poll(&pfd, 1, static_cast<int>(left));
    }
  }
}

void Console::pause(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool Console::stopRequested() const { return Terminal::stopSignal() != 0; }

TimeOfDay Console::timeOfDay() const { return timeSource_(); }

}  // namespace orvalis::linktest
