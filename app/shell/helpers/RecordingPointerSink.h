// A pointer sink that records every pointer shown; installed while it lives
// and leaving an empty stack and the previous sink behind. For tests.
#pragma once

#include <vector>

#include "shell/helpers/BusyPointer.h"

namespace orvalis {

class RecordingPointerSink : public PointerSink {
 public:
  explicit RecordingPointerSink(std::int16_t initial = kPointerDefault) : code_(initial) {
    previous_ = setPointerSink(this);
  }
  ~RecordingPointerSink() override {
    clearMousePointers();
    setPointerSink(previous_);
  }
  std::int16_t currentPointer() const override { return code_; }
  void setPointer(std::int16_t code) override {
    code_ = code;
    shown.push_back(code);
  }
  std::vector<std::int16_t> shown;

 private:
  std::int16_t code_;
  PointerSink* previous_ = nullptr;
};

}  // namespace orvalis
