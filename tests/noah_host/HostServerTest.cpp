// The stand-in host's installation server and store file.
#include <gtest/gtest.h>

#include "noah/host/HostStore.h"
#include "noah/host/ModuleInstallationServer.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

using namespace noah;

// The tests take the installation server through its life in a temporary home, and a platform
// through the store file and back. The server needs installNoah before it can be made and
// initialize() before it gives its categories; after that a module, known by its manufacturer and
// local numbers, can be installed once and removed once. The store test fills every part with
// values that a careless writer or reader would lose.
TEST(HostServer, WithoutTheProfileTheServerCannotBeMade) {
  TempProgramFolder folder;
  try {
    createModuleInstallationServer(folder / "home");
    // Reached only when nothing was thrown, which must count as a failure too.
    FAIL();
  } catch (const NoahError& e) {
    EXPECT_EQ(e.number(), 429);
  }
}

TEST(HostServer, InstallsOnceAndUninstalls) {
  TempProgramFolder folder;
  const auto home = folder / "home";
  installNoah(home);
  auto server = createModuleInstallationServer(home);
  EXPECT_THROW(server->moduleCategories(), NoahError);
  server->initialize();
  const ModuleCategories categories = server->moduleCategories();
  // Fatal, because item(2) is used below and has to exist.
  ASSERT_GE(categories.count(), 3);
  ModuleRegistration m;
  m.name = "Module";
  m.clsid = "{X}";
  m.manufacturerId = 95;
  m.localId = 34;
  m.show = true;
  m.category = categories.item(2);
  m.canMake = {{1, 100}};
  m.canShow = {{1, 100}};
  server->installModule("Maker", m);
  try {
    server->installModule("Maker", m);
    FAIL();
  } catch (const NoahError& e) {
    EXPECT_EQ(e.number(), kModuleAlreadyInstalled);
  }
  const auto installed = installedModule(95, 34, home);
  ASSERT_TRUE(installed);
  EXPECT_EQ(installed->manufacturer, "Maker");
  EXPECT_EQ(installed->category.name, categories.item(2).name);
  EXPECT_EQ(installed->canShow, (std::vector<DataTypeSpec>{{1, 100}}));
  EXPECT_TRUE(installed->show);
  server->uninstallModule(95, 34);
  EXPECT_FALSE(installedModule(95, 34, home));
  // The first removal took the entry away, so the same pair of numbers is now unknown and is
  // refused.
  EXPECT_THROW(server->uninstallModule(95, 34), NoahError);
}

TEST(HostServer, TheStoreKeepsClientsSessionsActionsAndWhatIsCurrent) {
  TempProgramFolder folder;
  MemoryPlatform platform;
  ClientData data;
  data.firstName = "Ann";
  data.lastName = "Lee";
  data.birthDate = NoahDate{1950, 4, 12, 0, 0, 0};
  // An empty client goes first so that Ann is at index 1; a loader that simply made the first
  // client current would be caught.
  platform.addClient(ClientData{});
  auto ann = platform.addClient(data);
  ann->memorySessions()->addSession(3, NoahDate{2004, 3, 15, 14, 30, 0});
  auto second = ann->memorySessions()->addSession(9, NoahDate{2005, 1, 1, 0, 0, 0});
  auto action = std::make_shared<MemoryAction>();
  action->dataType()->setCode(1);
  action->dataType()->setFormat(100);
  // A zero byte and 0xFF do not survive being handled as plain text, so they show that the data is
  // encoded.
  action->setData({0x00, 0xFF, 0x7A});
  action->format200Payload = std::vector<std::uint8_t>{1, 2};
  // The angle brackets, ampersand and quotes have meaning in XML and must be escaped on saving and
  // restored on loading.
  action->setDescription("Old <one> & \"quoted\"");
  action->setTag(42);
  second->actionList.push_back(action);
  platform.currentClient = ann;
  platform.currentSession = second;
  saveStore(platform, folder / "store.xml");

  auto loaded = loadStore(folder / "store.xml");
  ASSERT_EQ(loaded->clients.size(), 2u);
  // This compares pointers: the current client must be the very object in the list, not an equal
  // copy.
  EXPECT_EQ(loaded->currentClient, loaded->clients[1]);
  EXPECT_EQ(loaded->currentSession->number(), 9);
  EXPECT_EQ(loaded->clients[1]->data.birthDate, (NoahDate{1950, 4, 12, 0, 0, 0}));
  const auto& a = loaded->currentSession->actionList.at(0);
  EXPECT_EQ(a->data(), (std::vector<std::uint8_t>{0x00, 0xFF, 0x7A}));
  EXPECT_EQ(*a->format200Payload, (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(a->description(), "Old <one> & \"quoted\"");
  EXPECT_EQ(a->format(), 100);
  EXPECT_EQ(a->tag(), 42);
  // A store file that does not exist gives an empty platform, not an error.
  EXPECT_TRUE(loadStore(folder / "none.xml")->clients.empty());
}

}  // namespace
}  // namespace orvalis::testing
