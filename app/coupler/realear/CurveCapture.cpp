/*
 * Fetches measured curves from the analyzer over the serial command layer and files them in the
 * slots of a response test. singleTstGet drives one capture for the operator, and GetRtCrv does
 * the reading: state and measurement words pick a capture mode, the mode picks a list of curve
 * numbers, and each number is one exchange. A reply must pass the length check before it is
 * copied, tested for data, and turned into points and distortion points for a slot. The header
 * decoders then receive the same words. Outside live reading, DoRTCrGrid copies the finished slot
 * to the grids, so buffers and usedSlotCount must be set before it runs.
 */
#include "coupler/realear/CurveCapture.h"
#include "coupler/CommunicationRetry.h"

#include <exception>

#include "coupler/CouplerTestState.h"
#include "coupler/CurveHeaderDecoder.h"
#include "coupler/TestGrids.h"
#include "coupler/realear/CurveSets.h"
#include "coupler/realear/RtCurveHeader.h"

#include <algorithm>
#include "link/AnalyzerInformation.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "link/LinkState.h"
#include "shell/Clock.h"
#include "shell/FrequencyAxis.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"

namespace orvalis::realear {

namespace {

using response::ResponseTest;

constexpr const char* kCannotConnect = "Can not connect to the analyzer.";


// Sends a command until it goes out; false when the operator cancels.
bool sendOrAsk(std::int16_t code, std::initializer_list<std::int16_t> data, const char* text) {
  const int port = shellState().analyzerPortIndex;
  return retryExchange(
      [&] { return sendCommand(code, static_cast<std::int16_t>(data.size()), data, port) == linkOk; },
      BoxIcon::Critical, text);
}

// One command with a reply the capture cannot do without, whole: at least
// `wordsNeeded` data words. A failed or short reply is asked for again while
// the operator answers Retry, as every read of the capture is; nullopt after
// his Cancel.
std::optional<ReplyBuffer> readingOf(std::int16_t code, int wordsNeeded) {
  const int port = shellState().analyzerPortIndex;
  // The reply is fetched just when the send succeeded, and both parts sit inside the retried step,
  // so a Retry sends the command again instead of looking twice at a short reply.
  if (!retryExchange([&] { return sendCommand(code, 0, {}, port) == linkOk && !getReplyData(port).shortOf(wordsNeeded); }))
    return std::nullopt;
  return replyBuffer();
}

// Words carry hundredths: 6543 becomes 65.43. The no-value word is caught before the division, or
// it would come out as an ordinary level.
double levelOf(std::int16_t word) {
  if (word == 0) return 0;
  if (word == noValueWord16) return kMissingLevel;
  return roundHalfEven(word / 100.0, 2);
}

// Stricter than levelOf, which keeps a zero as the level 0: here zero counts as no data, so a
// curve of nothing but zeros and no-value words is not stored.
bool holdsData(std::int16_t word) { return word != 0 && word != noValueWord16; }

// Field 6 from the place the curve was measured in.
void writeEnvironment(CurveInfoTable& table, int slot, std::int16_t headerWord0) {
  static const char* texts[4] = {"Chamber(Coupler)", "Telecoil", "Probe(Real Ear)", "Other"};
  static const char* codes[4] = {"Chmb", "Tcoil", "Probe", "other"};
  // Bits 6 and 7 give an index from 0 to 3, so both tables are always read in range; 0x0080, for
  // example, gives 2, the probe.
  const int place = (headerWord0 & 0x00C0) >> 6;
  CurveInfoField& field = table.entry(slot).field(6);
  field.text = texts[place];
  field.code = std::string(codes[place]);
}

// Slots count from 1 while the manual names count from 0. A manual name list too short for the
// slot throws through at(), and the callers catch that in their own handlers.
std::string slotLabel(const ResponseTest& w, int slot) {
  const ResponseCurveNames& names = shellTables().responseCurveNames;
  if (names.manual) return std::to_string(slot) + ". " + names.names.at(static_cast<std::size_t>(slot - 1));
  return w.tables.curveInfoTable.label(slot);
}

// Clears the busy flag on whichever way GetRtCrv is left, its early returns included. The object
// is declared outside the try block, so the flag is still set while the error box of the catch is
// up.
struct ReleaseBusy {
  ~ReleaseBusy() { graphEventFlags().curveReadInProgress = false; }
};

}  // namespace

// None and Unsupported both end a capture without curves, but GetRtCrv treats them differently:
// None leaves the live connection as it is, Unsupported switches it off. A subState of -1 means
// None in states 1 and 14, except that the models named under state 1 give Multi whatever the
// subState.
CaptureMode captureModeOf(std::int16_t state, std::int16_t subState, InstrumentModelCode model) {
  switch (state) {
    case 1:
      if (isModel(model, {modelKL82, modelQ3K, modelQ5K})) return CaptureMode::Multi;
      return subState != -1 ? CaptureMode::Single : CaptureMode::None;
    case 6: case 22: case 23: case 24: case 25: return CaptureMode::RealEar;
    case 14: return subState != -1 ? CaptureMode::Multi : CaptureMode::None;
    case 17: return CaptureMode::Single;
    // An ANSI S3.22 sequence ('87, '96, '03) that has run stays on the
    // analyzer's screen: the session reads its result there later, so the
    // analyzer is not moved out of it. Its current curve is read as on the
    // single-curve screen, as the live reading follows it there.
    case 2: case 18: case 33: return CaptureMode::Single;
    case 36: return CaptureMode::VisibleSpeech;
    case 38: return CaptureMode::Directional;
    default: return CaptureMode::Unsupported;
  }
}

// Order counts as well as content, since the first number is the one whose reply supplies the
// environment field. An empty list is valid: the read loop is not entered and GetRtCrv still
// reports success.
std::vector<std::int16_t> curveListOf(CaptureMode mode, InstrumentModelCode model, std::int16_t state,
                                      std::int16_t subState, std::int16_t measurementWord,
                                      const Q9KMultiCurveSelections& selections) {
  auto range = [](int from, int to) {
    std::vector<std::int16_t> list;
    for (int n = from; n <= to; ++n) list.push_back(static_cast<std::int16_t>(n));
    return list;
  };
  const bool q9k = isModel(model, {modelQ9K, modelQ2K});
  const bool q3k = isModel(model, {modelQ3K, modelQ5K});
  switch (mode) {
    case CaptureMode::Single: return {0};
    case CaptureMode::Multi:
      // With automatic selection all 13 numbers are asked for; those the analyzer answers as
      // absent are skipped in the read loop.
      if (q9k) return selections.autoSelect ? range(0, 12) : selections.markedCurveNumbers();
      if (q3k) return range(4, 13);
      return {4, 5, 6, 7};
    case CaptureMode::RealEar:
      if (q9k) {
        if (!selections.autoSelect) return selections.markedCurveNumbers();
        if (state == 22) return range(4, 12);
        if (state == 23) return range(4, 9);
        return {0, 1, 2, 3};
      }
      if (model == modelKL82) {
        if (state == 6 && subState == 0) return {0, 4, 5, 6};
        if (state == 6 && subState == 1) return {3, 100, 101, 102};
        if (state == 23) return {0, 4, 5, 6};
        if (state == 25) return {3};
        return {};
      }
      if (model == modelKL86) {
        // This is the one branch that uses the measurement word: zero, or state 24, gives four
        // curves, anything else eight.
        if (measurementWord == 0 || state == 24) return {0, 8, 9, 10};
        return {0, 3, 8, 9, 10, 11, 12, 13};
      }
      if (q3k) {
        if (state == 6 && subState == 0) return {0, 4, 5, 6, 7, 100, 101, 102, 103, 3};
        if (state == 6 && subState == 1) return {3, 100, 101, 102};
        if (state == 23) return {0, 4, 5, 6, 7, 100, 101, 102, 103, 10, 11, 12, 13, 14};
        if (state == 25) return {3};
        return {};
      }
      return {};
    default: return {};
  }
}

// Kind 0 is a curve of 64 points plus 16 distortion values, kind 1 has 80 points at 100 Hz steps,
// and kind 2 has ten values. Any other mix of the three bits falls into kind 2, so 0x0C00 gives 2.
int pointKindOf(std::int16_t headerWord0) {
  const int bits = headerWord0 & 0x1C00;
  return bits == 0 ? 0 : bits == 0x0400 ? 1 : 2;
}

// Must run straight after the reply was fetched, as it takes the count from `read` but the words
// from the shared reply buffer. The 89 words are the 9 header words plus 80 levels, or plus 64
// levels and 16 distortion values; a ten-value reply needs 19 words, or 20 when its values start
// at word 10.
bool wholeCurveReply(const ReplyRead& read, int tenValueStart) {
  constexpr int kHeaderWords = 9;
  constexpr int kFrequencyCurveWords = 89;
  if (read.shortOf(kHeaderWords)) return false;
  // An absent curve says so in words 8 to 10 and brings nothing more to read.
  const ReplyBuffer& words = replyBuffer();
  // The count is tested first, so word 10 is not looked at in a reply that did not bring it.
  if (read.wordCount >= 11 && words[8] == noValueWord16 && words[9] == noValueWord16 && words[10] == noValueWord16)
    return true;
  const int kind = pointKindOf(replyBuffer()[1]);
  return read.wordCount >= (kind == 2 ? tenValueStart + 10 : kFrequencyCurveWords);
}

void DoRTCrGrid(ResponseTest& w, int pointKind, bool liveLevels) {
  try {
    // A reference, so a count of 0 or 13 is put back to 1 in the test itself and not just for this
    // drawing.
    int& s = w.graph.usedSlotCount;
    if (s == 0 || s == 13) s = 1;
    const int slot = s - 1;
    const int fc = response::frequencyColumn(slot);
    GridModel& g4 = w.curves.grid4;
    GridModel& g6 = w.curves.grid6;
    std::string title = slotLabel(w, s);
    if (title.empty()) title = "Curve " + std::to_string(s);
    for (GridModel* g : {&g4, &g6}) {
      // A title that a grid refuses is passed over, so the levels are still written.
      try {
        g->setTextMatrix(0, fc + 1, title);
      } catch (const std::exception&) {
      }
    }
    // Both columns go blank, so no old level stays beside a new frequency.
    for (GridModel* g : {&g4, &g6}) {
      ClearGridCol(*g, g->fixedRows(), fc);
      ClearGridCol(*g, g->fixedRows(), fc + 1);
    }
    const CurvePoints& points = w.tables.curveBuffer.at(static_cast<std::size_t>(slot));
    auto writePoints = [&](int count) {
      for (int i = 0; i < count; ++i) {
        const CurvePoint& p = points[static_cast<std::size_t>(i)];
        // A missing level leaves its cell blank, while the frequency beside it is still written.
        // Both markers are tested because ten-value curves store -999 where the other kinds store
        // kMissingLevel.
        if (p.level && *p.level != kMissingLevel && *p.level != -999.0)
          g4.setTextMatrix(g4.fixedRows() + i, fc + 1, liveLevels ? formatNumber(*p.level, "##.##") : numberText(*p.level));
        if (p.frequency && *p.frequency > 0) g4.setTextMatrix(g4.fixedRows() + i, fc, numberText(*p.frequency));
      }
    };
    if (pointKind == 1 || pointKind == 2) {
      writePoints(curvePointSlots);
    } else if (pointKind == 0) {
      // The capture fills just the first 64 points for this kind, so no more are copied.
      // Distortion goes to grid6, in the same column pair as the curve has in grid4.
      const DistortionPoints& distortion = w.tables.distortionBuffer.at(static_cast<std::size_t>(slot));
      for (int k = 0; k < distortionPointSlots; ++k) {
        const CurvePoint& d = distortion[static_cast<std::size_t>(k)];
        if (d.level && *d.level > -999.0) g6.setTextMatrix(g6.fixedRows() + k, fc + 1, numberText(*d.level));
        if (d.frequency && *d.frequency > 0) g6.setTextMatrix(g6.fixedRows() + k, fc, numberText(*d.frequency));
      }
      writePoints(64);
    }
  } catch (const std::exception& e) {
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox("DoRTCrGrid_Error: " + info.description + ". " + std::to_string(info.number));
  }
}

namespace {

// The box of a curve read that fails: once curves of this Get have come,
// it says how many, as they are kept whichever the answer.
std::string cannotConnectAfter(int curvesRead) {
  if (curvesRead <= 0) return kCannotConnect;
  return std::string(kCannotConnect) + " " + std::to_string(curvesRead) +
         (curvesRead == 1 ? " curve was read before the link failed; it is kept."
                          : " curves were read before the link failed; they are kept.");
}

}  // namespace

// True means the exchange ran to its end, even if it brought no curve; false means a cancel, a
// wrong instrument or an error. Curves stored before a false stay in the test.
bool GetRtCrv(ResponseTest& w) {
  graphEventFlags().curveReadInProgress = true;
  ReleaseBusy done;
  const int readBefore = w.curvesRead;
  try {
    // No analyzer on the port is said, as a read it does not answer is:
    // Retry looks again, Cancel ends the capture with nothing read.
    if (!retryExchange([] { return FindInstrument(); }, BoxIcon::Critical, kCannotConnect)) return false;
    // An audiometer answers too, but holds no curve of an aid.
    if (const std::string otherKind = audiometerOnAnalyzerPortText(); !otherKind.empty()) {
      w.graph.connectedLive = false;
      messageBox(otherKind);
      return false;
    }
    const InstrumentModelCode model = linkState().analyzerPortModel;
    const std::optional<ReplyBuffer> stateWords = readingOf(cmdReadState, 2);
    // The measurement word is asked for only once the state has come, so a Cancel on the first
    // question does not raise a second one, and one test covers both.
    const std::optional<ReplyBuffer> measurementWords = stateWords ? readingOf(cmdReadMeasurement, 1) : std::nullopt;
    if (!measurementWords) {
      w.graph.connectedLive = false;
      return false;
    }
    CouplerTestState& shared = couplerTestState();
    shared.analyzerState = (*stateWords)[0];
    shared.analyzerSubState = (*stateWords)[1];
    const std::int16_t state = (*stateWords)[0];
    const std::int16_t subState = (*stateWords)[1];
    const std::int16_t measurement = (*measurementWords)[0];

    const CaptureMode mode = captureModeOf(state, subState, model);
    if (mode == CaptureMode::Unsupported) {
      w.graph.connectedLive = false;
      return true;
    }
    if (mode == CaptureMode::None) return true;
    if (mode == CaptureMode::VisibleSpeech) {
      getVisibleSpeechCurves(w);
      return true;
    }
    if (mode == CaptureMode::Directional) {
      getCouplerDirectionalCurves(w);
      return true;
    }
    // The kind is corrected before the loop because both header decoders are handed testState.
    // Real-ear captures change kinds 2 and 3, the other modes 10 and 14; other kinds stay as they
    // are.
    if (mode == CaptureMode::RealEar) {
      if (w.testState == 3 || w.testState == 2) w.testState = response::kRealEarKind;
    } else if (w.testState == 10 || w.testState == 14) {
      w.testState = response::kResponseKind;
    }

    const std::vector<std::int16_t> list =
        curveListOf(mode, model, state, subState, measurement, shellTables().q9kMultiCurveSelections);
    // In real-ear mode on these two models the ten values sit one word later, in words 10 to 19
    // instead of 9 to 18. The length check, the data test and the conversion must use the same
    // start.
    const int tenValueStart = (mode == CaptureMode::RealEar && isModel(model, {modelQ3K, modelQ5K})) ? 10 : 9;
    const int port = shellState().analyzerPortIndex;
    for (std::size_t position = 0; position < list.size(); ++position) {
      const std::int16_t number = list[position];
      const std::int16_t request = mode == CaptureMode::Single ? std::int16_t{0} : number;
      // A reply that fails or comes short is asked for again like a refused
      // command: it is never stored as a curve.
      if (!retryExchange(
              [&] {
                return sendCommand(cmdReadCurve, 1, {request}, port) == linkOk &&
                       wholeCurveReply(getReplyData(port), tenValueStart);
              },
              BoxIcon::Critical, cannotConnectAfter(w.curvesRead - readBefore))) {
        w.graph.connectedLive = false;
        return false;
      }
      // A copy, so blanking word 9 below does not touch the shared reply buffer.
      ReplyBuffer reply = replyBuffer();
      const bool absent = reply[8] == noValueWord16 && reply[9] == noValueWord16 && reply[10] == noValueWord16;
      // Curve 3 of a real-ear capture is not dropped on the absent mark; the data test further
      // down decides about it. For other absent curves a test-data command goes out before the
      // next number, and a Cancel there ends the capture.
      if (absent && !(number == 3 && mode == CaptureMode::RealEar)) {
        if (!sendOrAsk(cmdReadTestData, {}, "Could not communicate with a Yarvix instrument.")) {
          w.graph.connectedLive = false;
          return false;
        }
        continue;
      }
      const int kind = pointKindOf(reply[1]);
      // Done before the data test, so a value in this word alone cannot make an empty curve count
      // as measured.
      if (kind == 1) reply[9] = noValueWord16;  // the 100 Hz point is never measured

      // A curve without data leaves every slot, list line and counter as it was.
      bool data = false;
      if (kind == 1) {
        for (int j = 0; j < 80; ++j) data = data || holdsData(reply[static_cast<std::size_t>(9 + j)]);
      } else if (kind == 0) {
        // Only the 64 levels are tested; distortion values alone do not make a curve.
        for (int j = 0; j < 64; ++j) data = data || holdsData(reply[static_cast<std::size_t>(9 + j)]);
      } else {
        for (int k = 0; k < 10; ++k) data = data || holdsData(reply[static_cast<std::size_t>(tenValueStart + k)]);
      }
      if (!data) continue;

      // While the live reading runs every curve goes into its slot, each replacing the one before.
      const bool live = w.graph.connectedLive;
      // A used count of 2 gives slot 3 in a normal capture, but slot 2 again while live; a live
      // count of 0 starts at slot 1.
      int slot = live ? std::max(1, w.graph.usedSlotCount) : w.graph.usedSlotCount + 1;
      if (slot > response::kSlots) {
        // When the slots wrap to 1, the list's first line goes here. A full list is then one line
        // short of its limit, so the check before the new line is added does not remove a second
        // one.
        if (!w.curves.list2.empty()) w.curves.list2.erase(w.curves.list2.begin());
        slot = 1;
      }
      w.graph.usedSlotCount = slot;
      CurvePoints& points = w.tables.curveBuffer.at(static_cast<std::size_t>(slot - 1));
      if (kind == 1) {
        // Index 0 is 100 Hz and index 79 is 8000 Hz.
        for (int j = 0; j < 80; ++j)
          points[static_cast<std::size_t>(j)] = {100.0 * (j + 1), levelOf(reply[static_cast<std::size_t>(9 + j)])};
      } else if (kind == 0) {
        for (int j = 0; j < 64; ++j)
          points[static_cast<std::size_t>(j)] = {static_cast<double>(pointFrequency(reply[1], j)),
                                                 levelOf(reply[static_cast<std::size_t>(9 + j)])};
        DistortionPoints& distortion = w.tables.distortionBuffer.at(static_cast<std::size_t>(slot - 1));
        // The 16 values follow the 64 levels, hence word 73 (9 + 64), and run from 400 Hz to 1900
        // Hz.
        for (int k = 0; k < 16; ++k)
          distortion[static_cast<std::size_t>(k)] = {100.0 * (k + 4), levelOf(reply[static_cast<std::size_t>(73 + k)])};
      } else {
        // All 80 points are reset first, so no level of an earlier curve in this slot shows
        // between the ten values laid over them.
        for (int j = 0; j < 80; ++j) points[static_cast<std::size_t>(j)] = {100.0 * (j + 1), kMissingLevel};
        for (int k = 0; k < 10; ++k) {
          const std::int16_t f = shellTables().graphFrequencies[static_cast<std::size_t>(k)];
          const std::int16_t v = reply[static_cast<std::size_t>(tenValueStart + k)];
          // The ten levels keep one decimal, so 6547 becomes 65.5.
          const int p = findNALMeasuredFREQUENCYIndex(f);
          // The point keeps its place on the 100 Hz grid but holds the frequency measured.
          points[static_cast<std::size_t>(p)] = {static_cast<double>(f),
                                                 v == 0 ? 0.0 : v == noValueWord16 ? -999.0 : roundHalfEven(v / 100.0, 1)};
        }
      }
      if (position == 0) writeEnvironment(w.tables.curveInfoTable, slot, reply[1]);
      // A live curve updates the buffers and the header only; it gets no grid columns and no list
      // line here.
      if (live) {
        RtDecodeContext rt{w.tables, slot, w.testState, model, [] { return getAnalyzerParam(12); }};
        decodeRtCurveHeader(rt, std::span<const std::int16_t>(reply.data(), reply.size()),
                            static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(number));
      } else {
        CurveDecodeContext context{w.tables, w.testState, model, &shared.realEarTargetLevels,
                                   [] { return getAnalyzerParam(12); }};
        decodeCurveHeader(context, TestDataWords(reply.data(), reply.size()), 1, static_cast<std::int16_t>(slot),
                          static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(number), state);
        DoRTCrGrid(w, kind);
        if (w.curves.list2.size() >= static_cast<std::size_t>(response::kSlots))
          w.curves.list2.erase(w.curves.list2.begin());
        w.curves.list2.push_back({slotLabel(w, slot), slot});
      }
      // Taken after the header decode, as the label may come from the curve information table that
      // the decode was given.
      const std::string label = slotLabel(w, slot);
      CurveCheckBox& box = w.graph.crLbl1[static_cast<std::size_t>(slot - 1)];
      box.caption = label;
      box.visible = true;
      {
        QuietGraphControls quiet;
        box.ticked = true;
      }
      w.curvesChangedFlag = true;
      w.testSavedFlag = false;
      // Counts stored reads, not filled slots: live curves replacing each other still add one
      // each. Counting per curve also keeps the totals right when a later read is cancelled.
      ++w.curvesRead;
      response::stampNow(w);
    }
    return true;
  } catch (const std::exception& e) {
    w.graph.connectedLive = false;
    const ErrorInfo info = ErrorInfo::from(e);
    clearMousePointers();
    messageBox("GetRtCrvErr1_Error: " + std::to_string(info.number) + " " + info.description);
    return false;
  }
}

// Parameters and range are refreshed even after a failed read, because curves stored before the
// failure are kept. The pointer is popped before the last box, and that box is left out after a
// failure, where GetRtCrv has already spoken to the operator.
void singleTstGet(ResponseTest& w) {
  try {
    pushMousePointer(2);  // the cross-hair while the analyzer is read
    const int before = w.curvesRead;
    const bool readThrough = GetRtCrv(w);
    response::writeParametersOfList(w);
    response::SetRange3(w);
    popMousePointer();
    // An analyzer whose screen holds no curve answers without error: the
    // operator is told, not left with an unchanged graph.
    if (readThrough && w.curvesRead == before) messageBox("No curves came from the analyzer.");
  } catch (const std::exception& e) {
    clearMousePointers();
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox("singleTstGet_Error: " + info.description + ". " + std::to_string(info.number));
  }
}

}  // namespace orvalis::realear
