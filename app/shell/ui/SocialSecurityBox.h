// The social-security box: a masked box "###-##-####" whose unfilled places
// show "_", so an empty box reads "___-__-____". A character the mask
// refuses within the number clears the whole entry back to the empty mask,
// so a half-typed number is never taken for a whole one.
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
