// The busy-pointer stack: one for the whole run, used from the window thread only.
#include "shell/helpers/BusyPointer.h"

#include <vector>

namespace orvalis {

namespace {

class RememberingSink : public PointerSink {
 public:
  std::int16_t currentPointer() const override { return code_; }
  void setPointer(std::int16_t code) override { code_ = code; }

 private:
  std::int16_t code_ = kPointerDefault;
};

RememberingSink g_remembering;
// Not owned: an installed sink must stay alive until another sink or nullptr replaces it.
PointerSink* g_sink = nullptr;
std::vector<std::int16_t> g_stack;

}  // namespace

PointerSink& pointerSink() { return g_sink ? *g_sink : g_remembering; }

PointerSink* setPointerSink(PointerSink* sink) {
  PointerSink* previous = g_sink;
  g_sink = sink;
  return previous;
}

std::int16_t screenPointer() { return pointerSink().currentPointer(); }
void setScreenPointer(std::int16_t code) { pointerSink().setPointer(code); }

void pushMousePointer(std::int16_t code) {
  // Saves the pointer showing before, not `code`: starting at 0, pushing 11 then 1 leaves {0, 11}
  // stacked, and two pops show 11, then 0.
  g_stack.push_back(screenPointer());
  setScreenPointer(code);
}

void pushHourglassPointer() { pushMousePointer(kPointerHourglass); }
void pushArrowPointer() { pushMousePointer(kPointerArrow); }

void popMousePointer() {
  // An HourglassScope that ends after clearMousePointers pops here with nothing stacked, so the
  // default pointer stays.
  if (g_stack.empty()) return;
  std::int16_t top = g_stack.back();
  g_stack.pop_back();
  setScreenPointer(top);
}

// The size becomes an int before the subtraction, since an unsigned 0 - 1 would wrap.
std::int16_t mousePointerDepth() { return static_cast<std::int16_t>(static_cast<int>(g_stack.size()) - 1); }

void clearMousePointers() {
  g_stack.clear();
  setScreenPointer(kPointerDefault);
}

}  // namespace orvalis
