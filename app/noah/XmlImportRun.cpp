#include "noah/XmlImportRun.h"

#include <filesystem>
#include <system_error>

#include "jet/ConnectionRegistry.h"
#include "jet/Transaction.h"
#include "mapping/AudiogramStore.h"
#include "mapping/ClientStore.h"
#include "mapping/MappingErrors.h"
#include "mapping/ResetTemplates.h"
#include "noah/MeasCondFromXml.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlAidsAndDates.h"
#include "noah/XmlValues.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"

namespace orvalis::noahxml {

namespace {

using namespace noahmodule;

[[noreturn]] void outOfRange() { throw MappingError(kSubscriptOutOfRange, "Subscript out of range"); }

std::string text(const pugi::xml_node& node, const char* attribute) { return node.attribute(attribute).value(); }

std::int16_t number16(const pugi::xml_attribute& attribute) {
  return static_cast<std::int16_t>(xmlWholeNumber(attribute, 16));
}

EnTPointStatus statusOf(const std::string& t) {
  static const std::pair<const char*, EnTPointStatus> table[] = {
      {"UnKnown", ps_UnKnown},       {"NoStatus", ps_NoStatus},         {"AlwaysResponse", ps_AlwaysResponse},
      {"NoResponse", ps_NoResponse}, {"NotMeasurable", ps_NotMeasurable}, {"DidNotTest", ps_DidNotTest},
      {"CouldNotTest", ps_CouldNotTest}, {"user1", ps_user1}, {"User1", ps_user1}, {"user2", ps_user2},
      {"User2", ps_user2},           {"user3", ps_user3},               {"User3", ps_user3}};
  for (const auto& [name, value] : table)
    if (t == name) return value;
  return ps_NoStatus;
}

// Point k of a tone audiogram from a TonePoint element; `audiogram` is null
// past the array, where any store is an error.
void readTonePoint(TToneTHRAudiogram* audiogram, std::size_t k, const pugi::xml_node& e, bool ucl) {
  if (!audiogram || k >= audiogram->Curve.size()) outOfRange();
  TTonePoint& p = audiogram->Curve[k];
  const pugi::xml_attribute freq1 = e.attribute("Freq1");
  if (!freq1) {
    p.Freq1 = kNoValue;
    return;
  }
  p.Freq1 = number16(freq1);
  const pugi::xml_attribute freq2 = e.attribute("Freq2");
  p.Freq2 = freq2 ? number16(freq2) : kNoValue;
  const pugi::xml_attribute intensity1 = e.attribute("Intensity1");
  p.Intensity1 = intensity1 ? number16(intensity1) : kNoValue;
  if (!intensity1 && ucl) return;
  const pugi::xml_attribute intensity2 = e.attribute("Intensity2");
  p.Intensity2 = intensity2 ? number16(intensity2) : kNoValue;
  const pugi::xml_attribute status = e.attribute("Status");
  p.Status = status ? statusOf(status.value()) : ps_UnKnown;
}

template <class Audiogram>
void readSpeechPoint(Audiogram* audiogram, std::size_t k, const pugi::xml_node& e) {
  static const char* names[] = {"Intensity1", "Intensity2", "ScorePct", "Words"};
  bool any = false;
  for (const char* name : names) any = any || static_cast<bool>(e.attribute(name));
  if (!any) return;  // stores nothing, wherever it stands
  if (!audiogram || k >= audiogram->Curve.size()) outOfRange();
  TSpeechPoint& p = audiogram->Curve[k];
  if (auto a = e.attribute("Intensity1")) p.Intensity1 = number16(a);
  if (auto a = e.attribute("Intensity2")) p.Intensity2 = number16(a);
  if (auto a = e.attribute("ScorePct")) p.ScorePct = number16(a);
  if (auto a = e.attribute("Words")) p.Words = number16(a);
}

// The audiograms of one kind of an action into their array.
template <class Array, class ReadPoint>
void readKind(const pugi::xml_node& action, const char* path, Array& audiograms, const char* pointName,
              ReadPoint readPoint) {
  std::size_t n = 0;
  for (const pugi::xpath_node& found : action.select_nodes(path)) {
    const pugi::xml_node element = found.node();
    auto* audiogram = n < audiograms.size() ? &audiograms[n] : nullptr;
    ++n;
    const pugi::xml_node first = element.first_child();
    if (!first) continue;
    if (std::string(first.name()) == "MeasCond") {
      if (!audiogram) outOfRange();
      readMeasCondToAudSession(audiogram->measCond, first);
    }
    std::size_t k = 0;
    for (pugi::xml_node child = first.next_sibling(); child; child = child.next_sibling(), ++k)
      if (std::string(child.name()) == pointName) readPoint(audiogram, k, child);
  }
}

void readAudiogramAction(const pugi::xml_node& action, TAudioSession200& record) {
  clearAudioSession(record);
  readKind(action, "Audiogram2xx/ToneTHRAudiogram", record.ToneTHRAudiogram, "TonePoint",
           [](TToneTHRAudiogram* a, std::size_t k, const pugi::xml_node& e) { readTonePoint(a, k, e, false); });
  readKind(action, "Audiogram2xx/ToneUCLAudiogram", record.ToneUCLAudiogram, "TonePoint",
           [](TToneUCLAudiogram* a, std::size_t k, const pugi::xml_node& e) { readTonePoint(a, k, e, true); });
  auto speech = [](auto* a, std::size_t k, const pugi::xml_node& e) { readSpeechPoint(a, k, e); };
  readKind(action, "Audiogram2xx/SpeechSRTAudiogram", record.SpeechSRTAudiogram, "SpeechPoint", speech);
  readKind(action, "Audiogram2xx/SpeechUCLAudiogram", record.SpeechUCLAudiogram, "SpeechPoint", speech);
  readKind(action, "Audiogram2xx/SpeechMCLAudiogram", record.SpeechMCLAudiogram, "SpeechPoint", speech);
  readKind(action, "Audiogram2xx/SpeechDLAudiogram", record.SpeechDLAudiogram, "SpeechPoint", speech);
}

ClientTransferRecord clientRecord(const pugi::xml_node& client, std::size_t position) {
  ClientTransferRecord r;
  const std::string index = std::to_string(position);
  r.name = client.attribute("FirstName") ? text(client, "FirstName") : "UnknownFirstName_" + index;
  r.lastName = client.attribute("LastName") ? text(client, "LastName") : "UnknownLastName_" + index;
  r.address = text(client, "Address1");
  for (const char* more : {"Address2", "Address3"})
    if (client.attribute(more)) r.address += " " + text(client, more);
  if (client.attribute("BirthDate")) r.birthDate = xmlDateText(text(client, "BirthDate"));
  r.city = text(client, "City");
  r.state = text(client, "State");
  r.zip = text(client, "Zip");
  if (auto sex = client.attribute("Sex")) r.gender = number16(sex);
  r.number = text(client, "ClientNo");
  r.phone1 = text(client, "PhoneHome");
  r.officePhone = text(client, "PhoneWork");
  r.phone2 = text(client, "PhoneFax");
  r.email = text(client, "EMail");
  r.insuranceAgency = text(client, "Alpha1");
  r.insurancePolicyNumber = text(client, "Alpha2");
  r.physician = text(client, "Alpha6");
  return r;
}

class Run {
 public:
  Run(const std::function<bool(std::int32_t)>& isChecked, ImportOutcome& outcome)
      : isChecked_(isChecked), outcome_(outcome) {}

  void client(const pugi::xml_node& client, std::size_t position) {
    if (!client.attribute("ClientNo")) return;
    if (!isChecked_(xmlWholeNumber(client.attribute("ClientNo"), 32))) return;
    aidCount_ = 0;
    unnamedModels_ = 0;
    ClientTransferRecord record = clientRecord(client, position);
    clientCode_ = SaveClientToOrvalis(record, kAskBeforeDuplicate, OfficeVariant::mainProgram());
    if (clientCode_ == kNoOfficeClient) ++outcome_.failedStores;
    const pugi::xml_node holder = client.first_child();
    if (!holder || !holder.first_child() || std::string(holder.first_child().name()) != "SESSION") return;
    for (pugi::xml_node session : holder.children())
      for (pugi::xml_node action : session.children("ACTION")) this->action(action);
  }

 private:
  void action(const pugi::xml_node& action) {
    const pugi::xml_attribute typeAttribute = action.attribute("DataTypeCode");
    const pugi::xml_attribute formatAttribute = action.attribute("DataFmtCodeStd");
    if (!typeAttribute || !formatAttribute) return;
    const std::int32_t type = xmlWholeNumber(typeAttribute, 32);
    const std::int32_t format = xmlWholeNumber(formatAttribute, 32);
    TestWhen when;
    if (auto modified = action.attribute("LastModifiedDate")) {
      when.date = xmlDateText(modified.value());
      when.time = xmlTimeText(modified.value());
    }
    const std::string description = text(action, "Description");
    const std::int16_t removed = action.attribute("Removed") ? number16(action.attribute("Removed")) : 0;
    if (removed != 0) return;
    if (type == 129 || type == 130) {
      hearingAid(action, description, type == 129 ? "L" : "R");
    } else if (type == 1 && format == 200) {
      TAudioSession200& record = importAudioRecord();
      readAudiogramAction(action, record);
      if (clientCode_ != kNoOfficeClient &&
          !SaveAudiogramToOrvalis(record, clientCode_, when, OfficeVariant::mainProgram()))
        ++outcome_.failedStores;
    } else if (type == 1 && format == 100) {
      ++outcome_.format100Audiograms;
    }
  }

  void hearingAid(const pugi::xml_node& action, const std::string& description, const char* ear) {
    XmlHearingAid aid;
    aid.comment = description;
    aid.clientCode = clientCode_;
    aid.ear = ear;
    const pugi::xml_node device = action.first_child();
    if (device && std::string(device.name()) == "HADev1xx") {
      aid.model = text(device, "TypeName");
      aid.serialNo = text(device, "SerialNo");
    }
    if (aid.model.empty()) aid.model = "OV-Auto: " + std::to_string(++unnamedModels_);
    ++aidCount_;
    if (aid.serialNo.empty()) aid.serialNo = "OV-Auto: " + std::to_string(aidCount_);
    if (!SaveXMLAidToOrvalis(aid)) ++outcome_.failedStores;
  }

  const std::function<bool(std::int32_t)>& isChecked_;
  ImportOutcome& outcome_;
  std::int32_t clientCode_ = kNoOfficeClient;
  std::int32_t aidCount_ = 0;
  std::int16_t unnamedModels_ = 0;
};

std::string closingSentence(const ImportOutcome& outcome) {
  std::string extra;
  if (outcome.failedStores > 0)
    extra += " " + std::to_string(outcome.failedStores) + " record(s) could not be stored.";
  if (outcome.format100Audiograms > 0)
    extra += " " + std::to_string(outcome.format100Audiograms) + " audiogram(s) in format 100 were passed over.";
  return extra;
}

}  // namespace

ImportOutcome ImportXMLFile(const std::string& path, const std::function<bool(std::int32_t)>& isClientChecked) {
  ImportOutcome outcome;
  try {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      messageBox("The file '" + path + "' does not exist.");
      return outcome;
    }
    pugi::xml_document document;
    const XmlLoad load = loadXmlFile(document, path);
    // The repaired copy has served once it is loaded.
    if (path == noahXmlState().repairedXmlCopyPath) std::filesystem::remove(path, ec);
    if (!load.ok) {
      messageBox(parseFailureText(load));
      return outcome;
    }
    const pugi::xpath_node_set clients = clientElements(document);
    if (clients.empty()) {
      messageBox("There is no client data to import. Please select a different XML file. ");
      return outcome;
    }
    auto db = jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
    jet::Transaction transaction(*db);
    Run run(isClientChecked, outcome);
    std::size_t position = 0;
    for (const pugi::xpath_node& client : clients) run.client(client.node(), position++);
    transaction.commit();
    outcome.completed = true;
  } catch (...) {
    const Failure f = currentFailure();
    messageBox("ImportXMLFile_Error: " + f.description + ". " + std::to_string(f.number) + " Nothing was imported.");
    return ImportOutcome{};
  }
  messageBox("Data transfer from the NOAH database file: " + path +
             " to the current Orvalis database completed successfuly." + closingSentence(outcome));
  return outcome;
}

}  // namespace orvalis::noahxml
