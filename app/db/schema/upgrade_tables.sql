-- Tables the upgrade creates in any office database that lacks them. The
-- conventions are those of base.sql. A table that exists is never changed.
-- Columns that are not the key may stay empty; the yes/no columns are never
-- empty and start with the default given here.

CREATE TABLE PolarTest (
  PolarTstCode INTEGER PRIMARY KEY AUTOINCREMENT,
  TstCode INTEGER,
  isEmpty INTEGER NOT NULL DEFAULT 1,
  STATE SMALLINT,
  polarPlotSignal SMALLINT,
  polarPlotType SMALLINT,
  polarPlotMode SMALLINT,
  selectedEar SMALLINT,
  selAnalyzer SMALLINT,
  selOperator SMALLINT,
  Comments TEXT COLLATE NOCASE,
  CurveLabel1 TEXT(255) COLLATE NOCASE,
  CurveLabel2 TEXT(255) COLLATE NOCASE,
  CurveLabel3 TEXT(255) COLLATE NOCASE,
  CurveLabel4 TEXT(255) COLLATE NOCASE,
  CurveLabel5 TEXT(255) COLLATE NOCASE
);
CREATE INDEX PolarTest_TstCode ON PolarTest (TstCode);

CREATE TABLE PolarTestCurves (
  PolarTstCurvesCode INTEGER PRIMARY KEY AUTOINCREMENT,
  PolarTstCode INTEGER,
  isEmpty INTEGER NOT NULL DEFAULT 1,
  curveNo SMALLINT,
  isGain INTEGER NOT NULL DEFAULT 0,
  polarPlotSignal SMALLINT,
  polarPlotType SMALLINT,
  polarPlotMode SMALLINT,
  isInStimulousMode INTEGER NOT NULL DEFAULT 0,
  Resolution SMALLINT,
  srcType SMALLINT,
  srcLevel SMALLINT,
  srcFilter SMALLINT,
  testFrequency SMALLINT,
  NoiseReduction SMALLINT,
  isEmptyDifference INTEGER NOT NULL DEFAULT 1,
  measurementDelay SMALLINT,
  startDelay SMALLINT,
  ForwardAngle SMALLINT,
  ReverseAngle SMALLINT
);
CREATE INDEX PolarTestCurves_PolarTstCode ON PolarTestCurves (PolarTstCode);

CREATE TABLE PolarTestCurveData (
  PolarTstCurvesCode INTEGER,
  curveNo SMALLINT,
  Angle SMALLINT,
  Output FLOAT
);
CREATE INDEX PolarTestCurveData_Curve ON PolarTestCurveData (PolarTstCurvesCode);

CREATE TABLE PolarTestDifferenceData (
  PolarTstCurvesCode INTEGER,
  curveNo SMALLINT,
  frequency SMALLINT,
  differenceGain FLOAT
);
CREATE INDEX PolarTestDifferenceData_Curve ON PolarTestDifferenceData (PolarTstCurvesCode);

-- Service dates are date columns from the start.
CREATE TABLE Services (
  SerCode INTEGER PRIMARY KEY AUTOINCREMENT,
  CliCode INTEGER,
  AidCode INTEGER,
  SerType TEXT(255) COLLATE NOCASE,
  SerDate DATE,
  SerTime TEXT(255) COLLATE NOCASE,
  SerCharge CURRENCY,
  SerComments TEXT COLLATE NOCASE
);
CREATE INDEX Services_CliCode ON Services (CliCode);
CREATE INDEX Services_SerDate ON Services (SerDate);
CREATE INDEX Services_ClientDay ON Services (CliCode, SerDate);

CREATE TABLE Payments (
  payCode INTEGER PRIMARY KEY AUTOINCREMENT,
  CliCode INTEGER,
  serCode INTEGER,
  payType TEXT(255) COLLATE NOCASE,
  payDate DATE,
  payTime TEXT(255) COLLATE NOCASE,
  payAmount CURRENCY,
  payComments TEXT COLLATE NOCASE
);
CREATE INDEX Payments_CliCode ON Payments (CliCode);
CREATE INDEX Payments_payDate ON Payments (payDate);
CREATE INDEX Payments_ClientDay ON Payments (CliCode, payDate);

CREATE TABLE ServiceTypes (
  SerTypeCode INTEGER,
  SerTypeName TEXT(255) COLLATE NOCASE,
  SerTypeExplanation TEXT COLLATE NOCASE
);
CREATE INDEX ServiceTypes_SerTypeCode ON ServiceTypes (SerTypeCode);

CREATE TABLE AudioImpedance (
  ImpCode INTEGER PRIMARY KEY AUTOINCREMENT,
  AudCode INTEGER,
  ImpDataNo INTEGER,
  ImpDecay1 TEXT(255) COLLATE NOCASE,
  ImpDecay2 TEXT(255) COLLATE NOCASE,
  impData250 TEXT(255) COLLATE NOCASE,
  impData500 TEXT(255) COLLATE NOCASE,
  impData1K TEXT(255) COLLATE NOCASE,
  impData2K TEXT(255) COLLATE NOCASE,
  impData4K TEXT(255) COLLATE NOCASE,
  impData6K TEXT(255) COLLATE NOCASE,
  impDataBBN TEXT(255) COLLATE NOCASE,
  impDataLBN TEXT(255) COLLATE NOCASE,
  impDataHBN TEXT(255) COLLATE NOCASE,
  impComments TEXT COLLATE NOCASE,
  tymType TEXT(255) COLLATE NOCASE,
  tymPeakPressure TEXT(255) COLLATE NOCASE,
  tymEarCanalVol TEXT(255) COLLATE NOCASE,
  tymStaticComp TEXT(255) COLLATE NOCASE,
  tymPeakHeight TEXT(255) COLLATE NOCASE,
  tymGradient TEXT(255) COLLATE NOCASE,
  tymPureToneFrq TEXT(255) COLLATE NOCASE
);
CREATE INDEX AudioImpedance_AudCode ON AudioImpedance (AudCode, ImpDataNo);

-- Which curves of a DSL/NAL test are selected, per ear; the key is the
-- second column.
CREATE TABLE DSLSaveSelections (
  DSLTstCode INTEGER,
  DSLSaveSelCode INTEGER PRIMARY KEY AUTOINCREMENT,
  DSLEar SMALLINT,
  SelAudUL INTEGER NOT NULL DEFAULT 0,
  SelAudREDD INTEGER NOT NULL DEFAULT 0,
  SelAudRECD INTEGER NOT NULL DEFAULT 0,
  SelAudREUG INTEGER NOT NULL DEFAULT 0,
  SelAudACTh INTEGER NOT NULL DEFAULT 0,
  SelAudBCTh INTEGER NOT NULL DEFAULT 0,
  SelAudACUL INTEGER NOT NULL DEFAULT 0,
  SelDSLCrvM1 INTEGER NOT NULL DEFAULT 0,
  SelDSLCrvM2 INTEGER NOT NULL DEFAULT 0,
  SelDSLCrvM3 INTEGER NOT NULL DEFAULT 0,
  SelDSLCrvM4 INTEGER NOT NULL DEFAULT 0,
  SelDSLCrvP1 INTEGER NOT NULL DEFAULT 0,
  SelDSLCrvP2 INTEGER NOT NULL DEFAULT 0,
  SelDSLCrvP3 INTEGER NOT NULL DEFAULT 0,
  SelDSLCrvP4 INTEGER NOT NULL DEFAULT 0,
  SelDSLCrv1SrcType SMALLINT,
  SelDSLCrv2SrcType SMALLINT,
  SelDSLCrv3SrcType SMALLINT,
  SelDSLCrv4SrcType SMALLINT,
  SelDSLCrv1SrcAmp SMALLINT,
  SelDSLCrv2SrcAmp SMALLINT,
  SelDSLCrv3SrcAmp SMALLINT,
  SelDSLCrv4SrcAmp SMALLINT,
  SelDSLTh INTEGER NOT NULL DEFAULT 0,
  SelDSLUL INTEGER NOT NULL DEFAULT 0,
  SelDSLLTASS INTEGER NOT NULL DEFAULT 0,
  SelNALFrame SMALLINT,
  SelNALREGainCrvM1 INTEGER NOT NULL DEFAULT 0,
  SelNALREGainCrvM2 INTEGER NOT NULL DEFAULT 0,
  SelNALREGainCrvM3 INTEGER NOT NULL DEFAULT 0,
  SelNALREGainCrvM4 INTEGER NOT NULL DEFAULT 0,
  SelNALREGainCrvP1 INTEGER NOT NULL DEFAULT 0,
  SelNALREGainCrvP2 INTEGER NOT NULL DEFAULT 0,
  SelNALREGainCrvP3 INTEGER NOT NULL DEFAULT 0,
  SelNALREGainCrvP4 INTEGER NOT NULL DEFAULT 0,
  SelNALREGainCrv1SrcType SMALLINT,
  SelNALREGainCrv2SrcType SMALLINT,
  SelNALREGainCrv3SrcType SMALLINT,
  SelNALREGainCrv4SrcType SMALLINT,
  SelNALREGainCrv1SrcAmp SMALLINT,
  SelNALREGainCrv2SrcAmp SMALLINT,
  SelNALREGainCrv3SrcAmp SMALLINT,
  SelNALREGainCrv4SrcAmp SMALLINT,
  SelNALREInsGainCrvM1 INTEGER NOT NULL DEFAULT 0,
  SelNALREInsGainCrvM2 INTEGER NOT NULL DEFAULT 0,
  SelNALREInsGainCrvM3 INTEGER NOT NULL DEFAULT 0,
  SelNALREInsGainCrvM4 INTEGER NOT NULL DEFAULT 0,
  SelNALREInsGainCrvP1 INTEGER NOT NULL DEFAULT 0,
  SelNALREInsGainCrvP2 INTEGER NOT NULL DEFAULT 0,
  SelNALREInsGainCrvP3 INTEGER NOT NULL DEFAULT 0,
  SelNALREInsGainCrvP4 INTEGER NOT NULL DEFAULT 0,
  SelNALREInsGainCrv1SrcType SMALLINT,
  SelNALREInsGainCrv2SrcType SMALLINT,
  SelNALREInsGainCrv3SrcType SMALLINT,
  SelNALREInsGainCrv4SrcType SMALLINT,
  SelNALREInsGainCrv1SrcAmp SMALLINT,
  SelNALREInsGainCrv2SrcAmp SMALLINT,
  SelNALREInsGainCrv3SrcAmp SMALLINT,
  SelNALREInsGainCrv4SrcAmp SMALLINT,
  SelNALRESplCrvM1 INTEGER NOT NULL DEFAULT 0,
  SelNALRESplCrvM2 INTEGER NOT NULL DEFAULT 0,
  SelNALRESplCrvM3 INTEGER NOT NULL DEFAULT 0,
  SelNALRESplCrvM4 INTEGER NOT NULL DEFAULT 0,
  SelNALRESplCrvP1 INTEGER NOT NULL DEFAULT 0,
  SelNALRESplCrvP2 INTEGER NOT NULL DEFAULT 0,
  SelNALRESplCrvP3 INTEGER NOT NULL DEFAULT 0,
  SelNALRESplCrvP4 INTEGER NOT NULL DEFAULT 0,
  SelNALRESplCrv1SrcType SMALLINT,
  SelNALRESplCrv2SrcType SMALLINT,
  SelNALRESplCrv3SrcType SMALLINT,
  SelNALRESplCrv4SrcType SMALLINT,
  SelNALRESplCrv1SrcAmp SMALLINT,
  SelNALRESplCrv2SrcAmp SMALLINT,
  SelNALRESplCrv3SrcAmp SMALLINT,
  SelNALRESplCrv4SrcAmp SMALLINT,
  SelNALCoupSplCrvM1 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupSplCrvM2 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupSplCrvM3 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupSplCrvM4 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupSplCrvP1 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupSplCrvP2 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupSplCrvP3 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupSplCrvP4 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupSplCrv1SrcType SMALLINT,
  SelNALCoupSplCrv2SrcType SMALLINT,
  SelNALCoupSplCrv3SrcType SMALLINT,
  SelNALCoupSplCrv4SrcType SMALLINT,
  SelNALCoupSplCrv1SrcAmp SMALLINT,
  SelNALCoupSplCrv2SrcAmp SMALLINT,
  SelNALCoupSplCrv3SrcAmp SMALLINT,
  SelNALCoupSplCrv4SrcAmp SMALLINT,
  SelNALCoupGAINCrvM1 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupGAINCrvM2 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupGAINCrvM3 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupGAINCrvM4 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupGAINCrvP1 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupGAINCrvP2 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupGAINCrvP3 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupGAINCrvP4 INTEGER NOT NULL DEFAULT 0,
  SelNALCoupGAINCrv1SrcType SMALLINT,
  SelNALCoupGAINCrv2SrcType SMALLINT,
  SelNALCoupGAINCrv3SrcType SMALLINT,
  SelNALCoupGAINCrv4SrcType SMALLINT,
  SelNALCoupGAINCrv1SrcAmp SMALLINT,
  SelNALCoupGAINCrv2SrcAmp SMALLINT,
  SelNALCoupGAINCrv3SrcAmp SMALLINT,
  SelNALCoupGAINCrv4SrcAmp SMALLINT
);
CREATE INDEX DSLSaveSelections_DSLTstCode ON DSLSaveSelections (DSLTstCode);

-- Not one of the tables above: made by the date conversion of older files,
-- and only when a text could not be read as a date. It keeps each such text
-- with the table, column and key of its row, so that nothing is lost.
CREATE TABLE UnconvertedDates (
  LogCode INTEGER PRIMARY KEY AUTOINCREMENT,
  TableName TEXT(64) COLLATE NOCASE,
  ColumnName TEXT(64) COLLATE NOCASE,
  RowKey INTEGER,
  OriginalText TEXT COLLATE NOCASE,
  ConvertedOn DATE
);

-- Not one of the tables above either: the counters of the office tables
-- that lists read, advanced by those tables' triggers at every row written
-- by any program, and a ring of the keys of each table's last rows written
-- (slot: the count modulo the ring's size). A list's sorted copy follows
-- them instead of every commit to the file (db/ChangeCounters.h).
CREATE TABLE TableChanges (
  TblName TEXT(64) PRIMARY KEY COLLATE NOCASE,
  TblChanges INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE RowChanges (
  RowTable TEXT(64) COLLATE NOCASE,
  RowSlot INTEGER,
  RowChange INTEGER,
  RowOldKey INTEGER,
  RowNewKey INTEGER,
  PRIMARY KEY (RowTable, RowSlot)
);

-- Not one of the tables above either: made by an import the first time the
-- person answers that a client of its source (a NOAH client, a client of
-- another office, of the older program) is a client of this office that
-- differs from it (another birth date or name, another number held here).
-- Each row keeps the source client as the person saw it (its source, number,
-- names and birth date, as the Client table would store them) beside the
-- office client, so that the next import of that same client, and the NOAH
-- hand-over, take the link without asking again; a source client that
-- changes again is asked about again. The office client's own particulars
-- stay as they are.
CREATE TABLE ClientLinks (
  LinkCode INTEGER PRIMARY KEY AUTOINCREMENT,
  CliCode INTEGER,
  LinkSource TEXT(10) COLLATE NOCASE,
  SrcNo TEXT(20) COLLATE NOCASE,
  SrcName TEXT(50) COLLATE NOCASE,
  SrcLastName TEXT(50) COLLATE NOCASE,
  SrcBirthDate DATE,
  LinkDate DATE
);
CREATE INDEX ClientLinks_SrcNo ON ClientLinks (LinkSource, SrcNo);

-- Not one of the tables above either: made by an import the first time it
-- copies a record that its source knows by an identity of its own (another
-- office's key of a test, charge or payment; the older program's code of an
-- audiogram; a NOAH client's audiogram by its moment). Each row links the
-- source record (whose source, its client there, its table and key) to the
-- copy here, with a fingerprint of the source record as the import last saw
-- it, copied or asked about: a record changed at the source is found again
-- as that record changed and the person is asked whether to take the
-- change, once for each change; and the office client holding the copies is
-- the source client's first candidate, whatever name it goes by now.
CREATE TABLE CopiedRecords (
  CopyCode INTEGER PRIMARY KEY AUTOINCREMENT,
  LinkSource TEXT(10) COLLATE NOCASE,
  SrcClient TEXT(50) COLLATE BINARY,
  SrcTable TEXT(20) COLLATE NOCASE,
  SrcKey TEXT(50) COLLATE BINARY,
  OfficeTable TEXT(20) COLLATE NOCASE,
  OfficeKey INTEGER,
  SrcSeen TEXT(20) COLLATE BINARY,
  LinkDate DATE
);
CREATE INDEX CopiedRecords_Source ON CopiedRecords (LinkSource, SrcTable, SrcKey);
-- A record known by a key its source gives records of several clients (the
-- key an earlier version gave a NOAH client's audiogram): found under its
-- client; and every link of a source client, through the same index's
-- first two columns.
CREATE INDEX CopiedRecords_ClientKey ON CopiedRecords (LinkSource, SrcClient, SrcTable, SrcKey);
CREATE INDEX CopiedRecords_Office ON CopiedRecords (OfficeTable, OfficeKey);

-- The import that runs on the office, while it runs (one at a time): its
-- kind, the workstation and user that run it, its process there ("pid
-- start boot") and when it began ("YYYY-MM-DD HH:MM:SS").
CREATE TABLE ImportInProgress (
  ImpRunCode INTEGER PRIMARY KEY,
  ImpKind TEXT(255) COLLATE NOCASE,
  ImpDesk TEXT(255) COLLATE NOCASE,
  ImpUser TEXT(255) COLLATE NOCASE,
  ImpProcess TEXT(255) COLLATE NOCASE,
  ImpStarted TEXT(19) COLLATE NOCASE
);

-- Made with the others above, by the upgrade of a file that lacks it: the
-- form in which the duplicate questions of a client save and the imports'
-- look-ups compare a client's names and numbers (db/ComparedForms.h):
-- without the blanks at their ends, every letter folded by the office's one
-- case rule. A row whose CmpName is empty (NULL) waits for its forms: the
-- triggers on Client put it so when a client is written by any program, and
-- the program fills it. Compared forms of a missing value are the empty text.
CREATE TABLE ClientCompared (
  CliCode INTEGER PRIMARY KEY,
  CmpName TEXT COLLATE BINARY,
  CmpLastName TEXT COLLATE BINARY,
  CmpNo TEXT COLLATE BINARY,
  CmpSocSec TEXT COLLATE BINARY
);
CREATE INDEX ClientCompared_Name ON ClientCompared (CmpName, CmpLastName);
CREATE INDEX ClientCompared_No ON ClientCompared (CmpNo);
CREATE INDEX ClientCompared_SocSec ON ClientCompared (CmpSocSec);
