// The window instances of the program, by window name. A window is created
// when it is first used; loading it again returns the same instance; closing
// it (when the window accepts the close) unloads it, and the next load makes
// a fresh one. Loading does not show a window.
//
// Windows come either from a factory registered under their name (how one
// group opens a window of another group without knowing its class) or from
// their class: `windows().load<FrmStartUp>("frmStartUp")`.
#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace orvalis::ui {

class WindowRegistry : public QObject {
  Q_OBJECT

 public:
  using Factory = std::function<QWidget*()>;

  static WindowRegistry& instance();

  void registerFactory(const QString& name, Factory factory);
  void removeFactory(const QString& name);
  bool hasFactory(const QString& name) const;
  // Every name a window can be loaded under from its factory, sorted.
  QStringList factoryNames() const;

  // The loaded window, or a new one from its factory; nullptr when the
  // window is not loaded and has no factory.
  QWidget* load(const QString& name);

  // The loaded window, or a new `W`.
  template <class W>
  W* load(const QString& name) {
    if (QWidget* existing = find(name)) return dynamic_cast<W*>(existing);
    W* window = new W();
    adopt(name, window);
    return window;
  }

  // Loads, shows and brings the window to the front; nullptr as `load`.
  QWidget* show(const QString& name);

  // The same for the loaded window, or a new `W`.
  template <class W>
  W* show(const QString& name) {
    W* window = load<W>(name);
    if (window) bringToFront(window);
    return window;
  }

  // The loaded window, or nullptr; never creates one.
  QWidget* find(const QString& name) const;
  bool isLoaded(const QString& name) const { return find(name) != nullptr; }
  QStringList loadedNames() const;

  // Closes the window as the operator would; true when it is unloaded (it
  // was not loaded, or it accepted the close).
  bool unload(const QString& name);
  // Unloads every window, and those that unloading opens; those that refuse
  // stay loaded.
  void unloadAll();
  // The same for every window but `kept`, stopping at the first that
  // refuses (a person's Cancel): false then, and the rest stay loaded.
  bool unloadAllBut(const QWidget* kept);

  // Takes a window made elsewhere into the registry under `name` (its
  // objectName becomes the name). A window already loaded under the name is
  // left as it is and `window` is not taken: false.
  bool adopt(const QString& name, QWidget* window);

  // `owner` closes `window` itself, settling what was typed there first (a
  // settings window over the window whose record it edits): closing every
  // window leaves `window` to it.
  void setOwner(const QWidget* window, QWidget* owner);
  // Shows a window in front with the keyboard, as a window a person opens
  // is: the window manager is asked to hand it the keyboard (with none,
  // the program takes it itself).
  static void bringToFront(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WindowRegistry();
  void forget(QObject* window);
  bool unloadEvery(const QWidget* kept, bool stopAtRefusal);
  bool ownerStillToClose(const QWidget* window, const QWidget* kept, const QSet<const QWidget*>& asked) const;

  QHash<QString, Factory> factories_;
  QHash<QString, QPointer<QWidget>> windows_;
  QObject* dispatchingClose_ = nullptr;
  QHash<const QObject*, QPointer<QWidget>> owners_;
};

// The one registry of the program.
inline WindowRegistry& windows() { return WindowRegistry::instance(); }

// Sends a window behind the others (the main menu behind the test menu it
// opened). The desktop's window manager keeps the order; the window carries
// the property `kSentToBackProperty` while it is lowered, so that whatever
// follows the order of windows where no manager keeps one (the pictures of
// the offscreen platform) can tell a step back from a step forward.
inline constexpr const char* kSentToBackProperty = "orvalisSentToBack";
void sendWindowToBack(QWidget* window);

}  // namespace orvalis::ui
