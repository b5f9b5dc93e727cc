// Pictures for the tool bar buttons. The windows name their buttons by key
// words ("movefirst", "save", "checkanalyzercommunication"); the picture of a
// key is the desktop icon theme's picture of a standard name (document-save,
// go-first, ...), else the program's own picture of that name in the
// program folder's "pictures/toolbar", else a plain badge drawn here, so that
// no button is ever left with its key word for a face. The button keeps its
// tip.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class QWidget;

namespace orvalis::ui {

// The standard icon name of a tool bar key ("movefirst" -> "go-first").
QString standardIconName(const QString& key);

// Every standard name `standardIconName` gives: the program's own set holds
// one picture for each.
QStringList toolBarIconNames();

// The picture for a key, from the theme, the shipped set or drawn.
QIcon toolBarPicture(const QString& key);

// Gives every button of every tool bar of `window` that has no picture the
// picture of its key (its control name, else its caption).
void giveToolBarPictures(QWidget* window);

}  // namespace orvalis::ui
