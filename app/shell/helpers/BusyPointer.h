// The busy-pointer stack. Long operations push the hourglass and pop it when
// done; nested operations each push and pop their own, so the pointer the
// operator had before the outermost one comes back at the end. The error box
// clears the whole stack, so an error never leaves the hourglass showing.
//
// The screen pointer itself is drawn by a pointer sink: the Qt layer installs
// one over the application's override cursor; tests install one that records.
#pragma once

#include <cstdint>

namespace orvalis {

// Screen pointer codes.
enum MousePointer : std::int16_t {
  kPointerDefault = 0,
  kPointerArrow = 1,
  kPointerHourglass = 11,
};

// Where the screen pointer is shown.
class PointerSink {
 public:
  virtual ~PointerSink() = default;
  virtual std::int16_t currentPointer() const = 0;
  virtual void setPointer(std::int16_t code) = 0;
};

// The sink in use; with none installed, a sink that only remembers the code.
PointerSink& pointerSink();
// Installs a sink (nullptr: back to the remembering one); returns the previous.
PointerSink* setPointerSink(PointerSink* sink);

// The screen pointer, read and set directly (outside the stack).
std::int16_t screenPointer();
void setScreenPointer(std::int16_t code);

// Pushes the current screen pointer, then shows `code`.
void pushMousePointer(std::int16_t code);
void pushHourglassPointer();
void pushArrowPointer();
// Shows the last pushed pointer and removes it; nothing when the stack is empty.
void popMousePointer();
// Index of the top entry; -1 when empty.
std::int16_t mousePointerDepth();
// Empties the stack and shows the default pointer.
void clearMousePointers();

// Pushes the hourglass for the life of a scope.
class HourglassScope {
 public:
  HourglassScope() { pushHourglassPointer(); }
  ~HourglassScope() { popMousePointer(); }
  HourglassScope(const HourglassScope&) = delete;
  HourglassScope& operator=(const HourglassScope&) = delete;
};

}  // namespace orvalis
