// A NOAH XML export of many clients, each a whole unit of the import: its
// hearing aid (model and serial number) and its audiogram (a tone threshold
// of two points, levels of its own), as an office exports them; and one of
// many audiograms a client, on one moment or on days of their own.
#pragma once

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>

namespace orvalis::testing {

inline std::string xmlExportOfWholeClients(int clients) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NOAH><CLIENTS>\n";
  for (int c = 1; c <= clients; ++c) {
    const std::string n = std::to_string(c);
    const std::string month = std::to_string(10 + c % 3), day = std::to_string(10 + c % 19);
    xml += "<CLIENT ClientNo=\"" + std::to_string(1000 + c) + "\" FirstName=\"First" + n + "\" LastName=\"Last" + n +
           "\" Sex=\"" + std::to_string(1 + c % 2) + "\" BirthDate=\"19" + std::to_string(30 + c % 60) + month + day +
           "\" Address1=\"" + n + " Main St\" City=\"Boston\" PhoneHome=\"555-" + std::to_string(1000 + c % 9000) +
           "\"><SESSIONS><SESSION>"
           "<ACTION DataTypeCode=\"" + (c % 2 ? "129" : "130") + "\" DataFmtCodeStd=\"100\" Description=\"aid " + n +
           "\"><HADev1xx TypeName=\"Model-" + std::to_string(c % 7) + "\" SerialNo=\"S" + n + "\"/></ACTION>"
           "<ACTION DataTypeCode=\"1\" DataFmtCodeStd=\"200\" LastModifiedDate=\"2004" + month + day +
           " 14:30:00\"><Audiogram2xx><ToneTHRAudiogram><MeasCond SignalOuput1=\"ACR\"/>"
           "<TonePoint Freq1=\"1000\" Intensity1=\"" + std::to_string(100 + c % 500) + "\"/>"
           "<TonePoint Freq1=\"2000\" Intensity1=\"" + std::to_string(200 + c % 400) + "\"/>"
           "</ToneTHRAudiogram></Audiogram2xx></ACTION>"
           "</SESSION></SESSIONS></CLIENT>\n";
  }
  return xml + "</CLIENTS></NOAH>\n";
}

// An export of `clients` clients with `audiograms` audiograms each: all of
// one moment (`oneMoment`, as an export made the day an office moved its
// records into NOAH dates them) or each of its own day. Every third of a
// client's audiograms holds the levels of the one before it.
inline std::string xmlExportOfAudiograms(int clients, int audiograms, bool oneMoment) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NOAH><CLIENTS>\n";
  int day = 0;
  for (int c = 1; c <= clients; ++c) {
    const std::string n = std::to_string(c);
    xml += "<CLIENT ClientNo=\"" + std::to_string(1000 + c) + "\" FirstName=\"First" + n + "\" LastName=\"Last" + n +
           "\"><SESSIONS><SESSION>";
    for (int a = 0; a < audiograms; ++a, ++day) {
      char moment[24];
      std::snprintf(moment, sizeof moment, "%04d%02d%02d 14:30:00", 2001 + day / 336 % 20, 1 + day / 28 % 12,
                    1 + day % 28);
      const int levels = a % 3 == 2 ? a - 1 : a;
      xml += std::string("<ACTION DataTypeCode=\"1\" DataFmtCodeStd=\"200\" LastModifiedDate=\"") +
             (oneMoment ? "20040110 14:30:00" : moment) +
             "\"><Audiogram2xx><ToneTHRAudiogram><MeasCond SignalOuput1=\"ACR\"/>"
             "<TonePoint Freq1=\"1000\" Intensity1=\"" + std::to_string(100 + 50 * levels + c % 7) + "\"/>"
             "<TonePoint Freq1=\"2000\" Intensity1=\"" + std::to_string(200 + 50 * levels) + "\"/>"
             "</ToneTHRAudiogram></Audiogram2xx></ACTION>";
    }
    xml += "</SESSION></SESSIONS></CLIENT>\n";
  }
  return xml + "</CLIENTS></NOAH>\n";
}

inline void writeXmlExportOfWholeClients(const std::filesystem::path& file, int clients) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << xmlExportOfWholeClients(clients);
}

}  // namespace orvalis::testing
