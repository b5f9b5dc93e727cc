// The in-memory NOAH platform behaves as the module relies on: collections
// from 1, filters that count, live data types, conversion of format 100.
#include <gtest/gtest.h>

#include "noah/MemoryNoah.h"

namespace orvalis::testing {
namespace {

using namespace noah;

// The code and format are set through the action's own data type object, which the action reads
// back as its own values.
std::shared_ptr<MemoryAction> actionOf(std::int16_t code, std::int16_t format) {
  auto action = std::make_shared<MemoryAction>();
  action->dataType()->setCode(code);
  action->dataType()->setFormat(format);
  return action;
}

TEST(MemoryNoah, CollectionsCountFromOneAndFiltersCountOnlyTheirTypes) {
  auto platform = std::make_shared<MemoryPlatform>();
  ClientData ann;
  ann.firstName = "Ann";
  ann.lastName = "Lee";
  auto client = platform->addClient(ann);
  platform->currentClient = client;
  auto session = client->memorySessions()->addSession(7, NoahDate{2004, 3, 15, 14, 30, 0});
  // As code/format pairs these are 2/1, 1/200 and 1/100; the counts below follow from them.
  session->actionList = {actionOf(2, 1), actionOf(1, 200), actionOf(1, 100)};

  MemoryFactory factory(platform);
  auto server = factory.createModuleServer();
  EXPECT_EQ(server->open(0x5F0022).imcConnection, nullptr);
  // 6225954 is 0x5F0022 in decimal: 95 in the upper 16 bits, 34 in the lower (95 * 65536 + 34).
  EXPECT_EQ(platform->openedModuleIdentity, 6225954);
  auto sessions = server->currentClient()->sessions();
  ASSERT_EQ(sessions->count(), 1);
  EXPECT_EQ(sessions->item(1)->number(), 7);
  // With one session only position 1 is valid; both neighbours throw.
  EXPECT_THROW(sessions->item(0), NoahError);
  EXPECT_THROW(sessions->item(2), NoahError);

  auto audiogram200 = factory.createDataType();
  audiogram200->setCode(1);
  audiogram200->setFormat(200);
  // The filter is set on the sessions, yet it governs the count of the actions inside each
  // session.
  sessions->filter()->dataTypeList()->add(audiogram200);
  auto actions = sessions->item(1)->actions();
  EXPECT_EQ(actions->count(), 1);
  // Position 1 is still the 2/1 action, which the filter does not count, so a filtered count says
  // nothing about which positions match.
  EXPECT_EQ(actions->item(1)->dataType()->code(), 2);  // items stay unfiltered
  audiogram200->setFormat(100);                         // the filter reads its types live
  EXPECT_EQ(actions->count(), 1);
  // Without types in the filter all three actions count again.
  sessions->filter()->clear();
  EXPECT_EQ(actions->count(), 3);

  // An action's data type is its own: setting it changes the action.
  auto fresh = factory.createAction();
  fresh->dataType()->setCode(1);
  fresh->dataType()->setFormat(200);
  actions->add(fresh);
  // The added action lands at the end of the session's own list, not in a copy.
  EXPECT_EQ(session->actionList.back()->format(), 200);
  EXPECT_EQ(actions->count(), 4);
}

TEST(MemoryNoah, OnlyAFormat100ActionWithItsPayloadConverts) {
  auto old = actionOf(1, 100);
  old->setDescription("old audiogram");
  old->setCreateDate(NoahDate{2001, 2, 3, 4, 5, 6});
  // This must come before the payload is set: without one, even format 100 to 200 throws.
  EXPECT_THROW(old->convert(200), NoahError);
  old->format200Payload = std::vector<std::uint8_t>(36128, 7);
  auto converted = std::dynamic_pointer_cast<MemoryAction>(old->convert(200));
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->format(), 200);
  EXPECT_EQ(converted->code(), 1);
  EXPECT_EQ(converted->data().size(), 36128u);
  EXPECT_EQ(converted->description(), "old audiogram");
  EXPECT_EQ(converted->createDate(), old->createDate());
  // Conversion yields a new action and leaves the source at format 100.
  EXPECT_EQ(old->format(), 100);
  EXPECT_THROW(converted->convert(200), NoahError);
  try {
    // The payload is present here, so it is the target format 300 that is refused.
    old->convert(300);
    // Reached only if nothing was thrown.
    FAIL();
  } catch (const NoahError& e) {
    EXPECT_LT(e.number(), 0);
    EXPECT_FALSE(e.description().empty());
  }
}

}  // namespace
}  // namespace orvalis::testing
