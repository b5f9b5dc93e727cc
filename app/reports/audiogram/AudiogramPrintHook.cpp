/*
 * Keeps the lent window in one shared slot: a scope puts its provider there and restores the
 * former one when it ends, so nested scopes must end innermost first.
 */
#include "reports/audiogram/AudiogramPrintHook.h"

#include "reports/coupler/PrintOptions.h"

namespace orvalis::reports {
namespace {

AudiogramSourceProvider& lentWindow() {
  static AudiogramSourceProvider provider;
  return provider;
}

}  // namespace

AudiogramReportWindowScope::AudiogramReportWindowScope(AudiogramSourceProvider provider)
    : previous_(std::move(lentWindow())) {
  lentWindow() = std::move(provider);
}

AudiogramReportWindowScope::~AudiogramReportWindowScope() { lentWindow() = std::move(previous_); }

void printAudiogramReports(bool audiogramReport, bool curveDataReport) {
  if (!lentWindow()) return;
  // The provider is called afresh for each ticked report, not once for both.
  if (audiogramReport) PrnAudGraph_1(lentWindow()());
  if (curveDataReport) PrnAud(lentWindow()());
}

void installAudiogramPrintHook() { printHooks().audiogram = printAudiogramReports; }

}  // namespace orvalis::reports
