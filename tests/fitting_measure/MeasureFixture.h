// A fitting measurement against a simulated analyzer on a pseudo-terminal:
// fresh fitting state and window model, the environment's defaults, a clock
// that never waits, and a recording model whose yield can press STOP.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LinkHarness.h"
#include "coupler/AnsiLiveValues.h"
#include "curves/CurveStore.h"
#include "fitting/DslEnvironment.h"
#include "fitting/FittingMeasurement.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/MeasurementContext.h"

namespace orvalis::testing {

class MeasureFixture : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    {
      auto fresh = std::make_unique<FittingState>();
      fittingState() = *fresh;
      auto freshWindow = std::make_unique<FittingWindowModel>();
      fittingWindowModel() = *freshWindow;
      auto freshMeasurement = std::make_unique<measure::FittingMeasurementState>();
      measure::fittingMeasurement() = *freshMeasurement;
    }
    // As the program starts: no analyzer given up on by an earlier test's run.
    measure::beginAnalyzerRun();
    DSLEnvironment env;
    env.ShareDSLWithNAL = true;
    env.ShareNALWithDSL = true;
    env.DSLGainReduce = 60;
    env.NALGainReduce = 40;
    env.ApplyCompositeCorrections = true;
    env.PureToneMode = 0;
    dslEnvironment() = env;
    screenLoading() = false;
    SetGlobalVariables();
    assignCompositeSpectrums();
    // The driver's own timing is real; the program's waits take no time.
    shellTables().autoBaudSearch = false;
    setClock(&clock);
    measure::fittingMeasurement().hooks.yield = [this] {
      ++yields;
      if (pressStop && pressStop()) {
        measure::fittingMeasurement().dsl.stopRequested = true;
        measure::fittingMeasurement().nal.stopRequested = true;
      }
    };
  }

  void TearDown() override {
    measure::fittingMeasurement().hooks = {};
    LinkFixture::TearDown();
  }

  // A simulated analyzer on COM1 in the given menu state.
  sim::InstrumentSimulator& analyzer(const std::string& model, std::int16_t state = 1) {
    auto& sim = addInstrument(1, model);
    sim::installCurveStore(sim);
    sim::installLiveValues(sim);
    sim::installFittingMeasurement(sim);
    sim::setMenuState(sim, {state, 0});
    return sim;
  }

  // STOP is pressed at the first yield after the analyzer has answered
  // `reads` commands of the code.
  void stopAfterReads(sim::InstrumentSimulator& sim, std::int16_t code, std::size_t reads) {
    pressStop = [&sim, code, reads] {
      std::size_t n = 0;
      for (const sim::LoggedPacket& p : sim.packetLog())
        if (!p.sentAgain() && p.packet.code == static_cast<std::uint16_t>(code)) ++n;
      return n >= reads;
    };
  }

  // The packets after the identification (and the capability read that
  // follows it on some models), once at least `count` of them have come.
  std::vector<Packet> sequenceLog(sim::InstrumentSimulator& sim, std::size_t count = 0) {
    const std::vector<Packet> all = packets(sim);
    const std::size_t before = all.size() - packetsAfterLast(all, {cmdIdentify, cmdReadCapabilities}).size();
    return packetsAfterLast(packets(sim, before + count), {cmdIdentify, cmdReadCapabilities});
  }


 public:
  // The packets after the identification once the last one is `last` (a
  // command the program armed last may still be on the line when it
  // returns), or once the link has gone quiet without it.
  std::vector<Packet> sequenceLogEndingWith(sim::InstrumentSimulator& sim, const Packet& last) {
    return readOnceEnoughOrQuiet(
        sim, [&] { return sequenceLog(sim); },
        [&](const std::vector<Packet>& log) { return !log.empty() && log.back() == last; });
  }

  // The commands after the identification without the syncs, once at least
  // `count` have come or the link has gone quiet. A sync the analyzer missed
  // while the machine was busy is never sent again, so logs are compared
  // without them.
  static std::vector<Packet> withoutSyncs(const std::vector<Packet>& log) {
    std::vector<Packet> result;
    for (const Packet& p : log)
      if (p.code != static_cast<std::uint16_t>(cmdSync)) result.push_back(p);
    return result;
  }
  std::vector<Packet> commandLog(sim::InstrumentSimulator& sim, std::size_t count) {
    return readOnceEnoughOrQuiet(
        sim, [&] { return withoutSyncs(sequenceLog(sim)); },
        [&](const std::vector<Packet>& log) { return log.size() >= count; });
  }

  // The DSL side of the current (right) ear: real ear or coupler, SPL or
  // gain, the signal filter, and source row `row` set to a level and type.
  void dslChoice(bool realEar, bool gain, int filter, int level, int type, int row = 1) {
    DSLEarData& record = fittingState().earRecord(1);
    record.DSLMidLData = gain ? 2 : 1;
    record.DSLMidLInput = realEar ? 1 : 2;
    record.dslsignalFilter = filter;
    FittingWindowModel& w = fittingWindowModel();
    w.selectedDSLCurve.verification = 2 * row;
    for (int r = 0; r < 4; ++r) {
      ListControl& levels = w.DSLSrcVal[static_cast<std::size_t>(r)];
      levels.clear();
      levels.addItem("0 (Spectrum)", 0);
      for (int l = 40; l <= 100; l += 5) levels.addItem(std::to_string(l), l);
      ListControl& types = w.DSLSrcType[static_cast<std::size_t>(r)];
      types.clear();
      for (int t = 5; t <= 8; ++t) types.addItem("type" + std::to_string(t), t);
    }
    select(w.DSLSrcVal[static_cast<std::size_t>(row)], level);
    select(w.DSLSrcType[static_cast<std::size_t>(row)], type);
  }

  // The NAL side: target option (0 SSPL90, 1 gain, 2 insertion gain), real ear
  // or coupler, the selected row and its level and type.
  void nalChoice(int option, bool realEar, int row, int level, int type) {
    FittingWindowModel& w = fittingWindowModel();
    for (auto& o : w.NALTargetOpt) o.Value = false;
    w.NALTargetOpt[static_cast<std::size_t>(option)].Value = true;
    w.NALTargetOpt[realEar ? 3 : 4].Value = true;
    fittingState().session.NALCurrentEar = 1;
    fittingState().nal.NALCrvSignalOutputType[1] = 1;
    w.selectedNALCurveRA = w.selectedNALCurve2cc = w.selectedNALCurveRI = static_cast<std::int16_t>(row);
    auto fill = [&](ListControl& levels, ListControl& types) {
      levels.clear();
      for (int l = 40; l <= 100; l += 5) levels.addItem(std::to_string(l), l);
      types.clear();
      for (int t = 5; t <= 8; ++t) types.addItem("type" + std::to_string(t), t);
      select(levels, level);
      select(types, type);
    };
    const auto r = static_cast<std::size_t>(row);
    if (option == 1 && realEar) fill(w.NALTargetSrcRA[r], w.NALTargetTypRA[r]);
    if (option == 1 && !realEar) fill(w.NALTargetSrc2cc[r], w.NALTargetTyp2cc[r]);
    if (option == 2) fill(w.NALTargetSrcRI[r], w.NALTargetTypRI[r]);
    ListControl unusedLevels;
    if (option == 0) fill(unusedLevels, realEar ? w.NALTargetTypSPLre[0] : w.NALTargetTypSPLc[0]);
  }

 protected:
  static void select(ListControl& list, int data) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.itemData[static_cast<std::size_t>(i)] == data) list.ListIndex = i;
  }

  // A curve as the analyzer stores it: id, header word 0 (0x0400: 80 points),
  // points from word 9.
  static std::vector<std::int16_t> curveWords(std::int16_t id, bool eighty, std::vector<std::int16_t> points) {
    std::vector<std::int16_t> words(sim::kCurveWords, -32768);
    words[0] = id;
    words[1] = static_cast<std::int16_t>(eighty ? 0x0400 : 0);
    for (std::size_t i = 0; i < points.size() && 9 + i < words.size(); ++i) words[9 + i] = points[i];
    return words;
  }

  ManualClock clock;
  int yields = 0;
  std::function<bool()> pressStop;
};

inline Packet at(std::int16_t code, std::initializer_list<std::int16_t> data = {}) { return cmd(code, data); }

}  // namespace orvalis::testing
