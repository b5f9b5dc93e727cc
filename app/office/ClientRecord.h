// The client tab: the `Client` row shown, its change test, a new client,
// the save with its checks and duplicate questions, and the delete that
// hides the client, frees its aids and removes its tests.
#pragma once

#include "office/OfficeKind.h"

namespace orvalis::office {

class ClientRecord : public OfficeKind {
 public:
  explicit ClientRecord(OfficeManager& manager);

  const std::vector<Binding>& bindings() const override;
  bool hasChanged() override;     // clientDataHasChanged
  void beginNew() override;       // ClientNew
  bool save() override;           // ClientSave
  void remove() override;         // ClientDelete
  void emptyBeforeMove() override;

 protected:
  void showUnbound(const jet::Row* row) override;  // reposition of Data1

 private:
  void showNoClient(bool atBeginning);
};

}  // namespace orvalis::office
