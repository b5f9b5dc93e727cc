// Plain-text clipboard over QClipboard.
#include "clipboard/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvalis::clipboard {

bool setText(const std::string& text, std::string& error) {
  // The cast gives null both when no application object exists and when it is a plain
  // QCoreApplication, so a console process returns here and never reaches
  // QGuiApplication::clipboard().
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    error = "No clipboard is available: the application has not started";
    return false;
  }
  QClipboard* board = QGuiApplication::clipboard();
  if (!board) {
    error = "No clipboard is available";
    return false;
  }
  board->setText(QString::fromStdString(text), QClipboard::Clipboard);
  return true;
}

// An empty result covers no GUI application, no clipboard and no text on it; unlike setText, it
// reports no reason.
std::string text() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::string();
  QClipboard* board = QGuiApplication::clipboard();
  return board ? board->text(QClipboard::Clipboard).toStdString() : std::string();
}

}  // namespace orvalis::clipboard
