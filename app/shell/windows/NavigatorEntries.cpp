// How a NOAH start opens the test menu and the audiogram window.
#include "shell/windows/NavigatorEntries.h"

#include "shell/ui/WindowRegistry.h"

namespace orvalis::ui {

namespace {

// Loads a registered window, hands it the client through its entry interface and only then shows
// it, so it comes up already set. Without a factory, or when the window lacks the interface,
// loadEntry gives null and nothing is shown.
template <class W>
W* loadEntry(const char* name) {
  if (windows().hasFactory(name)) return dynamic_cast<W*>(windows().load(name));
  return nullptr;
}

}  // namespace

QWidget* openTestMenuOnHandedOverClient(std::int32_t clientCode) {
  TestMenuEntry* entry = loadEntry<TestMenuEntry>(kTestMenuWindow);
  if (!entry) return nullptr;
  entry->openOnHandedOverClient(clientCode);
  return windows().show(kTestMenuWindow);
}

QWidget* openAudiogramOnHandedOverTest(std::int32_t clientCode) {
  AudiogramEntry* entry = loadEntry<AudiogramEntry>(kAudiogramWindow);
  if (!entry) return nullptr;
  entry->openOnHandedOverTest(clientCode);
  return windows().show(kAudiogramWindow);
}

}  // namespace orvalis::ui
