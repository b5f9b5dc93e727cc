// A test that came from NOAH, opened as the audiogram window opens it with
// every curve shown, and its audiogram page printed: to a PDF left for a
// person to look at, and on a recording printer, where each no-response
// mark the page prints is read back by its ear and level. Every no-response
// level the window holds is printed at its own level, however far past the
// office's audiometer it lies.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "audiometry/AudioTestStore.h"
#include "audiometry/AudiogramCurveCodes.h"
#include "audiometry/AudiogramDrawing.h"
#include "audiometry/AudiometryState.h"
#include "audiometry/TransducerLimits.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "print/PdfFilePrinter.h"
#include "print/RecordingPrinter.h"
#include "reports/audiogram/AudiogramReports.h"
#include "reports/coupler/ReportJob.h"
#include "shell/ShellTables.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

// An ear's no-response mark by its level: "R 100", "L 70".
using NoResponseMarks = std::multiset<std::string>;

// The program's own symbol pictures, where the pages look for them.
inline void usePicturesOf(const std::filesystem::path& shipped, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const auto& entry : std::filesystem::directory_iterator(shipped))
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  shellTables().picturesFolder = folder.string() + "/";
}

// The no-response levels the window's ear grids hold in the curves an
// audiogram draws (air and bone, masked or not, UCL, the sound field).
inline NoResponseMarks noResponsesHeld(const audiometry::AudiogramScreen& screen) {
  NoResponseMarks held;
  for (int ear : {audiometry::kRightEar, audiometry::kLeftEar})
    for (int kind = 0; kind <= 7; ++kind) {
      const auto column = audiometry::curveKindColumn(ear, kind);
      if (!column) continue;
      const GridModel& grid = screen.grid(column->grid);
      const int col = audiometry::gridColumn(screen, *column);
      for (int row = grid.fixedRows(); row < grid.rows(); ++row)
        if (const auto level = audiometry::typedNoResponseLevel(grid.textMatrix(row, col)))
          held.insert(std::string(ear == audiometry::kRightEar ? "R " : "L ") + std::to_string(int(*level)));
    }
  return held;
}

// The test opened and its page printed, as <artefacts>/noah_roundtrip/<name>.pdf
// and on a recording printer; the no-response marks the page printed
// (`printed`) and those the window holds (`held`).
inline void printReceivedTest(std::int32_t test, std::int32_t client, const std::string& name,
                              NoResponseMarks& printed, NoResponseMarks& held) {
  using namespace audiometry;
  AudiogramScreen screen;
  AudiometryState state;
  state.currentClientCode = client;
  state.currentTestCode = test;
  AudioOpen(screen, state);
  for (auto& box : screen.CrvLblR) box.checked = true;
  for (auto& box : screen.CrvLblL) box.checked = true;
  held = noResponsesHeld(screen);
  const AudiogramSymbolTables order;
  // Info > Audiometer as the window shows it: the office's instrument the
  // test names, or where it was measured.
  std::string audiometer = audiometerNotListedText(screen.provenance);
  if (screen.DBCombo4)
    audiometer = db::currentDatabase()
                     ->scalar("SELECT InsModel FROM Instrument WHERE InsCode = ?", {*screen.DBCombo4})
                     .asText();
  const reports::AudiogramReportSource source{screen, "", audiometer, true, false, order, client};

  print::PdfFilePrinter pdf((artefactFolder("noah_roundtrip") / (name + ".pdf")).string(), "Audiogram");
  ASSERT_TRUE(reports::printAudiogramReportOn(pdf, source)) << name;
  pdf.endDoc();

  print::RecordingPrinter recording;
  ASSERT_TRUE(reports::printAudiogramReportOn(recording, source)) << name;
  const reports::AudiogramReportFrames& frames = reports::audiogramReportFrames();
  printed.clear();
  for (const print::RecordedOperation& op : recording.operationsOf(print::RecordedOperation::Kind::Picture)) {
    const std::string file = std::filesystem::path(op.text).filename().string();
    if (file.rfind("NO", 0) != 0 && file != "NoResp.bmp") continue;
    const double x = (op.x1 + op.x2) / 2, y = (op.y1 + op.y2) / 2;
    const bool right = x < frames.right.right + 1;
    const reports::AudiogramFrame& frame = right ? frames.right : frames.left;
    const double level = 120 - (frame.bottom - y) * 140 / (frame.bottom - frame.top);
    printed.insert(std::string(right ? "R " : "L ") + std::to_string(int(std::lround(level))));
  }
}

}  // namespace orvalis::testing
