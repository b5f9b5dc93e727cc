// A window that holds a client's test says whose it is in the name a screen
// reader hears when the window comes to the front: its title, then the
// client ("Orvalis - Audiometric Test, Ann Lee"). The title the screen
// shows is left as its window gives it; a title changed later (a test kind
// shown in the caption) keeps the client after it.
#pragma once

#include <QString>

class QWidget;

namespace orvalis::ui {

// `client` as the window shows it (first and last name); empty for a
// window holding no client's test, which then reads its title alone.
void nameWindowsClient(QWidget* window, const QString& client);

// The client a window says it holds a test of; empty for none.
QString windowsClient(const QWidget* window);

}  // namespace orvalis::ui
