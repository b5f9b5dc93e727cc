// The screen pointer as the application's override cursor: the default
// pointer is no override, any other code shows its Qt cursor shape over
// every window.
#pragma once

#include <Qt>

#include "shell/helpers/BusyPointer.h"

namespace orvalis::ui {

class OverrideCursorSink : public PointerSink {
 public:
  std::int16_t currentPointer() const override { return code_; }
  void setPointer(std::int16_t code) override;

 private:
  std::int16_t code_ = kPointerDefault;
  bool overriding_ = false;
};

// The Qt cursor shape of a screen pointer code.
Qt::CursorShape cursorShapeFor(std::int16_t code);

}  // namespace orvalis::ui
