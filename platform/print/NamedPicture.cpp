/*
 * Asks whether this process holds the file before a QImageReader is made for it, so neither
 * function opens a held file even briefly; an empty path is refused the same way.
 */
#include "print/NamedPicture.h"

#include <QImageReader>

#include "jet/FilesInUse.h"

namespace orvalis::print {

namespace {

bool mayBeRead(const QString& path) { return !path.isEmpty() && !jet::heldByThisProcess(path.toStdString()); }

}  // namespace

QImage readNamedPicture(const QString& path) {
  if (!mayBeRead(path)) return {};
  QImageReader reader(path);
  return reader.read();
}

bool canReadNamedPicture(const QString& path) {
  if (!mayBeRead(path)) return false;
  QImageReader reader(path);
  return reader.canRead();
}

}  // namespace orvalis::print
