// Pictures for the tool bar buttons. The windows name their buttons by key
// words ("movefirst", "save", "checkanalyzercommunication"), by captions
// ("Get Test") or by control names ("SSCommand3"); the picture of a button is
// that of the first of these that names a command: the desktop icon theme's
// picture of the command's standard name (document-save, go-first, ...),
// else the program's own picture of that name in the program folder's
// "pictures/toolbar", else a plain badge drawn here, so that no button is
// ever left with its key word for a face. Each command has a standard name of
// its own, so that the pictures tell the commands apart. The button keeps its
// tip.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;

namespace orvalis::ui {

// The standard icon name of a command key ("movefirst" -> "go-first"), or an
// empty text when the key names no command ("SSCommand3").
QString commandIconName(const QString& key);

// The standard icon name of a tool bar key, the common gear for a key that
// names no command.
QString standardIconName(const QString& key);

// The picture for a key, from the theme, the shipped set or drawn.
QIcon toolBarPicture(const QString& key);

// The picture of the first of `keys` that names a command (the last key's
// gear or badge when none does).
QIcon commandPicture(const QStringList& keys);

// Gives every button of every tool bar of `window` that has no picture the
// picture of its command (its key, caption or control name), whether the
// button stands for an action of the bar or was placed on it as a widget. A
// button whose caption is a bare key word ("deletecurves") shows its picture
// alone, with the caption kept as its tip.
void giveToolBarPictures(QWidget* window);

// Whether a caption names a key of the keyboard ("F1" to "F12"): such a
// caption stays beside the picture, as the key is what a person presses.
bool isKeyCaption(const QString& caption);

// Sets a button's picture to that of its command, keeping its caption.
void giveButtonPicture(QAbstractButton* button, const QString& key);

}  // namespace orvalis::ui
