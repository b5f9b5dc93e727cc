// Which audiometer is the office's: the model heard last with its one row of
// the office's instruments, or the office's only audiometer; on a real
// office database and settings file.
#include <gtest/gtest.h>

#include "AudiometryFixture.h"
#include "audiometry/AudiogramTyping.h"
#include "audiometry/OfficeAudiometer.h"
#include "audiometry/TransducerLimits.h"
#include "link/InstrumentModels.h"
#include "link/LinkSettings.h"
#include "shell/IniSettings.h"

namespace orvalis::audiometry {
namespace {

class OfficeAudiometerTest : public AudiometryFixture {
 protected:
  void SetUp() override {
    AudiometryFixture::SetUp();
    shellState().settingsFilePath = (home / "Orvalis32.ini").string();
  }
};

TEST_F(OfficeAudiometerTest, TheModelHeardLastOrTheOnlyOneListed) {
  struct Listed {
    const char* model;
    const char* type;
    int deleted;
  };
  struct Case {
    const char* name;
    std::int16_t heard;  // 0: none set up or listened to
    std::vector<Listed> listed;
    std::int16_t model;
    int instrument;  // position in `listed`; -1 for none
  } cases[] = {
      {"nothing heard, one AU49 listed", 0, {{"AU49", "Audiometer", 0}}, modelAU49, 0},
      {"nothing heard, an audiometer that analyzes too", 0, {{"au-49", "Audiometer & Analyzer", 0}}, modelAU49, 0},
      {"nothing heard, two listed", 0, {{"AU47", "Audiometer", 0}, {"AU49", "Audiometer", 0}}, 0, -1},
      {"nothing heard, the AU49 deleted", 0, {{"AU47", "Analyzer", 0}, {"AU49", "Audiometer", 1}}, 0, -1},
      {"the AU49 heard among two", modelAU49, {{"AU47", "Audiometer", 0}, {"AU49", "Audiometer", 0}}, modelAU49, 1},
      {"the AU49 heard, two of them listed", modelAU49, {{"AU49", "Audiometer", 0}, {"AU49", "Audiometer", 0}},
       modelAU49, -1},
      {"the AU47 heard, only an AU49 listed", modelAU47, {{"AU49", "Audiometer", 0}}, modelAU47, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db->execute("DELETE FROM Instrument");
    WriteIniValue(shellState().settingsFilePath, "Audiometric", "Audiometer Model", IniValue(std::string()));
    rememberOfficeAudiometer(c.heard);
    std::vector<std::int64_t> codes;
    for (const Listed& l : c.listed)
      codes.push_back(db->insert("Instrument", {{"InsModel", l.model}, {"InsType", l.type}, {"InsDel", l.deleted}}));
    const OfficeAudiometer office = officeAudiometer(db.get());
    EXPECT_EQ(office.model, c.model);
    EXPECT_EQ(office.instrument, c.instrument < 0 ? std::nullopt
                                                  : std::optional<std::int64_t>(codes[static_cast<std::size_t>(c.instrument)]));
    // Where the test names none, these are the limits it is held to.
    audiometryState().testAudiometerModel = 0;
    EXPECT_EQ(limitsModel(), c.model ? c.model : modelAU47);
  }
}

// A measurement is bound by the audiometer that took it: the one the test
// names where the office knows its model's limits, the office's own for a
// test of this office that names none, and the audiogram's scale alone for
// a test measured on an audiometer whose limits the office does not know or
// elsewhere on one it does not name. The words of a refusal say which, and
// name Info > Audiometer as a way out only where it lists another to choose.
TEST_F(OfficeAudiometerTest, EachTestIsBoundByTheAudiometerThatTookIt) {
  const std::string addIt =
      "audiometer to choose; add the test's audiometer to the Test Instruments of the Office Manager to choose it "
      "there";
  struct Case {
    const char* name;
    std::vector<const char*> listed;  // the office's audiometers
    std::int16_t heard;
    int instrument;  // the listed one the test names; -1 for none
    db::TestProvenance provenance;
    LimitsSource source;
    std::optional<double> limit;  // air at 8000 Hz
    std::string words;
  } cases[] = {
      {"an office test naming none; the office's AU47 the only one listed", {"AU47"}, 0, -1, {},
       LimitsSource::OfficeAudiometer, 90, "the limit of the office's AU47: Info > Audiometer lists no other " + addIt},
      {"an office test naming none; the AU47 heard, an AU49 listed too", {"AU47", "AU49"}, modelAU47, -1, {},
       LimitsSource::OfficeAudiometer, 90,
       "the limit of the office's AU47: choose the test's audiometer under Info > Audiometer to use its own"},
      {"an office test naming none; none listed, none heard", {}, 0, -1, {}, LimitsSource::NoneKnown, 90,
       "the AU47's limit, no audiometer being named: Info > Audiometer lists no " + addIt},
      {"an office test naming its AU49", {"AU47", "AU49"}, modelAU47, 1, {}, LimitsSource::TestAudiometer, 100,
       "the limit of the test's AU49"},
      {"an office test naming an audiometer of a model without known limits", {"AU47", "MA 53"}, modelAU47, 1, {},
       LimitsSource::AudiogramScale, std::nullopt,
       "the audiogram's scale: the office knows no limits of the test's audiometer 'MA 53'"},
      {"measured elsewhere, naming none", {"AU47"}, modelAU47, -1, {true, ""}, LimitsSource::AudiogramScale,
       std::nullopt, "the audiogram's scale: the test was measured elsewhere, on an audiometer it does not name"},
      {"measured elsewhere on an AU49 the office does not hold", {"AU47"}, modelAU47, -1, {true, "Otherco AU49"},
       LimitsSource::TestAudiometer, 100, "the limit of the test's AU49"},
      {"measured elsewhere on an audiometer of another model", {"AU47"}, modelAU47, -1, {true, "Otherco MA 53"},
       LimitsSource::AudiogramScale, std::nullopt,
       "the audiogram's scale: the office knows no limits of the test's audiometer 'Otherco MA 53'"},
      {"measured elsewhere on the office's own AU47", {"AU47"}, 0, 0, {true, ""}, LimitsSource::TestAudiometer, 90,
       "the limit of the test's AU47"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db->execute("DELETE FROM Instrument");
    WriteIniValue(shellState().settingsFilePath, "Audiometric", "Audiometer Model", IniValue(std::string()));
    rememberOfficeAudiometer(c.heard);
    std::vector<std::int64_t> codes;
    for (const char* model : c.listed)
      codes.push_back(db->insert("Instrument", {{"InsModel", model}, {"InsType", "Audiometer"}, {"InsDel", 0}}));
    nameTestAudiometer(c.instrument < 0 ? std::nullopt
                                        : std::optional<std::int64_t>(codes[static_cast<std::size_t>(c.instrument)]),
                       c.provenance);
    EXPECT_EQ(limitsAudiometer().source, c.source);
    EXPECT_EQ(transducerLimit(Transducer::Air, 11), c.limit);
    EXPECT_EQ(limitsOwnerWords(), c.words);
    // The right ear's air cell at 8000 Hz takes a no-response up to that
    // limit, or up to the foot of the audiogram's scale, and says whose.
    const NumberField field = curveCellField(AudGrid::CrvGrid2, 0, 11);
    EXPECT_EQ(field.noResponseHighest, c.limit.value_or(120));
    EXPECT_EQ(field.noResponseHighestOwner, c.words);
  }
  nameTestAudiometer(std::nullopt);
}

// What Info > Audiometer shows where the test names none of the office's
// audiometers.
TEST(AudiometerNotListed, SaysWhereTheTestWasMeasured) {
  EXPECT_EQ(audiometerNotListedText({}), "");
  EXPECT_EQ(audiometerNotListedText({true, ""}), "Measured elsewhere");
  EXPECT_EQ(audiometerNotListedText({true, "Otherco AU49"}), "Measured elsewhere: Otherco AU49");
  EXPECT_EQ(audiometerModelOfText("Otherco AU49"), modelAU49);
  EXPECT_EQ(audiometerModelOfText("au-47"), modelAU47);
  EXPECT_EQ(audiometerModelOfText("Otherco AU 49"), 0);
  EXPECT_EQ(audiometerModelOfText("AU490"), 0);
}

}  // namespace
}  // namespace orvalis::audiometry
