// The sources of the three imports written by other programs' writers from
// one list of people: another office to merge (made from the template
// here, filled by Python's sqlite3), the older program's folder
// (python3-dbf) and a NOAH export (Python's ElementTree).
//
// A person in the list (JSON): first, last, number (the merged office's
// client number, "" for none), xmlNo (the NOAH ClientNo, null for none),
// oldCode (the older program's code), born ("YYYY-MM-DD" or ""), address,
// phone, tests (the days of the person's audiograms, each at 10:00), aids
// ([{model, serial, emptySerial, repair}]: a serial "" is none, and
// emptySerial writes the export's SerialNo all the same, empty; repair,
// optional, {sent, back, comment}, the merged office's repair of the aid,
// back "" when it has not come back), deleted (optional:
// the merged office holds the client as deleted), level (optional, 30: the
// dB of each audiogram's one threshold point: at 1000 Hz in the merged
// office and the export, at 125 Hz in the older program's), charge and
// payment (optional, 1250000 each, in ten-thousandths). The merged office
// also holds a charge and a payment on each audiogram's day.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "db/OfficeDatabaseFile.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

inline constexpr const char* kWriteSources = R"PY(
import sys, json, sqlite3, warnings
warnings.simplefilter('ignore')
import dbf
import xml.etree.ElementTree as ET
folder = sys.argv[1]
people = json.load(open(folder + '/people.json'))

db = sqlite3.connect(folder + '/Source.mdb')
models = {}
for p in people:
    for a in p['aids']:
        if a['model'] not in models:
            models[a['model']] = db.execute('INSERT INTO HearingAid (AidModel) VALUES (?)', (a['model'],)).lastrowid
for p in people:
    client = db.execute('INSERT INTO Client (CliName, CliLastName, CliNo, CliBirthDate, CliAddress, CliPhone1, CliDel) '
                        'VALUES (?, ?, ?, ?, ?, ?, ?)', (p['first'], p['last'], p['number'] or None, p['born'] or None,
                        p['address'] or None, p['phone'] or None, 1 if p.get('deleted') else 0)).lastrowid
    for day in p['tests']:
        test = db.execute('INSERT INTO Test (CliCode, TstTypeNo, TstDate, TstTime) VALUES (?, 1, ?, ?)',
                          (client, day, '10:00:00')).lastrowid
        curve = db.execute('INSERT INTO CurveParam (TstCode, CurType) VALUES (?, 30)', (test,)).lastrowid
        db.execute('INSERT INTO CurveData (CurCode, CurDatXVal, CurDatYVal) VALUES (?, 1000, ?)',
                   (curve, p.get('level', 30)))
        charge = db.execute('INSERT INTO Services (CliCode, SerDate, SerCharge, SerComments) VALUES (?, ?, ?, ?)',
                            (client, day, p.get('charge', 1250000), 'fitting')).lastrowid
        db.execute('INSERT INTO Payments (CliCode, serCode, payDate, payAmount) VALUES (?, ?, ?, ?)',
                   (client, charge, day, p.get('payment', 1250000)))
    for a in p['aids']:
        aid = db.execute('INSERT INTO CliAid (CliCode, AidCode, AidSerialNo, AidEar) VALUES (?, ?, ?, ?)',
                         (client, models[a['model']], a['serial'] or None, 'L')).lastrowid
        if a.get('repair'):
            r = a['repair']
            db.execute('INSERT INTO AidRepair (CliAidCode, RepSentDate, RepBackDate, RepComment) VALUES (?, ?, ?, ?)',
                       (aid, r['sent'], r['back'] or None, r['comment']))
db.commit()
db.close()

def table(name, fields):
    t = dbf.Table(folder + '/old/' + name, fields, dbf_type='db3', codepage='cp437')
    t.open(dbf.READ_WRITE)
    return t
def day(text):
    y, m, d = (int(x) for x in text.split('-'))
    return dbf.Date(y, m, d)
clients = table('Client.dbf', 'CCode C(12); name C(80); Addr1 C(40); Addr2 C(40); Addr3 C(40); Addr4 C(40); '
                'phone C(20); note1 C(40); Note2 C(40); Note3 C(40); Note4 C(40)')
audiograms = table('Aud.dbf', 'CCode C(12); AudCODE C(10); date D')
curves = table('AudCrvs.dbf', 'AudCode C(10); crvType N(4,0); L0 N(10,2)')
aids = table('Instrs.dbf', 'model C(20); Serial C(20); Type C(10); ear C(1); Battery C(6); Comment1 C(30); '
             'Comment2 C(30); CCode C(12); ACode C(10); Unused C(4)')
table('Test.dbf', 'ACode C(10); CrvCode C(10); TestType C(2); date D').close()
for i, p in enumerate(people):
    clients.append((p['oldCode'], p['last'] + ', ' + p['first'], p['address'], '', '', '', p['phone'], '', '', '', ''))
    for j, tested in enumerate(p['tests']):
        audiograms.append((p['oldCode'], 'AU%d_%d' % (i, j), day(tested)))
        curves.append(('AU%d_%d' % (i, j), 1, p.get('level', 30)))
    for j, a in enumerate(p['aids']):
        aids.append((a['model'], a['serial'], '', 'L', '', '', '', p['oldCode'], 'A%d_%d' % (i, j), ''))
for t in (clients, audiograms, curves, aids):
    t.close()

root = ET.Element('NOAH')
listed = ET.SubElement(root, 'CLIENTS')
for p in people:
    attributes = {'FirstName': p['first'], 'LastName': p['last']}
    if p['xmlNo'] is not None: attributes['ClientNo'] = str(p['xmlNo'])
    if p['born']: attributes['BirthDate'] = p['born'].replace('-', '')
    if p['address']: attributes['Address1'] = p['address']
    if p['phone']: attributes['PhoneHome'] = p['phone']
    client = ET.SubElement(listed, 'CLIENT', attributes)
    session = ET.SubElement(ET.SubElement(client, 'SESSIONS'), 'SESSION')
    for a in p['aids']:
        device = {'TypeName': a['model']}
        if a['serial'] or a['emptySerial']: device['SerialNo'] = a['serial']
        ET.SubElement(ET.SubElement(session, 'ACTION', {'DataTypeCode': '129', 'DataFmtCodeStd': '100'}), 'HADev1xx', device)
    for tested in p['tests']:
        action = ET.SubElement(session, 'ACTION', {'DataTypeCode': '1', 'DataFmtCodeStd': '200',
                                                   'LastModifiedDate': tested.replace('-', '') + ' 10:00:00'})
        threshold = ET.SubElement(ET.SubElement(action, 'Audiogram2xx'), 'ToneTHRAudiogram')
        ET.SubElement(threshold, 'MeasCond', {'SignalOuput1': 'ACR'})
        ET.SubElement(threshold, 'TonePoint', {'Freq1': '1000', 'Intensity1': str(p.get('level', 30) * 10)})
ET.ElementTree(root).write(folder + '/export.xml', encoding='utf-8', xml_declaration=True)
)PY";

// Writes the three sources of `peopleJson` into `folder` (Source.mdb, the
// folder old/ and export.xml); "" when done, else what went wrong.
inline std::string writeSourcesWithPython(const std::filesystem::path& folder, const std::string& peopleJson) {
  std::filesystem::create_directories(folder / "old");
  db::createTemplateDatabase((folder / "Source.mdb").string());
  writeFile(folder / "people.json", peopleJson);
  writeFile(folder / "write_sources.py", kWriteSources);
  const std::string command = "/usr/bin/python3 " + (folder / "write_sources.py").string() + " " + folder.string() + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return "python3 could not be started";
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  if (::pclose(pipe.release()) != 0)
    return "python3, python3-dbf (scripts/install-deps) wrote no sources:\n" + output;
  return {};
}

}  // namespace orvalis::testing
