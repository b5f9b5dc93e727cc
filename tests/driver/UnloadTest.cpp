// Unloading the driver library closes its ports and joins their threads; the
// library really leaves the process.
#include "driver/Tovrex32.h"
#include "sim/InstrumentSimulator.h"
#include "support/PortLinks.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace orvalis::testing {
namespace {

using tovrex::RegisterBlock;

int threadCount() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') ++n;
    ::closedir(d);
  }
  return n;
}

TEST(DriverUnload, DlcloseClosesPortsJoinsThreadsAndUnloads) {
  sim::SimulatorConfig config;
  config.portLink = testing::nextPortLink();
  sim::InstrumentSimulator simulator(config);
  ASSERT_TRUE(simulator.start());
  ::setenv("TOVREX_COM1", simulator.devicePath().c_str(), 1);
  // COM2 names a device that is nowhere, whatever serial ports this machine has.
  const std::string nowhere = nextPortLink();
  ::setenv("TOVREX_COM2", nowhere.c_str(), 1);
  const std::string path = TOVREX32_LIBRARY_PATH;
  const int threadsBefore = threadCount();

  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  auto call = reinterpret_cast<tovrex::CallTovrexFunction>(::dlsym(library, "CallTovrex"));
  ASSERT_NE(call, nullptr);
  ASSERT_NE(::dlsym(library, "CallTovrex_C"), nullptr);
  EXPECT_EQ(::dlsym(library, "_ZN7orvalis6tovrex6detail9TTovrexIO5CloseEv"), nullptr);  // internals hidden

  for (int port : {0, 1}) {
    RegisterBlock open;
    open.ax = tovrex::drvOpenClose;
    open.cx = tovrex::openRequest;
    open.dx = port;
    call(&open);
    EXPECT_EQ(open.al(), port == 0 ? 1 : 0);
  }
  RegisterBlock on;
  on.ax = tovrex::drvPacketMode;
  on.cx = 0xFFFF;
  call(&on);
  EXPECT_EQ(threadCount(), threadsBefore + 2);

  EXPECT_EQ(::dlclose(library), 0);
  EXPECT_EQ(::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(threadCount(), threadsBefore);
  EXPECT_TRUE(simulator.setPortBusy(true));  // the device was let go
  ::unsetenv("TOVREX_COM1");
  ::unsetenv("TOVREX_COM2");
}

}  // namespace
}  // namespace orvalis::testing
