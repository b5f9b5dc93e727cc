// The social-security box: a masked box "###-##-####" whose unfilled places
// show "_", so an empty box reads "___-__-____". A character the mask
// refuses is refused alone, as in every field: the box keeps the digits
// typed before it and says why where it stands.
#pragma once

#include <QLineEdit>

namespace orvalis::ui {

inline constexpr const char* kEmptySocialSecurity = "___-__-____";

class SocialSecurityBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit SocialSecurityBox(QWidget* parent = nullptr);
  // The box as the record stores it: "123-45-6789", "12_-__-____", "___-__-____".
  QString value() const;
  void setValue(const QString& text);

 signals:
  void valueEdited(const QString& value);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace orvalis::ui
