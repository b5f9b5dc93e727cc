// A format-200 audiogram record as NOAH hands it over: action data of any
// content (shorter data padded with zeros to the record's size, as only the
// record's bytes are read), stored as an office audiometric test, read back
// and turned into action data again. Whatever a field holds, the store keeps
// the office consistent and the round trip ends in a record or an error.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jet/Connection.h"
#include "jet/DbError.h"
#include "mapping/ActionData.h"
#include "mapping/AudiogramReader.h"
#include "mapping/AudiogramStore.h"
#include "mapping/MappingErrors.h"
#include "mapping/ResetTemplates.h"
#include "shell/ShellState.h"

ORVALIS_FUZZ_TARGET(audiogram_200) {
  using namespace orvalis;
  using namespace orvalis::noahmodule;
  fuzz::ScratchOffice& scratch = fuzz::scratchOffice();
  static const std::int64_t client = [&] {
    createInitConditions();
    return scratch.office().insert("Client", {{"CliName", std::string("Fuzz")}, {"CliLastName", std::string("Record")}});
  }();

  std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  if (data.size() < kActionDataBytes) data.resize(kActionDataBytes, 0);
  auto record = std::make_unique<TAudioSession200>();
  try {
    actionDataToRecord(data, *record);
  } catch (const MappingError&) {
    return;
  }

  const LocalDateTime when{2026, 12, 14, 10, 59, 4, 0};
  if (SaveAudiogramToOrvalis(*record, static_cast<std::int32_t>(client), TestWhen::at(when),
                             OfficeVariant::mainProgram())) {
    const auto testCode =
        scratch.office().scalar("SELECT MAX(TstCode) FROM Test WHERE CliCode = ?", {client}).asInteger(0);
    auto back = std::make_unique<TAudioSession200>();
    std::string comment;
    std::optional<LocalDateTime> date;
    if (ReadAudiogramFromOrvalis(shellState().currentDatabasePath, static_cast<std::int32_t>(testCode), *back,
                                 comment, date)) {
      try {
        (void)recordToActionData(*back);
      } catch (const MappingError&) {
      }
    }
  }
  scratch.forgetBoxes();
}
