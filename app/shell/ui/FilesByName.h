// The one file dialog in which a person chooses a file to open, and the
// icons of every list of files and folders the program shows.
//
// Qt's own icons of files tell a file they cannot name by its extension
// from its first bytes: an office's write-ahead log and shared memory
// ("Orvalis0.mdb-wal", "Orvalis0.mdb-shm") among them, each opened and
// closed again as the folder is shown. Closing any descriptor of a file
// drops every lock the process holds on it, the database library's own
// included (jet/FilesInUse.h), and another workstation then takes the
// office's log or shared memory away under this one. The program's lists of
// files therefore tell a file by its name and kind alone, and its file
// dialog is Qt's own with those icons, never the desktop's, which reads
// files the same way.
#pragma once

#include <QAbstractFileIconProvider>
#include <QString>

class QWidget;

namespace orvalis::ui {

// Icons and kinds of files from their names and kinds alone: no file is
// opened to tell what it is. One for the whole program; models and dialogs
// keep a pointer to it.
QAbstractFileIconProvider& filesByName();

// A file chosen to be opened, read-only, in Qt's own dialog with the icons
// above: its path, or empty when the person cancels. `filter` is Qt's list
// ("Pictures (*.png *.bmp);;All Files (*)"); `selectedFilter`, when given,
// is the entry shown first and receives the one chosen.
QString chooseFileToOpen(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                         QString* selectedFilter = nullptr);

}  // namespace orvalis::ui
