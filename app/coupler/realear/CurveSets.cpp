/*
 * Reads a fixed set of eleven curves from the analyzer into the response window, counting slots
 * from 1. Both public readers run readSet and differ in the curve numbers requested and in whether
 * a deviation curve is split into an upper and a lower one. For each reply readSet checks the
 * length, converts the points in a local copy, and stores them only if they hold data. It then
 * decodes the header, names the curve, and fills the grid, the list line and the slot box. The
 * order of requests matters, as a deviation is added to the average read just before it.
 */
#include "coupler/realear/CurveSets.h"
#include "coupler/CommunicationRetry.h"

#include <exception>
#include <string>

#include "coupler/CouplerTestState.h"
#include "coupler/CurveHeaderDecoder.h"
#include "coupler/realear/CurveCapture.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/Clock.h"
#include "shell/FrequencyAxis.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis::realear {

namespace {

using response::ResponseTest;

// curveType and pointsCode become the codes of info fields 15 and 13. pointsCode is 2 for eighty
// points and 3 for the ten-value thresholds.
struct SetCurve {
  const char* label;
  int curveType;
  int pointsCode;
};

// The label of a curve id of the sets; nullptr for an id the sets do not name.
const SetCurve* setCurveOf(std::int16_t id) {
  // Indexed by id - 10, so id 12 is "MID T".
  static const SetCurve thresholds[5] = {{"HTL (dB SPL)", 122, 3}, {"LOW T (dB SPL)", 123, 3},
                                         {"MID T (dB SPL)", 124, 3}, {"HIGH T (dB SPL)", 125, 3},
                                         {"UCL (dB SPL)", 126, 3}};
  // The three groups share these names by offset: 53, 63 and 73 are all "Maximum Crv". Type 118 is
  // left out because the lower deviation has no id of its own; readSet names it.
  static const SetCurve statistics[6] = {{"Last Crv", 114, 2},    {"Average Crv", 115, 2}, {"Upper Std Dev", 117, 2},
                                         {"Maximum Crv", 119, 2}, {"Minimum Crv", 120, 2}, {"Reference Crv", 121, 2}};
  if (id >= 10 && id <= 14) return &thresholds[id - 10];
  for (int g : {50, 60, 70})
    if (id >= g && id <= g + 5) return &statistics[id - g];
  return nullptr;
}

// The third curve of each group holds deviations from the average, not levels.
bool isDeviation(std::int16_t id) { return id == 52 || id == 62 || id == 72; }

void label(ResponseTest& w, int slot, const std::string& text, int curveType, int pointsCode) {
  CurveInfoEntry& e = w.tables.curveInfoTable.entry(slot);
  e.field(15).text = std::to_string(slot) + "." + text;
  e.field(15).code = static_cast<long long>(curveType);
  e.field(13).code = static_cast<long long>(pointsCode);
}

void readSet(ResponseTest& w, bool visibleSpeech, const char* errorPrefix) {
  const int port = shellState().analyzerPortIndex;
  try {
    int slot = 0;
    // The set's group comes from the status word; without it nothing is read.
    if (!retryExchange([&] {
          return sendCommand(cmdReadCurveStatus, 0, {}, port) == linkOk && !getReplyData(port).shortOf(1);
        }))
      return;
    const std::vector<std::int16_t> requests = visibleSpeechRequests(replyBuffer()[0]);
    // Five thresholds come first, so index 7 is the group's third curve, 52, 62 or 72.
    const std::int16_t deviationRequest = requests[7];
    for (int i = 0; i < 11; ++i) {
      // The visible-speech set asks by curve id, the directional set by the plain numbers 0 to 10.
      const std::int16_t word = visibleSpeech ? requests[static_cast<std::size_t>(i)] : static_cast<std::int16_t>(i);
      // A reply that fails or comes short is asked for again, never stored.
      if (!retryExchange(
              [&] {
                if (sendCommand(cmdReadCurve, 1, {word}, port) != linkOk) return false;
                const ReplyRead read = getReplyData(port);
                if (read.shortOf(1)) return false;
                // The id decides how long a whole reply is: one id word, eight header words, then
                // ten values (19) or eighty (89). It is read only once the reply is known to hold
                // a word.
                const std::int16_t id = replyBuffer()[0];
                return !read.shortOf(id >= 10 && id <= 14 ? 19 : 89);
              },
              BoxIcon::Critical, "Can not connect to the analyzer."))
        return;
      ReplyBuffer r = replyBuffer();
      const std::int16_t id = r[0];
      // The slot is counted before the data is looked at, so a curve without data still uses up
      // its number and later curves keep their places.
      const int s = ++slot;
      if (s > response::kSlots) return;
      const bool threshold = id >= 10 && id <= 14;
      bool data = false;
      // The points go into a copy first: a curve without data changes nothing.
      CurvePoints points = w.tables.curveBuffer.at(static_cast<std::size_t>(s - 1));
      CurvePoints lower{};
      if (!threshold) {
        r[9] = noValueWord16;  // the 100 Hz point is never measured
        for (int j = 0; j < 80; ++j) {
          const std::int16_t v = r[static_cast<std::size_t>(j + 9)];
          // Zero is kept as level 0 but does not count as data, so a reply of zeros and missing
          // words is dropped. 8525 becomes 85.25.
          const bool value = v != 0 && v != noValueWord16;
          data = data || value;
          points[static_cast<std::size_t>(j)] = {100.0 * (j + 1), value ? roundHalfEven(v / 100.0, 2)
                                                                        : v == 0 ? 0.0 : kMissingLevel};
        }
        // The average was requested just before, so it lies one slot back, at buffer index s - 2.
        // An average of 65.04 and a deviation word of 480 give 65.0 + 4.8 = 69.8 above and 60.2
        // below.
        if (isDeviation(id) && data && s >= 2) {
          const CurvePoints& average = w.tables.curveBuffer.at(static_cast<std::size_t>(s - 2));
          for (int j = 0; j < 80; ++j) {
            const std::optional<double>& a = average[static_cast<std::size_t>(j)].level;
            const std::int16_t v = r[static_cast<std::size_t>(j + 9)];
            const double f = 100.0 * (j + 1);
            // A point missing from either curve is missing from both results. A deviation of zero
            // is a value and puts both on the average.
            if (!a || *a == -999.0 || *a == kMissingLevel || v == noValueWord16) {
              points[static_cast<std::size_t>(j)] = {f, kMissingLevel};
              lower[static_cast<std::size_t>(j)] = {f, kMissingLevel};
              continue;
            }
            const double d = roundHalfEven(v / 100.0, 1);
            const double a1 = roundHalfEven(*a, 1);
            points[static_cast<std::size_t>(j)] = {f, roundHalfEven(a1 + d, 1)};
            lower[static_cast<std::size_t>(j)] = {f, roundHalfEven(a1 - d, 1)};
          }
        }
      } else {
        // The whole row is cleared first, or points of the slot's former curve would show between
        // the ten thresholds.
        for (int j = 0; j < 80; ++j) points[static_cast<std::size_t>(j)] = {100.0 * (j + 1), kMissingLevel};
        for (int k = 0; k < 10; ++k) {
          const std::int16_t f = shellTables().graphFrequencies[static_cast<std::size_t>(k)];
          const std::int16_t v = r[static_cast<std::size_t>(k + 9)];
          const int p = findNALMeasuredFREQUENCYIndex(f);
          double level = 0;
          // A threshold not measured is marked -999, unlike the grid points between the ten
          // frequencies, which hold kMissingLevel.
          if (v == noValueWord16) level = -999.0;
          else if (v != 0) {
            level = roundHalfEven(static_cast<double>(static_cast<float>(v) / 100.0f), 1);
            data = true;
          }
          // The point keeps its place on the 100 Hz grid but holds the frequency measured.
          points[static_cast<std::size_t>(p)] = {static_cast<double>(f), level};
        }
      }
      if (!data) continue;
      // The lower curve needs a slot of its own, so it is left out when the upper one takes the
      // last slot.
      const bool extra = visibleSpeech && word == deviationRequest && isDeviation(id) && s < response::kSlots;
      w.tables.curveBuffer.at(static_cast<std::size_t>(s - 1)) = points;
      if (extra) w.tables.curveBuffer.at(static_cast<std::size_t>(s)) = s >= 2 ? lower : points;
      // Runs twice for a split deviation. With the upper curve in slot 8, the lower goes to slot 9
      // and moves the counter, so the next curve gets slot 10.
      for (int e = 0; e <= (extra ? 1 : 0); ++e) {
        const int n = s + e;
        slot = n;
        // Must be set before DoRTCrGrid, which writes the slot this count names.
        w.graph.usedSlotCount = n;
        CouplerTestState& shared = couplerTestState();
        CurveDecodeContext context{w.tables, w.testState, linkState().analyzerPortModel, &shared.realEarTargetLevels,
                                   [] { return getAnalyzerParam(12); }};
        decodeCurveHeader(context, TestDataWords(r.data(), r.size()), 1, static_cast<std::int16_t>(n), 0,
                          static_cast<std::uint8_t>(word), shared.analyzerState);
        // Comes after the header decoding so that the set's own name and codes are the ones that
        // stay. An id the sets do not name keeps what the decoder gave it.
        if (const SetCurve* known = setCurveOf(id)) {
          if (isDeviation(id) && e == 1) label(w, n, "Lower Std Dev", 118, 2);
          else label(w, n, known->label, known->curveType, known->pointsCode);
        }
        DoRTCrGrid(w, threshold ? 2 : 1);
        // A full list loses its oldest line to make room.
        if (w.curves.list2.size() >= static_cast<std::size_t>(response::kSlots)) w.curves.list2.erase(w.curves.list2.begin());
        const ResponseCurveNames& names = shellTables().responseCurveNames;
        const std::string text = names.manual ? std::to_string(n) + ". " + names.names.at(static_cast<std::size_t>(n - 1))
                                              : w.tables.curveInfoTable.label(n);
        w.curves.list2.push_back({text, n});
        CurveCheckBox& box = w.graph.crLbl1[static_cast<std::size_t>(n - 1)];
        box.caption = text;
        box.visible = true;
        QuietGraphControls quiet;
        box.ticked = true;
      }
      // Set per stored curve, so a set broken off halfway still counts as changed and unsaved.
      w.curvesChangedFlag = true;
      w.testSavedFlag = false;
      ++w.curvesRead;
      response::stampNow(w);
    }
  } catch (const std::exception& e) {
    showErrorMessage(errorPrefix, ErrorInfo::from(e), false);
  }
}

}  // namespace

// Status 1 selects group 60, 2 group 70, any other value group 50. readSet relies on this order:
// the deviation at index 7, with the average right before it.
std::vector<std::int16_t> visibleSpeechRequests(std::int16_t statusWord) {
  const std::int16_t g = statusWord == 1 ? 60 : statusWord == 2 ? 70 : 50;
  std::vector<std::int16_t> list{10, 11, 12, 13, 14};
  for (int k = 0; k <= 5; ++k) list.push_back(static_cast<std::int16_t>(g + k));
  return list;
}

void getVisibleSpeechCurves(ResponseTest& w) { readSet(w, true, "getVisibleSpeechCurves_err:"); }

void getCouplerDirectionalCurves(ResponseTest& w) { readSet(w, false, "getCouplerDirectionalCurves_err:"); }

}  // namespace orvalis::realear
