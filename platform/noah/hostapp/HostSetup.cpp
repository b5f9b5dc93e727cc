/*
 * Fills the host with its first data: the profile and store, a client, and a session with a
 * ready-made audiogram. setUpHost writes to disk, while addHostClient and addAudiogramSession
 * change only the platform in memory, so their caller has to save the store. The audiogram is
 * built as a module record, turned into action data and attached to a new session.
 */
#include "HostSetup.h"

#include <ctime>

#include "mapping/ActionData.h"
#include "mapping/ResetTemplates.h"
#include "noah/host/HostStore.h"

namespace orvalis::noah {

namespace {

// The C library counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2 and
// leaves as 2024 and 3.
NoahDate nowDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// One ear's air conduction thresholds at 500 Hz to 4 kHz, in tenths of a dB.
void airThresholds(noahmodule::TToneTHRAudiogram& audiogram, noahmodule::EnTSignalOutput ear, int shift) {
  audiogram.measCond.SignalOuput1 = ear;
  // The two arrays go together by index. A shift of 50 raises each level by 5 dB: 300 at 500 Hz
  // becomes 350, and 650 at 4000 Hz becomes 700.
  const std::int16_t frequencies[] = {500, 1000, 2000, 4000};
  const std::int16_t levels[] = {300, 400, 550, 650};
  for (int i = 0; i < 4; ++i)
    audiogram.Curve[static_cast<std::size_t>(i)] =
        noahmodule::TTonePoint{frequencies[i], static_cast<std::int16_t>(levels[i] + shift), 0, noahmodule::kNoValue,
                               noahmodule::ps_AlwaysResponse};
}

}  // namespace

void setUpHost(const std::filesystem::path& home) {
  installNoah(home);
  std::error_code ec;
  // A store that is already there is kept, so running the setup again loses no clients.
  if (!std::filesystem::exists(storeFile(home), ec)) saveStore(MemoryPlatform{}, storeFile(home));
}

std::string notInstalledText(const std::filesystem::path& home) {
  return "NOAH is not installed in " + home.string() + " (no " + profileFile(home).filename().string() +
         ").\n\nClick \"Set Up NOAH\" to create it there, or run:\n    noah-host --setup\n"
         "Then add a client with a session holding an audiogram:\n"
         "    noah-host --add-client FIRST LAST NUMBER --add-session 1\n"
         "Set NOAH_HOST_HOME to keep the host's files in another folder.";
}

std::shared_ptr<MemoryClient> addHostClient(MemoryPlatform& platform, const std::string& firstName,
                                            const std::string& lastName, const std::string& number) {
  ClientData data;
  data.firstName = firstName;
  data.lastName = lastName;
  data.number = number;
  NoahDate today = nowDate();
  // The registration is a day, not a moment, so the time is set to midnight.
  today.hour = today.minute = today.second = 0;
  data.registrationDate = today;
  auto client = platform.addClient(data);
  // Only fills an empty place: adding a client never takes the current one away from the user.
  if (!platform.currentClient) platform.currentClient = client;
  return client;
}

std::shared_ptr<MemorySession> addAudiogramSession(MemoryPlatform& platform,
                                                   const std::shared_ptr<MemoryClient>& client) {
  const NoahDate now = nowDate();
  auto sessions = client->memorySessions();
  // Numbers follow the count: a client with two sessions gets number 3.
  auto session = sessions->addSession(sessions->count() + 1, now);
  noahmodule::createInitConditions();
  auto record = std::make_unique<noahmodule::TAudioSession200>();
  noahmodule::clearAudioSession(*record);
  airThresholds(record->ToneTHRAudiogram[0], noahmodule::so_ACR, 0);
  // The same curve 5 dB higher, so the two ears can be told apart when shown.
  airThresholds(record->ToneTHRAudiogram[1], noahmodule::so_ACL, 50);
  auto action = std::make_shared<MemoryAction>();
  action->dataType()->setCode(noahmodule::kAudiogramCode);
  action->dataType()->setFormat(noahmodule::kAudiogramFormat);
  action->setData(noahmodule::recordToActionData(*record));
  action->setDescription("Audiogram");
  action->setCreateDate(now);
  action->setTestDate(now);
  // The action is complete before the session receives it; the code and format set above tell a
  // reader how to take the data apart.
  session->actionList.push_back(action);
  // For another client the current session stays as it is, since saveStore records a current
  // session only when it belongs to the current client.
  if (platform.currentClient == client) platform.currentSession = session;
  return session;
}

}  // namespace orvalis::noah
