// A picture file a person named (a client's picture, a report's logo): read
// only when it is no database file a connection of this process holds. A
// picture reader opens the file and closes it again, which drops every lock
// the process holds on it (jet/FilesInUse.h): an office named by mistake
// would lose the database library's own.
#pragma once

#include <QImage>
#include <QString>

namespace orvalis::print {

// The picture, or a null image when there is none to read there.
QImage readNamedPicture(const QString& path);

// Whether a picture can be read there, from its first bytes.
bool canReadNamedPicture(const QString& path);

}  // namespace orvalis::print
