// How the print options reach the open audiogram window: while the window's
// print command runs, it lends the reports a view of itself; the print hook
// prints the ticked reports from that view, the audiogram first.
#pragma once

#include <functional>
#include <optional>

#include "reports/audiogram/AudiogramReports.h"

namespace orvalis::reports {

using AudiogramSourceProvider = std::function<AudiogramReportSource()>;

// Lends the window for as long as the scope lives.
class AudiogramReportWindowScope {
 public:
  explicit AudiogramReportWindowScope(AudiogramSourceProvider provider);
  ~AudiogramReportWindowScope();
  AudiogramReportWindowScope(const AudiogramReportWindowScope&) = delete;
  AudiogramReportWindowScope& operator=(const AudiogramReportWindowScope&) = delete;

 private:
  AudiogramSourceProvider previous_;
};

// The two reports as the print options tick them; nothing without a window.
void printAudiogramReports(bool audiogramReport, bool curveDataReport);

// Points the print options' audiogram hook at printAudiogramReports.
void installAudiogramPrintHook();

}  // namespace orvalis::reports
