// Tool bar pictures by standard icon names.
#include "shell/ui/ToolBarPictures.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <QWidgetAction>
#include <array>
#include <utility>
#include <vector>

#include "shell/ProgramFolder.h"
#include "textcase/NameCase.h"

namespace orvalis::ui {
namespace {

// The property a window may set on an action or button to name its command
// where neither its caption nor its control name does ("get", "dataview").
constexpr const char* kCommandProperty = "commandKey";

// Whole keys the windows use, each with the standard name of its command.
// One command, one name: the pictures of Check, Get Test, Start Test, Data
// and Exit differ as their commands do.
const QHash<QString, QString>& wholeKeys() {
  static const QHash<QString, QString> keys = {
      {"new", "document-new"},
      {"open", "document-open"},
      {"load", "document-open"},
      {"save", "document-save"},
      {"print", "document-print"},
      {"delete", "edit-delete"},
      {"deletecurves", "edit-delete"},
      {"delcurve", "edit-delete"},
      {"clear", "edit-clear"},
      {"clearlist", "edit-clear-list"},
      {"search", "edit-find"},
      {"sort", "view-sort-ascending"},
      {"first", "go-first"},
      {"movefirst", "go-first"},
      {"previous", "go-previous"},
      {"moveprevious", "go-previous"},
      {"next", "go-next"},
      {"movenext", "go-next"},
      {"last", "go-last"},
      {"movelast", "go-last"},
      {"help", "help-contents"},
      {"exit", "application-exit"},
      {"back", "application-exit"},
      {"run", "media-playback-start"},
      {"start", "media-playback-start"},
      {"starttest", "media-playback-start"},
      {"get", "go-down"},
      {"gettest", "go-down"},
      {"getcurves", "go-down"},
      {"list", "view-list"},
      {"office", "go-home"},
      {"test", "applications-science"},
      {"resetlist", "view-refresh"},
      {"refresh", "view-refresh"},
      {"color", "preferences-desktop"},
      {"colour", "preferences-desktop"},
      {"setcolors", "preferences-desktop"},
      {"check", "network-transmit-receive"},
      {"serial", "network-transmit-receive"},
      {"connect", "network-wired"},
      {"data", "x-office-spreadsheet"},
      {"dataview", "x-office-spreadsheet"},
      {"dataview2", "x-office-presentation"},
      {"iocurves", "x-office-presentation"},
      {"target", "go-jump"},
      {"transfer", "edit-copy"},
      {"copyear", "edit-copy"},
      {"setear", "object-flip-horizontal"},
      // No standard name pictures an ear: the program's own, drawn as the
      // audiogram marks them (right ear a red ring, left ear a blue cross).
      {"right", "ear-right"},
      {"rightear", "ear-right"},
      {"left", "ear-left"},
      {"leftear", "ear-left"},
      {"multicurveontop", "go-top"},
      {"ontop", "go-top"},
      {"settings", "preferences-system"},
      {"send", "document-send"},
      {"sendcurves", "document-send"},
      {"set", "document-send"},
      {"setanalyzer", "document-send"},
      {"restore", "document-revert"},
      {"defaults", "document-revert"},
      {"default", "document-revert"},
      {"reset", "document-revert"},
      {"apply", "dialog-ok-apply"},
      {"cancel", "edit-undo"},
      {"add", "list-add"},
      {"addcurves", "list-add"},
      {"addremove", "list-add"},
      {"remove", "list-remove"},
      {"import", "document-import"},
      {"merge", "edit-paste"},
      {"nextcurve", "go-next"},
      {"showcurve", "zoom-in"},
      {"clearcurves", "edit-clear"},
      {"sourcetype", "preferences-system"},
      {"level", "zoom-fit-best"},
      {"noisereduction", "audio-volume-low"},
      {"sourcelevel", "audio-volume-high"},
  };
  return keys;
}

// Words a longer key may contain, tried in order, so that
// "checkanalyzercommunication" is a check and "deleteallcurves" a delete.
const std::array<std::pair<const char*, const char*>, 23>& keyWords() {
  static const std::array<std::pair<const char*, const char*>, 23> words = {{
      {"goback", "application-exit"},
      {"delete", "edit-delete"},
      {"remove", "list-remove"},
      {"clear", "edit-clear"},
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
      {"communication", "network-transmit-receive"},
      {"connect", "network-wired"},
      {"color", "preferences-desktop"},
      {"colour", "preferences-desktop"},
      {"open", "document-open"},
      {"new", "document-new"},
      {"add", "list-add"},
  }};
  return words;
}

// What a button is known by: "Toolbar1.movefirst" and "Move First" both
// become "movefirst"-like words.
QString keyWord(const QString& key) {
  QString word = QString::fromStdString(names::lowerName(key.section('.', -1).toStdString()));
  word.remove(QRegularExpression("\\(\\d+\\)$"));
  word.remove(QRegularExpression("[^a-z0-9]"));
  return word;
}

// A caption a person reads ("Get Test", "Save") rather than a key word the
// program uses ("deletecurves", "SetColors", "delCurve").
bool readsAsCaption(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  if (t.contains(' ')) return true;
  static const QRegularExpression word("^[A-Z][a-z]+$");
  return word.match(t).hasMatch() || isKeyCaption(t);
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

QIcon pictureOfName(const QString& name, const QString& key) {
  QIcon icon = QIcon::fromTheme(name);
  if (!icon.isNull()) return icon;
  const QString shipped = shippedPicture(name);
  if (!shipped.isEmpty()) {
    icon = QIcon(shipped);
    // The larger drawing beside it serves the large buttons.
    QString large = shipped;
    large.replace(QRegularExpression("\\.png$"), "-48.png");
    if (QFileInfo::exists(large)) icon.addFile(large);
    if (!icon.isNull()) return icon;
  }
  return drawnBadge(name, keyWord(key));
}

// What an action or button may be known by, the most telling first.
QStringList keysOf(const QObject* object, const QString& text, const QString& tip) {
  QStringList keys;
  const QString property = object->property(kCommandProperty).toString();
  if (!property.isEmpty()) keys << property;
  keys << object->objectName() << text << tip;
  keys.removeAll(QString());
  return keys;
}

}  // namespace

bool isKeyCaption(const QString& caption) {
  static const QRegularExpression key("^F\\d{1,2}$");
  return key.match(caption.trimmed()).hasMatch();
}

QString commandIconName(const QString& key) {
  const QString word = keyWord(key);
  if (word.isEmpty()) return {};
  if (auto it = wholeKeys().constFind(word); it != wholeKeys().constEnd()) return *it;
  for (const auto& [part, name] : keyWords())
    if (word.contains(QLatin1String(part))) return QString::fromLatin1(name);
  return {};
}

QString standardIconName(const QString& key) {
  const QString name = commandIconName(key);
  return name.isEmpty() ? QString("system-run") : name;
}

QIcon toolBarPicture(const QString& key) { return pictureOfName(standardIconName(key), key); }

QIcon commandPicture(const QStringList& keys) {
  for (const QString& key : keys)
    if (const QString name = commandIconName(key); !name.isEmpty()) return pictureOfName(name, key);
  return toolBarPicture(keys.isEmpty() ? QString() : keys.front());
}

void giveButtonPicture(QAbstractButton* button, const QString& key) {
  if (!button) return;
  button->setIcon(toolBarPicture(key));
  if (button->iconSize().width() < 20) button->setIconSize(QSize(20, 20));
}

void giveToolBarPictures(QWidget* window) {
  if (!window) return;
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    // One bar, one look: captions beside the pictures when every button has
    // a caption a person reads ("Get Test", "Save"), else pictures alone,
    // each with its caption or key as its tip.
    bool allCaptions = true;
    std::vector<std::pair<QAction*, QToolButton*>> pictured;
    for (QAction* action : bar->actions()) {
      if (action->isSeparator()) continue;
      auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
      if (qobject_cast<QWidgetAction*>(action)) {
        // A button placed on the bar as a widget of its own: its picture
        // goes on the button a person sees, not on the action around it. A
        // push button keeps its caption; one without gets its picture.
        if (auto* push = qobject_cast<QAbstractButton*>(bar->widgetForAction(action));
            push && !button && push->icon().isNull()) {
          if (push->text().isEmpty()) {
            giveButtonPicture(push, commandIconName(push->objectName()).isEmpty() ? push->toolTip() : push->objectName());
            continue;
          }
          // A captioned button on the bar shows its command's picture beside
          // its caption, as the bar's other buttons show theirs, so that a
          // command on the bar twice (a key and a button of its own) looks
          // the same both times.
          const QStringList keys = keysOf(push, push->text(), push->toolTip());
          for (const QString& key : keys)
            if (!commandIconName(key).isEmpty()) {
              push->setIcon(commandPicture(keys));
              if (push->iconSize().width() < 20) push->setIconSize(QSize(20, 20));
              break;
            }
          continue;
        }
        if (!button || !button->icon().isNull() || button->arrowType() != Qt::NoArrow) continue;
        button->setIcon(commandPicture(keysOf(button, button->text(), button->toolTip())));
        allCaptions = allCaptions && readsAsCaption(button->text());
        pictured.emplace_back(nullptr, button);
        continue;
      }
      if (!action->icon().isNull()) continue;
      action->setIcon(commandPicture(keysOf(action, action->text(), action->toolTip())));
      allCaptions = allCaptions && readsAsCaption(action->text());
      pictured.emplace_back(action, button);
    }
    for (auto& [action, button] : pictured) {
      if (!button) continue;
      const QString caption = action ? action->text() : button->text();
      if (button->toolTip().isEmpty() || button->toolTip() == caption) button->setToolTip(caption);
      button->setToolButtonStyle(allCaptions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    }
  }
}

}  // namespace orvalis::ui
