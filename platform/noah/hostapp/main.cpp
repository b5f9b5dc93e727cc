// noah-host: the stand-in NOAH 3 host. Keeps its clients, sessions and
// actions in its home folder ($NOAH_HOST_HOME, else ~/.local/share/noah-host)
// and opens installed modules.
//
//   noah-host --setup
//   noah-host --add-client FIRST LAST [NUMBER] --add-session CLIENT
//   noah-host [--client N] [--session N] [--open MAKER MODULE] [--close-after-open]
//
// --setup makes the profile that says NOAH is installed and an empty store;
// --add-client adds a client; --add-session adds to client CLIENT (from 1) a
// session holding an audiogram. These change the store and end the program.
// --client and --session choose the current client and session (from 1);
// --open opens the installed module at once; --close-after-open closes it
// again as soon as it has started and ends the program (for scripted use).
// Without a profile the host says so in a window that can set it up.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "HostSetup.h"
#include "HostWindow.h"
#include "noah/host/HostStore.h"

namespace {

using namespace orvalis::noah;

struct NewClient {
  std::string first, last, number;
};

struct Arguments {
  bool setUp = false;
  std::vector<NewClient> newClients;
  std::vector<int> newSessions;
  int client = 0, session = 0, maker = -1, module = -1;
  bool closeAfterOpen = false;
  bool changesStore() const { return setUp || !newClients.empty() || !newSessions.empty(); }
};

std::optional<Arguments> parse(int argc, char** argv) {
  Arguments a;
  auto value = [&](int& i) -> std::optional<std::string> {
    if (i + 1 >= argc) return std::nullopt;
    return std::string(argv[++i]);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--setup") {
      a.setUp = true;
    } else if (arg == "--add-client" && i + 2 < argc) {
      NewClient c{argv[i + 1], argv[i + 2], {}};
      i += 2;
      if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) c.number = argv[++i];
      a.newClients.push_back(c);
    } else if (arg == "--add-session") {
      const auto v = value(i);
      if (!v) return std::nullopt;
      a.newSessions.push_back(std::atoi(v->c_str()));
    } else if (arg == "--client") {
      const auto v = value(i);
      if (!v) return std::nullopt;
      a.client = std::atoi(v->c_str());
    } else if (arg == "--session") {
      const auto v = value(i);
      if (!v) return std::nullopt;
      a.session = std::atoi(v->c_str());
    } else if (arg == "--open" && i + 2 < argc) {
      a.maker = std::atoi(argv[++i]);
      a.module = std::atoi(argv[++i]);
    } else if (arg == "--close-after-open") {
      a.closeAfterOpen = true;
    } else {
      std::fprintf(stderr, "noah-host: unknown or incomplete argument %s\n", arg.c_str());
      return std::nullopt;
    }
  }
  return a;
}

// The store changes the command line asks for; 0 when all were made.
int changeStore(const Arguments& a) {
  try {
    if (a.setUp) {
      setUpHost();
      std::printf("NOAH is set up in %s\n", hostHome().c_str());
    }
    if (!noahInstalled()) {
      std::fprintf(stderr, "%s\n", notInstalledText().c_str());
      return 2;
    }
    auto platform = loadStore();
    for (const auto& c : a.newClients) {
      if (c.first.empty() || c.last.empty()) {
        std::fprintf(stderr, "noah-host: a client needs a first and a last name.\n");
        return 2;
      }
      addHostClient(*platform, c.first, c.last, c.number);
      std::printf("Client %zu: %s %s\n", platform->clients.size(), c.first.c_str(), c.last.c_str());
    }
    for (int n : a.newSessions) {
      if (n < 1 || n > static_cast<int>(platform->clients.size())) {
        std::fprintf(stderr, "noah-host: there is no client %d.\n", n);
        return 2;
      }
      auto client = platform->clients[static_cast<std::size_t>(n - 1)];
      auto session = addAudiogramSession(*platform, client);
      std::printf("Session %d of client %d, with an audiogram\n", session->number(), n);
    }
    saveStore(*platform);
    return 0;
  } catch (const NoahError& e) {
    std::fprintf(stderr, "noah-host: %s\n", e.description().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "noah-host: %s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = parse(argc, argv);
  if (!arguments) return 2;
  const Arguments& a = *arguments;
  if (a.changesStore()) return changeStore(a);

  QApplication app(argc, argv);
  std::unique_ptr<NoahSetupWindow> setUpWindow;
  if (!noahInstalled()) {
    std::fprintf(stderr, "%s\n", notInstalledText().c_str());
    if (a.maker >= 0) return 2;  // scripted use: nobody to answer the window
    setUpWindow = std::make_unique<NoahSetupWindow>(hostHome());
    bool done = false;
    QObject::connect(setUpWindow.get(), &NoahSetupWindow::setUpDone, [&] {
      done = true;
      setUpWindow->hide();
      app.quit();
    });
    setUpWindow->show();
    app.exec();
    if (!done) return 2;
  }
  std::shared_ptr<MemoryPlatform> platform;
  try {
    platform = loadStore();
  } catch (const NoahError& e) {
    std::fprintf(stderr, "%s\n", e.description().c_str());
    return 1;
  }
  if (a.client > 0 && a.client <= static_cast<int>(platform->clients.size())) {
    platform->currentClient = platform->clients[static_cast<std::size_t>(a.client - 1)];
    platform->currentSession = nullptr;
    const auto& sessions = platform->currentClient->memorySessions()->list();
    if (a.session > 0 && a.session <= static_cast<int>(sessions.size()))
      platform->currentSession = sessions[static_cast<std::size_t>(a.session - 1)];
  }

  HostWindow window(platform);
  if (a.maker >= 0) {
    if (!window.openModule(static_cast<std::int16_t>(a.maker), static_cast<std::int16_t>(a.module))) return 1;
    if (a.closeAfterOpen) {
      window.closeModule();
      return 0;
    }
  }
  window.show();
  return app.exec();
}
