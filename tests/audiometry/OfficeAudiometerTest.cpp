// Which audiometer is the office's: the model heard last with its one row of
// the office's instruments, or the office's only audiometer; on a real
// office database and settings file.
#include <gtest/gtest.h>

#include "AudiometryFixture.h"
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

}  // namespace
}  // namespace orvalis::audiometry
