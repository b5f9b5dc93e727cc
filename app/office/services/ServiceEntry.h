// The service and payment entry window `serviceDetailsForm` without its
// widgets: one charge or one payment of the services window's client, new
// or stored, with its boxes, the values as stored, the save questions and
// the checks of typed amounts. Amounts are read exactly (AmountText).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "office/services/ClientServices.h"
#include "shell/LeavingQuestion.h"

namespace orvalis::office {

inline constexpr const char* kChargeRefusedText = " Service charge is not entered properly.)";
inline constexpr const char* kPaymentRefusedText = " Payment amount is not entered properly.)";

class ServiceEntry {
 public:
  explicit ServiceEntry(ClientServices& services);

  // ---- the boxes (dates as ISO text, empty when the picker is clear) ----
  bool serviceMode = true;  // SSOption5(0) selected; else payment
  bool serviceOptionEnabled = true;
  bool paymentOptionEnabled = true;
  std::string serType, serDate, chargeText, serComments;
  std::vector<std::pair<std::string, std::int64_t>> aids;  // text, CliAidCode
  std::optional<std::size_t> aidIndex;
  std::string payDate, paymentText, payComments;
  std::string clientLabel = "Client: None";
  std::vector<std::string> serviceTypes;
  std::string newCaption = "New";

  // ---- what was stored ----
  std::int64_t storedSerCode = 0, storedPayCode = 0;
  std::string storedSerType, storedSerDate, storedSerComments;
  std::string storedPayDate, storedPayComments;
  std::int64_t storedSerCharge = 0, storedPayAmount = 0;
  bool serviceShown = false, paymentShown = false;
  bool openedOnRow = false;
  int addMode = 0;

  // The window's load: types and aids listed, then a new entry (Add) or the
  // services window's current row (Edit).
  void load();
  // True when a row was written.
  bool SaveService();
  bool savePayment();
  bool saveEntry() { return serviceMode ? SaveService() : savePayment(); }
  // True when the window is to close.
  bool exitServiceDetails();
  // The checks on leaving an amount box: a refused amount is said and
  // stays in its box as typed.
  void validateCharge();
  void validatePayment();
  // Option 0 (service) or 1 (payment) chosen; false when the operator
  // cancelled and the previous option stays.
  bool switchMode(int index);
  void toggleNewMode();

  bool serviceDataEntered() const;
  bool paymentDataEntered() const;
  bool dataHasChangedServices() const;
  bool dataHasChangedPayments() const;
  // What the shown side holds that the office does not: a new charge or
  // payment entered, or the stored one changed.
  Unsaved unsaved() const;

 private:
  void initializeData();
  void clearServiceBoxes();
  void clearPaymentBoxes();
  void endNewMode();
  void listClientsAids();
  bool openExistingService(std::int64_t serCode);
  bool openExistingPayment(std::int64_t payCode);
  void openCurrentRow();

  // The stored service and payment as the window opened them, and their
  // rows as read: what the operator leaves alone goes back as read, and a
  // change by another user meanwhile is asked about.
  void rememberService();
  void rememberPayment();
  ServiceRecord shownService_;
  PaymentRecord shownPayment_;
  db::RowAsRead serviceRead_, paymentRead_;

  ClientServices& services_;
};

}  // namespace orvalis::office
