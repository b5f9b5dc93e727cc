// The hearing-aid model, manufacturer, test-instrument and personnel tabs:
// each kind's display of its row, change test, New, Save and Delete.
#pragma once

#include "office/KindBindings.h"
#include "office/OfficeKind.h"

namespace orvalis::office {

class AidModelRecord : public OfficeKind {
 public:
  explicit AidModelRecord(OfficeManager& manager);
  const std::vector<Binding>& bindings() const override { return aidModelBindings(); }
  bool hasChanged() override;  // aidModelDataHasChanged
  void beginNew() override;    // HAidmodelNew
  bool save() override;        // AidModelSave
  void remove() override;      // AidModelDelete

 protected:
  void showUnbound(const jet::Row* row) override;  // reposition of Data2
};

class ManufacturerRecord : public OfficeKind {
 public:
  explicit ManufacturerRecord(OfficeManager& manager);
  const std::vector<Binding>& bindings() const override { return manufacturerBindings(); }
  void beginNew() override;  // ManfNew
  bool save() override;      // ManSave
  void remove() override;    // ManufacturerDelete
  void emptyBeforeMove() override;

 protected:
  void showUnbound(const jet::Row* row) override;
};

class InstrumentRecord : public OfficeKind {
 public:
  explicit InstrumentRecord(OfficeManager& manager);
  const std::vector<Binding>& bindings() const override { return instrumentBindings(); }
  bool hasChanged() override;  // instrumentDataHasChanged, manufacturer included
  void beginNew() override;    // InstrumentNew
  bool save() override;        // InstrumentSave
  void remove() override;      // InstrumentDelete

 protected:
  void showUnbound(const jet::Row* row) override;

 private:
  // The code of the manufacturer chosen in DBCombo2; null for none.
  jet::Value chosenManufacturer();
  // Whether the maker chosen differs from the one shown for `stored`.
  bool makerDiffers(const jet::Value& stored);
};

class PersonnelRecord : public OfficeKind {
 public:
  explicit PersonnelRecord(OfficeManager& manager);
  const std::vector<Binding>& bindings() const override { return personnelBindings(); }
  bool hasChanged() override;  // personnelDataHasChanged
  void beginNew() override;    // PersonnelNew
  bool save() override;        // PersonnelSave
  void remove() override;      // PersonnelDelete
  void emptyBeforeMove() override;

 protected:
  void showUnbound(const jet::Row* row) override;

 private:
  void showNobody(bool atBeginning);
};

}  // namespace orvalis::office
