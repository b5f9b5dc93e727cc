// The audiogram window's pages: the audiogram page and the audiometric
// curve data page, through the print options as the window runs them, for
// the office's client with her longest texts, every note and word list as
// long as its column holds, and levels beyond both frames. The audiogram
// page also prints on the recording printer, and every measured level
// inside a frame has its curve's symbol centred on it there, read against
// the frame's own printed scale (its level and frequency ticks).
#include <cmath>
#include <map>

#include "pages/LongestOffice.h"
#include "pages/PageWalk.h"
#include "pages/RecordedGraph.h"
#include "reports/coupler/PrintOptions.h"
#include "reports/coupler/ReportJob.h"
#include "reports/audiogram/AudiogramPrintHook.h"
#include "reports_audiogram/AudiogramFixture.h"

namespace orvalis::pages {

namespace {

// The levels typed in each ear's grid: (grid column, frequency, level).
struct Typed {
  int column, frequency;
  const char* level;
};
// Air thresholds above the frame at 250 Hz and below it at 6 and 8 kHz,
// masked ones beside them, uncomfortable levels on the floor and beyond
// it, bone thresholds under the air ones: no two at one place.
const std::vector<Typed> kRightEar = {
    {0, 250, "-30"},  {0, 500, "15"},  {0, 1000, "30"}, {0, 2000, "50"},  {0, 4000, "95"},  {0, 6000, "125"},
    {0, 8000, "130"}, {1, 1000, "40"}, {1, 2000, "60"}, {3, 2000, "120"}, {3, 3000, "105"}, {3, 4000, "125"},
    {4, 500, "20"},   {4, 1000, "35"}, {4, 2000, "55"}, {7, 1000, "25"},  {7, 2000, "45"}};
const std::vector<Typed> kLeftEar = {{0, 125, "-20"},  {0, 500, "25"},    {0, 1000, "45"},  {0, 2000, "65"},
                                     {0, 4000, "110"}, {0, 6000, "*120"}, {0, 8000, "140"}, {1, 4000, "115"},
                                     {3, 1000, "100"}, {4, 500, "30"},    {4, 1000, "50"},  {4, 2000, "70"}};
const std::vector<Typed> kSoundField = {{0, 500, "35"},  {0, 1000, "40"}, {1, 500, "20"}, {3, 1000, "60"},
                                        {4, 1000, "65"}, {6, 2000, "75"}, {7, 2000, "80"}};

struct AudiogramPrinting : testing::AudiogramFixture {
  void TestBody() override {}

  Printed print(const WalkRun& run) {
    // The office's paper and letterhead as the walk set them, which the
    // fixture's set-up clears.
    const ReportHeaderGlobals walkSettings = reportHeaderGlobals();
    SetUp();
    reportHeaderGlobals() = walkSettings;
    // The shipped pictures, at their own size.
    for (const auto& entry : std::filesystem::directory_iterator(ORVALIS_PICTURES_DIR))
      if (entry.is_regular_file())
        std::filesystem::copy_file(entry.path(), shellTables().picturesFolder + entry.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
    storeLongestOffice(*office.db);
    office.db->update("Client",
                      {{"CliName", longest("Client", "CliName")},
                       {"CliLastName", longest("Client", "CliLastName")},
                       {"CliNo", longest("Client", "CliNo")}},
                      "CliCode", ann);
    screen.Text1 = longest("Client", "CliName");
    screen.Text2 = longest("Client", "CliLastName");
    screen.Dtext1 = "Wednesday, December 16, 2026";
    screen.TText1 = "10:59:04";
    screen.AudNoteTxt = longest("Test", "TstComment");
    screen.CRText = longest("AudioTest", "AudCommentR");
    screen.Text8 = longest("AudioTest", "AudCommentL");
    // The speech tables: scores and levels, and each word list and method
    // as long as its column.
    const char* lists[] = {"AudDiscr1EList", "AudDiscr1EMethod", "AudDiscr1FFList", "AudDiscr1FFMethod",
                           "AudDiscr2EList", "AudDiscr2EMethod", "AudDiscr2FFList", "AudDiscr2FFMethod"};
    for (std::size_t i = 0; i < 14; ++i) {
      screen.spcDiscTxt1[i] = std::to_string(80 + i);
      screen.spcDiscTxt2[i] = std::to_string(60 + i);
    }
    for (std::size_t i = 0; i < 4; ++i) {
      screen.spcDiscTxt1[14 + i] = longest("AudioTest", lists[i]);
      screen.spcDiscTxt2[14 + i] = longest("AudioTest", lists[4 + i]);
    }
    for (std::size_t i = 0; i < 11; ++i) screen.spcTxt1[i] = std::to_string(30 + i);
    for (std::size_t i = 0; i < 8; ++i) screen.spcTxt2[i] = std::to_string(40 + i);
    screen.spcTxt1[11] = longest("AudioTest", "AudSrtElist");
    screen.spcTxt1[12] = longest("AudioTest", "AudSrtEMethod");
    screen.spcTxt2[8] = longest("AudioTest", "AudSrtFFlist");
    screen.spcTxt2[9] = longest("AudioTest", "AudSrtFFMethod");
    for (const Typed& t : kRightEar) setCell(screen.CrvGrid2, t.frequency, t.column, t.level);
    for (const Typed& t : kLeftEar) setCell(screen.CrvGrid1, t.frequency, t.column, t.level);
    for (const Typed& t : kSoundField) setCell(screen.Grid3, t.frequency, t.column, t.level);

    Printed printed;
    printed.texts = {screen.Text1,      screen.Text2,  longest("Client", "CliNo"),
                     screen.AudNoteTxt, screen.CRText, screen.Text8,
                     operatorText,      audiometerText};
    for (std::size_t i = 14; i < 18; ++i)
      printed.texts.insert(printed.texts.end(), {screen.spcDiscTxt1[i], screen.spcDiscTxt2[i]});
    printed.texts.insert(printed.texts.end(),
                         {screen.spcTxt1[11], screen.spcTxt1[12], screen.spcTxt2[8], screen.spcTxt2[9]});

    const reports::ReportPrinterFactory kept = reports::reportPrinterFactory();
    reports::installAudiogramPrintHook();
    const auto source = [&] {
      return reports::AudiogramReportSource{screen, operatorText, audiometerText, gridOn, symbolsOff, order, ann};
    };
    reports::AudiogramReportWindowScope window(source);
    reports::PrintOptionsState state = reports::loadPrintOptions(1);
    state.options[0].checked = state.options[2].checked = true;
    reports::reportPrinterFactory() = [&](const std::string& name) { return run.pdfPrinter(printed, name); };
    reports::runPrintOptions(state, nullptr);
    // The page once more, its drawing recorded.
    print::RecordingPrinter recorded;
    recorded.setPaperSize(run.paper);
    reports::printAudiogramReportOn(recorded, source());
    reports::reportPrinterFactory() = kept;
    for (const std::string& fault : symbolsAwayFromTheirLevels(recorded)) printed.faults.push_back(fault);
    for (const std::string& box : boxes.texts())
      if (box.rfind("The report was saved as", 0) != 0) printed.faults.push_back("box: " + box);
    TearDown();
    return printed;
  }

  // Each typed level inside its frame (-20 to 120 dB) with its curve's
  // symbol centred on it in the recorded drawing, and no symbol where no
  // level lies: the frames' axes read from their recorded ticks and
  // numbers, right ear then left.
  std::vector<std::string> symbolsAwayFromTheirLevels(const print::RecordingPrinter& recorded) {
    // (ticks 10 units long, seven levels to an axis, -20 to 120 dB down,
    // 125 Hz to 16 kHz across)
    const std::vector<testing::GraphAxes> graphs = recordedGraphs(recorded.operations(), TickedScales{});
    if (graphs.size() != 2) return {"the page's drawing does not read as two ear graphs"};
    // (the grid column of each ear's curves 0 to 4 and 8, the sound
    // field's columns of its curves 5 to 7, the right ear's first)
    const std::map<int, int> earCurves = {{0, 0}, {1, 1}, {3, 2}, {4, 3}, {5, 4}, {7, 8}};
    const std::map<int, int> fieldCurves = {{0, 5}, {1, 5}, {3, 6}, {4, 6}, {6, 7}, {7, 7}};
    const int standard = reportHeaderGlobals().symbolStandard;
    std::vector<std::string> faults;
    for (int ear = 1; ear <= 2; ++ear) {
      std::vector<testing::StoredSymbol> stored;
      const auto add = [&](const Typed& t, int curve) {
        const bool noResponse = t.level[0] == '*';
        stored.push_back({"curve " + std::to_string(curve),
                          noResponse ? reports::reportNoResponsePicture(ear, curve)
                                     : reports::reportSymbolPicture(standard, ear, curve),
                          double(t.frequency), std::stod(noResponse ? t.level + 1 : t.level)});
      };
      for (const Typed& t : ear == 1 ? kRightEar : kLeftEar) add(t, earCurves.at(t.column));
      for (const Typed& t : kSoundField)
        if ((t.column % 3 == 0) == (ear == 1)) add(t, fieldCurves.at(t.column));
      for (const std::string& fault : testing::symbolsOffTheirPoints(
               recordedPictures(recorded.operations()), graphs[static_cast<std::size_t>(ear - 1)], stored, 1.5))
        faults.push_back((ear == 1 ? "right ear: " : "left ear: ") + fault);
    }
    return faults;
  }

  std::string operatorText = longest("Personel", "PerName") + " " + longest("Personel", "PerLastName");
  std::string audiometerText = longest("Instrument", "InsModel") + ". SNo:  " + longest("Instrument", "InsSerialNo");
};

}  // namespace

std::vector<PageKind> audiometryPageKinds() {
  return {{"AudiogramTest", [](const WalkRun& run) { return AudiogramPrinting().print(run); }, {1}, {}, {}}};
}

}  // namespace orvalis::pages
