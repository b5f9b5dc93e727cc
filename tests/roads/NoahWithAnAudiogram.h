// NOAH as a road finds it: one client, current, whose session 1 holds one
// audiogram action, in the in-memory platform the module's window is shown
// on in the road's own process.
#pragma once

#include <memory>

#include "mapping/ActionData.h"
#include "mapping/AudioSession200.h"
#include "noah/MemoryNoah.h"

namespace orvalis::roads {

// NOAH, with the client `data` current, and its session 1 holding one
// audiogram made at `made`: `record`.
inline std::shared_ptr<noah::MemoryPlatform> noahWithAnAudiogram(const noah::ClientData& data,
                                                                 const noah::NoahDate& made,
                                                                 const noahmodule::TAudioSession200& record) {
  auto platform = std::make_shared<noah::MemoryPlatform>();
  auto client = platform->addClient(data);
  auto session = client->memorySessions()->addSession(1, made);
  auto audiogram = std::make_shared<noah::MemoryAction>();
  audiogram->dataType()->setCode(1);
  audiogram->dataType()->setFormat(200);
  audiogram->setData(noahmodule::recordToActionData(record));
  audiogram->setDescription("Audiogram");
  audiogram->setCreateDate(made);
  session->actionList.push_back(audiogram);
  platform->currentClient = client;
  platform->currentSession = session;
  return platform;
}

}  // namespace orvalis::roads
