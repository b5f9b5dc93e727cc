// Tool bar pictures by standard icon names.
#include "shell/ui/ToolBarPictures.h"

#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <utility>

#include "shell/ProgramFolder.h"

namespace orvalis::ui {
namespace {

// Whole keys the windows use, then words a key may contain, each with its
// standard name. The words are tried in order, so "deletecurves" is a delete
// and "checkanalyzercommunication" a check.
const QHash<QString, QString>& wholeKeys() {
  static const QHash<QString, QString> keys = {
      {"new", "document-new"},         {"open", "document-open"},     {"load", "document-open"},
      {"save", "document-save"},       {"print", "document-print"},   {"delete", "edit-delete"},
      {"clear", "edit-clear"},         {"search", "edit-find"},       {"sort", "view-sort-ascending"},
      {"first", "go-first"},           {"movefirst", "go-first"},     {"previous", "go-previous"},
      {"moveprevious", "go-previous"}, {"next", "go-next"},           {"movenext", "go-next"},
      {"last", "go-last"},             {"movelast", "go-last"},       {"help", "help-contents"},
      {"exit", "application-exit"},    {"back", "go-up"},             {"run", "media-playback-start"},
      {"get", "go-down"},              {"list", "view-list"},         {"office", "go-home"},
      {"test", "system-run"},          {"resetlist", "view-refresh"}, {"refresh", "view-refresh"},
      {"color", "preferences-desktop"}, {"colour", "preferences-desktop"},
  };
  return keys;
}

const std::array<std::pair<const char*, const char*>, 24>& keyWords() {
  static const std::array<std::pair<const char*, const char*>, 24> words = {{
      {"delete", "edit-delete"},
      {"remove", "list-remove"},
      {"clear", "edit-clear"},
      {"add", "list-add"},
      {"save", "document-save"},
      {"print", "document-print"},
      {"search", "edit-find"},
      {"find", "edit-find"},
      {"sort", "view-sort-ascending"},
      {"first", "go-first"},
      {"prev", "go-previous"},
      {"next", "go-next"},
      {"last", "go-last"},
      {"help", "help-contents"},
      {"exit", "application-exit"},
      {"check", "network-transmit-receive"},
      {"connect", "network-transmit-receive"},
      {"communication", "network-transmit-receive"},
      {"serial", "network-transmit-receive"},
      {"color", "preferences-desktop"},
      {"colour", "preferences-desktop"},
      {"data", "x-office-spreadsheet"},
      {"open", "document-open"},
      {"new", "document-new"},
  }};
  return words;
}

// What a button is known by: "Toolbar1.movefirst" and "Move First" both
// become "movefirst"-like words.
QString keyWord(const QString& key) {
  QString word = key.section('.', -1).toLower();
  word.remove(QRegularExpression("\\(\\d+\\)$"));
  word.remove(QRegularExpression("[^a-z0-9]"));
  return word;
}

QColor badgeColour(const QString& name) {
  if (name.startsWith("go-")) return QColor(40, 110, 190);
  if (name.startsWith("edit-delete") || name == "list-remove" || name == "application-exit") return QColor(190, 50, 40);
  if (name.startsWith("document")) return QColor(60, 130, 60);
  return QColor(90, 90, 110);
}

// The last resort: a rounded badge with the first letter of the key.
QIcon drawnBadge(const QString& name, const QString& word) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(badgeColour(name));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(2, 2, 20, 20), 4, 4);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(13);
  painter.setFont(font);
  painter.drawText(QRect(2, 2, 20, 20), Qt::AlignCenter, word.isEmpty() ? QString("?") : word.left(1).toUpper());
  return QIcon(pixmap);
}

QString shippedPicture(const QString& name) {
  for (const std::filesystem::path& folder : {programFolder(), resourceFolder()}) {
    if (folder.empty()) continue;
    const QString path =
        QString::fromStdString((folder / "pictures" / "toolbar").string()) + "/" + name + ".png";
    if (QFileInfo::exists(path)) return path;
  }
  return {};
}

}  // namespace

QString standardIconName(const QString& key) {
  const QString word = keyWord(key);
  if (auto it = wholeKeys().constFind(word); it != wholeKeys().constEnd()) return *it;
  for (const auto& [part, name] : keyWords())
    if (word.contains(QLatin1String(part))) return QString::fromLatin1(name);
  return "system-run";
}

QStringList toolBarIconNames() {
  QStringList names;
  for (const QString& name : wholeKeys()) names << name;
  for (const auto& [part, name] : keyWords()) names << QString::fromLatin1(name);
  names << "system-run";
  names.removeDuplicates();
  names.sort();
  return names;
}

QIcon toolBarPicture(const QString& key) {
  const QString name = standardIconName(key);
  QIcon icon = QIcon::fromTheme(name);
  if (!icon.isNull()) return icon;
  const QString shipped = shippedPicture(name);
  if (!shipped.isEmpty()) {
    icon = QIcon(shipped);
    if (!icon.isNull()) return icon;
  }
  return drawnBadge(name, keyWord(key));
}

void giveToolBarPictures(QWidget* window) {
  if (!window) return;
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    for (QAction* action : bar->actions()) {
      if (action->isSeparator() || !action->icon().isNull()) continue;
      const QString key = action->objectName().isEmpty() ? action->text() : action->objectName();
      action->setIcon(toolBarPicture(key));
      // A caption of words ("Get Test") stays beside its picture; a bare key
      // word ("movefirst") is no caption, and the picture with its tip stands
      // alone.
      auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
      const QString caption = action->text();
      if (button && !caption.isEmpty() && keyWord(caption) != caption)
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
  }
}

}  // namespace orvalis::ui
