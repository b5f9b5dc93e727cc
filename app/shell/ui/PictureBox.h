// A record's picture: an image box and, over it, the panel "'Click' To Load
// a Picture" shown whenever there is no picture to show. A picture loads
// only from a readable image file; a missing or unreadable one leaves the
// panel up, and the path stays with the record.
#pragma once

#include <QLabel>
#include <QWidget>

namespace orvalis::ui {

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  // The image box is named `boxName` ("Pic1"), the panel `panelName` ("showCliPic").
  PictureBox(const QString& boxName, const QString& panelName, QWidget* parent = nullptr);
  // Shows the picture of the file; false (and the panel) when it cannot be shown.
  bool showPicture(const QString& path);
  void clear();
  QLabel* box() const { return box_; }
  QLabel* panel() const { return panel_; }

  // True when the file is an image that can be read.
  static bool canShow(const QString& path);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QLabel* box_;
  QLabel* panel_;
};

}  // namespace orvalis::ui
