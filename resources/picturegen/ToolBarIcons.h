// The program's own tool bar pictures, one per standard icon name the tool
// bars use, for desktops without an icon theme. Drawn from shapes only.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

namespace orvalis::picturegen {

QStringList toolBarIconNames();
QImage drawToolBarIcon(const QString& name, int size = 24);
// Writes every picture as "<name>.png" (24 px) and "<name>-48.png" into
// `folder`; the number that failed.
int writeToolBarIcons(const QDir& folder);

}  // namespace orvalis::picturegen
