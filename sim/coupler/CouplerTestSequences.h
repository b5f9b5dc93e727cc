// The analyzer side of the standard coupler tests: entering a test's sequence
// state only when the model has that test installed, sub-states that move on
// by themselves or stall where a script says, and the test data block of the
// last test, loaded from a fixture file of words, one block per test kind.
//
// Installs over the Yarvix command set (installYarvixCommandSet first): it
// takes over cmdSetState and cmdReadState, keeping their menu behaviour, and
// answers cmdReadTestData and cmdOption41.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "link/InstrumentModels.h"
#include "sim/InstrumentSimulator.h"

namespace orvalis::sim {

void installCouplerTestSequences(InstrumentSimulator& simulator);

// The block cmdReadTestData answers with (words from word 0 on).
void setTestData(InstrumentSimulator& simulator, const std::vector<std::int16_t>& words);
// Reads a fixture file: decimal words separated by blanks or line ends;
// lines starting with '#' are comments. False when the file cannot be read.
bool loadTestDataFixture(InstrumentSimulator& simulator, const std::filesystem::path& path);
std::vector<std::int16_t> readTestDataFixture(const std::filesystem::path& path);

// The block of the test the analyzer stands in (its sequence state's block,
// else the block set for every test), as cmdReadTestData would answer it
// without a result asked for; null without one.
const std::vector<std::uint16_t>* currentTestDataBlock(const SimState& state);

// The block answered while the analyzer stands in a test's sequence state
// (2 ANSI S3.22-1987, 15 ACIC, ...); it takes precedence over setTestData's.
void setTestDataOfState(InstrumentSimulator& simulator, std::int16_t state, const std::vector<std::int16_t>& words);

// The fixture blocks shipped with the simulator, one file per test kind; a
// file for one model (a KL86 sends a JIS test's curves in reverse block
// order) takes the place of the general file of its state on that model.
struct FixtureBlockFile {
  std::int16_t state;
  const char* name;
  InstrumentModelCode onlyFor = modelNone;  // modelNone: every model
};
const std::vector<FixtureBlockFile>& fixtureBlockFiles();
// Loads every shipped block found in `folder` for its test's state, as the
// analyzer of `model` sends it; the number of test kinds loaded. An analyzer
// that has measured nothing (`measured` false) answers each test with its
// block unmeasured (see unmeasuredTestBlock).
int installFixtureBlocks(InstrumentSimulator& simulator, const std::filesystem::path& folder,
                         InstrumentModelCode model = modelNone, bool measured = true);

// The block of a test the analyzer has not measured: the finished block's
// test id (word 2), set-up words and curve headers, and the no-value word
// -32768 in every word that holds a measurement.
std::vector<std::int16_t> unmeasuredTestBlock(const std::vector<std::int16_t>& finished);

// While the analyzer stands at (state, fromSub), every `afterReads`-th state
// read finds it moved on to `toSub`, as the analyzer does when it finishes a
// stage by itself.
void setSubStateAdvance(InstrumentSimulator& simulator, std::int16_t state, std::int16_t fromSub, std::int16_t toSub,
                        int afterReads = 1);
// The analyzer stalls in `state` at `subState`: requests to go further in
// that state are ignored.
void stallSequenceAt(InstrumentSimulator& simulator, std::int16_t state, std::int16_t subState);

// The analyzer's panel taken by hand (`locked`): it goes to its main state
// and enters no test's sequence until unlocked, as an analyzer that does not
// run the test asked for; requests to enter one are answered and ignored.
void lockTestSequences(InstrumentSimulator& simulator, bool locked);

// Entering `state` from another state sets the state value `key` to
// `value`, as a measurement of that screen starts afresh.
void setOnEnteringState(InstrumentSimulator& simulator, std::int16_t state, const std::string& key,
                        std::int64_t value);

// Whether the simulated model has the test of a sequence state installed, by
// its identification test bits (states without a test are always open).
bool sequenceStateInstalled(const ModelProfile& profile, std::int16_t state);

}  // namespace orvalis::sim
