// How long a print takes: every kind of page the program prints, from the
// page walk's office (every stored text as long as its column holds, memos
// of some 640 characters, a client card with 5,600 characters of notes that
// runs on to a second page), printed to PDF on Letter, with the office's
// letterhead and without. A kind's time runs from its first document begun
// to its last ended (the making of its office is left out); "s/page" is
// that time for each page it printed, in processor time. The goals, on one
// core: the two-page client card under 1 s, every kind under 0.5 s a page.
//
// Run with FONTCONFIG_FILE=build/fonts/dejavu.conf for the pages in DejaVu
// Sans, as on a machine without the program's own fonts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "../OffscreenApp.h"
#include "pages/PageWalk.h"
#include "print/PdfTools.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ShellState.h"

using namespace orvalis;

namespace {

std::vector<pages::PageKind> everyKind() {
  std::vector<pages::PageKind> kinds;
  for (auto group : {pages::officePageKinds, pages::couplerPageKinds, pages::audiometryPageKinds,
                     pages::fittingPageKinds, pages::sessionPageKinds})
    for (pages::PageKind& kind : group()) kinds.push_back(std::move(kind));
  return kinds;
}

std::filesystem::path benchFolder() {
  static const std::filesystem::path folder = [] {
    const auto path = std::filesystem::temp_directory_path() / ("orvalis-print-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

void printKind(benchmark::State& state, const pages::PageKind& kind, bool letterhead) {
  bench::offscreenApp();
  pages::WalkRun run{1, benchFolder(), kind.name + (letterhead ? "-letterhead" : "")};
  bool timing = true;
  run.onDocument = [&] {
    if (!timing) {
      state.ResumeTiming();
      timing = true;
    }
  };
  int pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    timing = false;
    reportHeaderGlobals() = ReportHeaderGlobals{};
    if (letterhead) pages::printTheLetterhead(benchFolder());
    reportHeaderGlobals().paperSizeCode = static_cast<std::int16_t>(run.paper);
    const ShellState kept = shellState();
    const pages::Printed printed = kind.print(run);
    if (!timing) state.ResumeTiming();
    state.PauseTiming();
    shellState() = kept;
    pages = 0;
    for (const std::filesystem::path& pdf : printed.documents) pages += testing::pdfPageCount(pdf);
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["s/page"] = benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
  static const std::vector<pages::PageKind> kinds = everyKind();
  for (const pages::PageKind& kind : kinds)
    for (const bool letterhead : {false, true})
      benchmark::RegisterBenchmark(("BM_Print/" + kind.name + (letterhead ? "/letterhead" : "")).c_str(),
                                   [&kind, letterhead](benchmark::State& state) { printKind(state, kind, letterhead); })
          ->Unit(benchmark::kMillisecond)
          ->MeasureProcessCPUTime();
  return true;
}();

}  // namespace
