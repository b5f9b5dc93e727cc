// noah-host: the stand-in NOAH 3 host. Keeps its clients, sessions and
// actions in its home folder ($NOAH_HOST_HOME, else ~/.local/share/noah-host)
// and opens installed modules.
//
//   noah-host [--client N] [--session N] [--open MAKER MODULE] [--close-after-open]
//
// --client and --session choose the current client and session (from 1);
// --open opens the installed module at once; --close-after-open closes it
// again as soon as it has started and ends the program (for scripted use).
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "HostWindow.h"
#include "noah/host/HostStore.h"

int main(int argc, char** argv) {
  using namespace orvalis::noah;
  QApplication app(argc, argv);
  if (!noahInstalled()) {
    std::fprintf(stderr, "NOAH is not installed in %s (no %s).\n", hostHome().c_str(), profileFile().filename().c_str());
    return 2;
  }
  std::shared_ptr<MemoryPlatform> platform;
  try {
    platform = loadStore();
  } catch (const NoahError& e) {
    std::fprintf(stderr, "%s\n", e.description().c_str());
    return 1;
  }
  int client = 0, session = 0, maker = -1, module = -1;
  bool closeAfterOpen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--client" && i + 1 < argc) client = std::atoi(argv[++i]);
    else if (arg == "--session" && i + 1 < argc) session = std::atoi(argv[++i]);
    else if (arg == "--open" && i + 2 < argc) {
      maker = std::atoi(argv[++i]);
      module = std::atoi(argv[++i]);
    } else if (arg == "--close-after-open") closeAfterOpen = true;
    else {
      std::fprintf(stderr, "noah-host: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (client > 0 && client <= static_cast<int>(platform->clients.size())) {
    platform->currentClient = platform->clients[static_cast<std::size_t>(client - 1)];
    const auto& sessions = platform->currentClient->memorySessions()->list();
    if (session > 0 && session <= static_cast<int>(sessions.size()))
      platform->currentSession = sessions[static_cast<std::size_t>(session - 1)];
  }

  HostWindow window(platform);
  if (maker >= 0) {
    if (!window.openModule(static_cast<std::int16_t>(maker), static_cast<std::int16_t>(module))) return 1;
    if (closeAfterOpen) {
      window.closeModule();
      return 0;
    }
  }
  window.show();
  return app.exec();
}
