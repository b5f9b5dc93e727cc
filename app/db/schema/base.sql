-- Base tables of the office database.
--
-- Conventions every table here follows:
--   key of a table numbered by the database  INTEGER PRIMARY KEY AUTOINCREMENT
--                                            (a deleted key is never handed out again,
--                                            so rows left behind by older files cannot
--                                            attach themselves to a new row)
--   long whole number                        INTEGER
--   16-bit / 8-bit whole number              SMALLINT / TINYINT
--   single / double precision number         FLOAT / DOUBLE
--   money, whole ten-thousandths             CURRENCY
--   yes/no, 0 or 1                           INTEGER NOT NULL DEFAULT 0
--   text of at most n characters             TEXT(n) COLLATE NOCASE
--   long text                                TEXT COLLATE NOCASE
--   date 'YYYY-MM-DD', time 'HH:MM:SS'       DATE, TIME
-- No foreign keys are declared: older and imported files may hold references
-- that do not resolve, and deletes that cascade are written out explicitly.
-- Columns that the upgrade adds to older files stand last in each table, in
-- the order the upgrade adds them, so every file has the same column order.
-- Each record list has an index named <table>_ListOrder on its delete flag,
-- its default sort columns and its key: a page anywhere in the list is then
-- counted to inside that index. The client search has Client_Search<box>
-- indexes (its order, and each box's column after the delete flag), which
-- also serve the sort orders of those columns; other orders get an index
-- made when they are first used (<table>_Order_...). Every column a save
-- looks up is indexed. The upgrade adds these to older files.

CREATE TABLE Client (
  CliCode INTEGER PRIMARY KEY AUTOINCREMENT,
  CliName TEXT(50) COLLATE NOCASE,
  CliLastName TEXT(50) COLLATE NOCASE,
  CliNo TEXT(20) COLLATE NOCASE,
  CliSocSec TEXT(11) COLLATE NOCASE,
  CliGender TEXT(1) COLLATE NOCASE,
  CliBirthDate DATE,
  CliRegDate DATE,
  CliLastEntryDate DATE,
  CliAddress TEXT(250) COLLATE NOCASE,
  CliCity TEXT(20) COLLATE NOCASE,
  CliState TEXT(20) COLLATE NOCASE,
  CliZipCode TEXT(30) COLLATE NOCASE,
  CliCountry TEXT(20) COLLATE NOCASE,
  CliPhone1 TEXT(30) COLLATE NOCASE,
  CliPhone2 TEXT(30) COLLATE NOCASE,
  CliOfficePhone TEXT(30) COLLATE NOCASE,
  CliCellPhone3 TEXT(30) COLLATE NOCASE,
  CliEmail TEXT(50) COLLATE NOCASE,
  CliPhysician TEXT(50) COLLATE NOCASE,
  CliIllness TEXT COLLATE NOCASE,
  CliInsAgency TEXT(50) COLLATE NOCASE,
  CliInsGroupNo TEXT(50) COLLATE NOCASE,
  CliInsPolicyNo TEXT(50) COLLATE NOCASE,
  CliInsPhone TEXT(30) COLLATE NOCASE,
  CliComment TEXT COLLATE NOCASE,
  CliPicture TEXT(150) COLLATE NOCASE,
  CliDel INTEGER NOT NULL DEFAULT 0,
  CliHearingLoss TEXT(100) COLLATE NOCASE
);
CREATE INDEX Client_CliName ON Client (CliName);
CREATE INDEX Client_CliLastName ON Client (CliLastName);
CREATE INDEX Client_CliNo ON Client (CliNo);
CREATE INDEX Client_CliSocSec ON Client (CliSocSec);
CREATE INDEX Client_ListOrder ON Client (CliDel, CliLastName, CliName, CliCode);
CREATE INDEX Client_SearchOrder ON Client (CliDel, CliName, CliLastName, CliCode);
CREATE INDEX Client_SearchNo ON Client (CliDel, CliNo, CliName, CliLastName, CliZipCode);
CREATE INDEX Client_SearchZipCode ON Client (CliDel, CliZipCode, CliName, CliLastName, CliNo);
CREATE INDEX Client_SearchBirthDate ON Client (CliDel, CliBirthDate);
CREATE INDEX Client_SearchLastVisit ON Client (CliDel, CliLastEntryDate);

CREATE TABLE HearingAid (
  AidCode INTEGER PRIMARY KEY AUTOINCREMENT,
  ManCode INTEGER,
  AidModel TEXT(255) COLLATE NOCASE,
  AidType TEXT(255) COLLATE NOCASE,
  AidSubType TEXT(255) COLLATE NOCASE,
  AidBattType TEXT(255) COLLATE NOCASE,
  AidBattSize TEXT(255) COLLATE NOCASE,
  AidComment TEXT COLLATE NOCASE,
  AidDel INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX HearingAid_ManCode ON HearingAid (ManCode);
CREATE INDEX HearingAid_AidModel ON HearingAid (AidModel);
CREATE INDEX HearingAid_ListOrder ON HearingAid (AidDel, AidModel, AidCode);

CREATE TABLE CliAid (
  CliAidCode INTEGER PRIMARY KEY AUTOINCREMENT,
  CliCode INTEGER,
  AidCode INTEGER,
  AidSerialNo TEXT(50) COLLATE NOCASE,
  AidEar TEXT(1) COLLATE NOCASE,
  HAColor INTEGER,
  HAShape TEXT COLLATE NOCASE,
  HAPicture TEXT(255) COLLATE NOCASE,
  HAComment TEXT COLLATE NOCASE,
  HAType TEXT(100) COLLATE NOCASE,
  HABattSize TEXT(20) COLLATE NOCASE,
  HAWarrantyDate DATE,
  HAPurchaseDate DATE
);
CREATE INDEX CliAid_CliCode ON CliAid (CliCode);
CREATE INDEX CliAid_AidCode ON CliAid (AidCode);
CREATE INDEX CliAid_AidSerialNo ON CliAid (AidSerialNo);

CREATE TABLE Manufacturer (
  ManCode INTEGER PRIMARY KEY AUTOINCREMENT,
  ManName TEXT(100) COLLATE NOCASE,
  ManType TEXT(50) COLLATE NOCASE,
  ManAddress TEXT(250) COLLATE NOCASE,
  ManCity TEXT(30) COLLATE NOCASE,
  ManState TEXT(255) COLLATE NOCASE,
  ManZipCode TEXT(30) COLLATE NOCASE,
  ManCountry TEXT(30) COLLATE NOCASE,
  ManPhone TEXT(50) COLLATE NOCASE,
  ManEmail TEXT(50) COLLATE NOCASE,
  ManComment TEXT(250) COLLATE NOCASE,
  ManDel INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX Manufacturer_ManName ON Manufacturer (ManName);
CREATE INDEX Manufacturer_ListOrder ON Manufacturer (ManDel, ManName, ManCode);

CREATE TABLE Instrument (
  InsCode INTEGER PRIMARY KEY AUTOINCREMENT,
  ManCode INTEGER,
  InsModel TEXT(10) COLLATE NOCASE,
  InsType TEXT(255) COLLATE NOCASE,
  InsSerialNo TEXT(50) COLLATE NOCASE,
  InsManDate DATE,
  InsCalibDate DATE,
  InsCalibOpr TEXT(255) COLLATE NOCASE,
  InsComment TEXT(250) COLLATE NOCASE,
  InsDel INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX Instrument_ManCode ON Instrument (ManCode);
CREATE INDEX Instrument_ListOrder ON Instrument (InsDel, InsModel, InsCode);

CREATE TABLE Personel (
  PerCode INTEGER PRIMARY KEY AUTOINCREMENT,
  PerName TEXT(50) COLLATE NOCASE,
  PerLastName TEXT(50) COLLATE NOCASE,
  PerSocSec TEXT(11) COLLATE NOCASE,
  PerGender TEXT(1) COLLATE NOCASE,
  PerBirthDate DATE,
  PerStartDate DATE,
  PerFinishDate DATE,
  PerDuty TEXT(50) COLLATE NOCASE,
  PerAddress TEXT(250) COLLATE NOCASE,
  PerCity TEXT(30) COLLATE NOCASE,
  PerState TEXT(2) COLLATE NOCASE,
  PerZipCode TEXT(30) COLLATE NOCASE,
  PerCountry TEXT(30) COLLATE NOCASE,
  PerPhone1 TEXT(30) COLLATE NOCASE,
  PerPhone2 TEXT(30) COLLATE NOCASE,
  PerPicture TEXT(150) COLLATE NOCASE,
  PerComment TEXT(250) COLLATE NOCASE,
  PerDel INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX Personel_PerLastName ON Personel (PerLastName);
CREATE INDEX Personel_ListOrder ON Personel (PerDel, PerLastName, PerName, PerCode);

CREATE TABLE AidRepair (
  RepCode INTEGER PRIMARY KEY AUTOINCREMENT,
  CliAidCode INTEGER,
  ManCode INTEGER,
  RepSentDate DATE,
  RepBackDate DATE,
  RepComment TEXT COLLATE NOCASE
);
CREATE INDEX AidRepair_CliAidCode ON AidRepair (CliAidCode);

CREATE TABLE Test (
  TstCode INTEGER PRIMARY KEY AUTOINCREMENT,
  CliCode INTEGER,
  CliAidCode INTEGER,
  TstTypeNo SMALLINT,
  TstDate DATE,
  TstTime TIME,
  PerCode INTEGER,
  InsCode INTEGER,
  TstComment TEXT COLLATE NOCASE,
  TstDel INTEGER NOT NULL DEFAULT 0,
  TstUser TEXT(50) COLLATE NOCASE,
  TstElsewhere INTEGER NOT NULL DEFAULT 0,
  TstInsNamed TEXT(50) COLLATE NOCASE
);
CREATE INDEX Test_CliCode ON Test (CliCode);
CREATE INDEX Test_CliAidCode ON Test (CliAidCode);
CREATE INDEX Test_TstDate ON Test (TstDate, TstTypeNo);

CREATE TABLE HitTest (
  HitCode INTEGER PRIMARY KEY AUTOINCREMENT,
  TstCode INTEGER,
  HitMaxFrVal DOUBLE,
  HitMaxDbVal DOUBLE,
  HitAttack DOUBLE,
  HitRelease DOUBLE,
  HitAidType SMALLINT,
  HitfogSrc DOUBLE,
  HitEqINs DOUBLE,
  HitbattType SMALLINT,
  HitBattDrain DOUBLE,
  HitbattSize DOUBLE,
  HitIOFr DOUBLE
);
CREATE INDEX HitTest_TstCode ON HitTest (TstCode);

CREATE TABLE HitPm1 (
  HitCode INTEGER,
  HTestType SMALLINT,
  HRefGain DOUBLE,
  HCrvGain DOUBLE,
  HRsLim DOUBLE,
  HCoilSn DOUBLE,
  HAvSpl DOUBLE,
  HAvFog DOUBLE,
  HAvf1 DOUBLE,
  HAvf2 DOUBLE,
  HAvf3 DOUBLE,
  HThd1 DOUBLE,
  HThd2 DOUBLE,
  HThd3 DOUBLE,
  HDst1 DOUBLE,
  HDst2 DOUBLE,
  HDst3 DOUBLE,
  HSrc1 SMALLINT,
  HSrc2 SMALLINT,
  HSrc3 SMALLINT,
  HF1 DOUBLE,
  HF2 DOUBLE,
  HSplitsAvg DOUBLE,
  HAttack1 DOUBLE,
  HAttack2 DOUBLE,
  HAttack3 DOUBLE,
  HAttack4 DOUBLE,
  HAttack5 DOUBLE,
  HRelease1 DOUBLE,
  HRelease2 DOUBLE,
  HRelease3 DOUBLE,
  HRelease4 DOUBLE,
  HRelease5 DOUBLE,
  RSETS FLOAT
);
CREATE INDEX HitPm1_HitCode ON HitPm1 (HitCode);

CREATE TABLE HitPm2 (
  HitCode INTEGER,
  HTestType SMALLINT,
  HF1 DOUBLE,
  HF2 DOUBLE,
  HTHD500 DOUBLE,
  Hdst DOUBLE,
  HThd800 DOUBLE,
  HThd1600 DOUBLE,
  HRtgCalc DOUBLE,
  HTgrtg DOUBLE,
  HRefFr DOUBLE,
  HRsLim DOUBLE,
  HDstFr DOUBLE,
  HMsRtg DOUBLE,
  HRtgCalc2 DOUBLE
);
CREATE INDEX HitPm2_HitCode ON HitPm2 (HitCode);

CREATE TABLE HitPm3 (
  HitCode INTEGER,
  H3testType SMALLINT,
  H3Nspl90 DOUBLE,
  H3FOGNs DOUBLE,
  H3TGRtg DOUBLE,
  H3Settime SMALLINT,
  H3MeasBWidthL SMALLINT,
  H3MeasBWidthH SMALLINT,
  H3NoiseType TEXT(255) COLLATE NOCASE,
  H3CrestFactor SMALLINT,
  H3AnlyMethod TEXT(255) COLLATE NOCASE,
  H3AnlyWindow TEXT(255) COLLATE NOCASE,
  H3MeasAvrg SMALLINT,
  H3FilterBWidth SMALLINT,
  H3FilterSmooth TEXT(255) COLLATE NOCASE,
  H3BaseAmp DOUBLE
);
CREATE INDEX HitPm3_HitCode ON HitPm3 (HitCode);

CREATE TABLE CurveParam (
  CurCode INTEGER PRIMARY KEY AUTOINCREMENT,
  TstCode INTEGER,
  CurType SMALLINT,
  CurRef TEXT(255) COLLATE NOCASE,
  CurXTitle TEXT(255) COLLATE NOCASE,
  CurYTitle TEXT(255) COLLATE NOCASE,
  CurZTitle TEXT(255) COLLATE NOCASE,
  CurXMeas TEXT(255) COLLATE NOCASE,
  CurYMeas TEXT(255) COLLATE NOCASE,
  CurZMeas TEXT(255) COLLATE NOCASE,
  CurPoint TEXT(255) COLLATE NOCASE,
  CurOther TEXT(255) COLLATE NOCASE,
  CurComment TEXT COLLATE NOCASE,
  curfxflag0 SMALLINT,
  CurFxFlag1 SMALLINT,
  CurFxtime0 SMALLINT,
  CurFxtime1 SMALLINT,
  CurFxSrcAmp SMALLINT,
  CurFxHighestVal SMALLINT,
  CurFxRMS SMALLINT,
  CurFxNoiseRed SMALLINT,
  CurEar SMALLINT,
  CurDel INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX CurveParam_TstCode ON CurveParam (TstCode);
CREATE INDEX CurveParam_CurType ON CurveParam (CurType);

CREATE TABLE CurveData (
  CurCode INTEGER,
  CurDatXVal DOUBLE,
  CurDatYVal DOUBLE,
  CurDatZVal DOUBLE
);
CREATE INDEX CurveData_CurCode ON CurveData (CurCode, CurDatXVal);

CREATE TABLE CrvDistData (
  CurCode INTEGER,
  CDDatXVal DOUBLE,
  CDDatYVal DOUBLE
);
CREATE INDEX CrvDistData_CurCode ON CrvDistData (CurCode, CDDatXVal);

-- Rows belonging to a curve that only the merge import copies; apart from
-- CurCode its columns are this program's own.
CREATE TABLE CrvInSrcData (
  CurCode INTEGER,
  CISDatXVal DOUBLE,
  CISDatYVal DOUBLE
);
CREATE INDEX CrvInSrcData_CurCode ON CrvInSrcData (CurCode);

CREATE TABLE HitCurve (
  CurCode INTEGER,
  HcSignalType SMALLINT,
  HcDistStat TEXT(255) COLLATE NOCASE,
  HcInsitu TEXT(255) COLLATE NOCASE,
  HcRefMic TEXT(255) COLLATE NOCASE,
  HcSmooth TEXT(255) COLLATE NOCASE,
  HcEnv TEXT(255) COLLATE NOCASE,
  HcFiltering TEXT(255) COLLATE NOCASE,
  HcLevelStat TEXT(255) COLLATE NOCASE,
  HcCurveVal TEXT(255) COLLATE NOCASE,
  HcOesCorrect TEXT(255) COLLATE NOCASE,
  HcEar TEXT(255) COLLATE NOCASE,
  HcCrvModify TEXT(255) COLLATE NOCASE,
  HcSrcType SMALLINT,
  HcCicCorrect TEXT(255) COLLATE NOCASE,
  HcCurType SMALLINT,
  HcCType SMALLINT,
  HcSrcAmp DOUBLE,
  HcPkVal DOUBLE,
  HcCrvRms DOUBLE,
  HcNsRed DOUBLE,
  HcBiasSrc DOUBLE,
  HcBiasFreq DOUBLE,
  HcFlg1 INTEGER,
  HcFlg2 INTEGER,
  HcHdr1 DOUBLE,
  HcHdr2 DOUBLE,
  HcCNum DOUBLE
);
CREATE INDEX HitCurve_CurCode ON HitCurve (CurCode);

CREATE TABLE RefCurve (
  TstCode INTEGER,
  CurCode INTEGER,
  RefNo INTEGER,
  RefComment TEXT(255) COLLATE NOCASE
);
CREATE INDEX RefCurve_TstCode ON RefCurve (TstCode);
CREATE INDEX RefCurve_CurCode ON RefCurve (CurCode);

CREATE TABLE AudioTest (
  AudCode INTEGER PRIMARY KEY AUTOINCREMENT,
  TstCode INTEGER,
  AudCommentR TEXT(255) COLLATE NOCASE,
  AudreliabilityR TEXT(255) COLLATE NOCASE,
  AudRPTAvgVal2 TEXT(255) COLLATE NOCASE,
  AudRPTAvgVal3 TEXT(255) COLLATE NOCASE,
  AudCommentL TEXT(255) COLLATE NOCASE,
  AudreliabilityL TEXT(255) COLLATE NOCASE,
  AudLPTAvgVal2 TEXT(255) COLLATE NOCASE,
  AudLPTAvgVal3 TEXT(255) COLLATE NOCASE,
  AudDiscr1Val TEXT(255) COLLATE NOCASE,
  AudDiscr2Val TEXT(255) COLLATE NOCASE,
  AudSrtWLMedia TEXT(255) COLLATE NOCASE,
  AudSpcTst1 TEXT(255) COLLATE NOCASE,
  AudSpcTst2 TEXT(255) COLLATE NOCASE,
  AudSrtElist TEXT(255) COLLATE NOCASE,
  AudSrtEMethod TEXT(255) COLLATE NOCASE,
  AudSrtFFlist TEXT(255) COLLATE NOCASE,
  AudSrtFFMethod TEXT(255) COLLATE NOCASE,
  AudDiscr1EList TEXT(255) COLLATE NOCASE,
  AudDiscr1EMethod TEXT(255) COLLATE NOCASE,
  AudDiscr1FFList TEXT(255) COLLATE NOCASE,
  AudDiscr1FFMethod TEXT(255) COLLATE NOCASE,
  AudDiscr2EList TEXT(255) COLLATE NOCASE,
  AudDiscr2EMethod TEXT(255) COLLATE NOCASE,
  AudDiscr2FFList TEXT(255) COLLATE NOCASE,
  AudDiscr2FFMethod TEXT(255) COLLATE NOCASE,
  TargetConvR TINYINT,
  TargetConvL TINYINT,
  AudSpcTst3 TEXT(255) COLLATE NOCASE,
  AudSpcTst4 TEXT(255) COLLATE NOCASE
);
CREATE INDEX AudioTest_TstCode ON AudioTest (TstCode);

CREATE TABLE AudioParam (
  AudCode INTEGER,
  AudLineNo SMALLINT,
  AudEar SMALLINT,
  aidCode SMALLINT,
  AudSRTHtl INTEGER,
  AudSRTML INTEGER,
  audUCL INTEGER,
  audMCL INTEGER,
  audDiscr1HTL INTEGER,
  audDiscr1Mask INTEGER,
  audDiscr1Scr INTEGER,
  audDiscr2HTL INTEGER,
  audDiscr2Mask INTEGER,
  audDiscr2Scr INTEGER
);
CREATE INDEX AudioParam_AudCode ON AudioParam (AudCode, AudLineNo);

CREATE TABLE DSLTest (
  DSLTstCode INTEGER PRIMARY KEY AUTOINCREMENT,
  TstCode INTEGER,
  dsltsttype INTEGER,
  DSLDataEar INTEGER,
  DSLAidCode INTEGER,
  DSLCircuitType INTEGER,
  DSLupperLimit INTEGER,
  DSLLoudnessFn INTEGER,
  DSLRECD INTEGER,
  DSLHLToSPLTransform INTEGER,
  DSLTransducer INTEGER,
  DSLspeechSpectrum INTEGER,
  DSLHighLData INTEGER,
  DSLHighLInput INTEGER,
  DSLMidLData INTEGER,
  DSLMidLInput INTEGER,
  DSLMidLInputType INTEGER,
  DSLLowLInput INTEGER,
  DSLAidStyle INTEGER,
  DSLCompTh INTEGER,
  DSLAudioData INTEGER,
  DSLResGain SMALLINT,
  DSLResInput SMALLINT,
  DSLInsCode_1 INTEGER,
  DSLInsCode_2 INTEGER,
  DSLComment TEXT COLLATE NOCASE,
  DSLLastSaveDate TEXT(50) COLLATE NOCASE,
  DSLLastSaveTime TEXT(50) COLLATE NOCASE,
  DSLDoctor TEXT(255) COLLATE NOCASE,
  NALNumOfAids SMALLINT,
  NALChannels SMALLINT,
  NALTubing SMALLINT,
  NALventing SMALLINT,
  NALThType SMALLINT,
  NALmeasRECDType SMALLINT,
  NALTransducerTHInputType SMALLINT,
  NALRECDEntryType SMALLINT,
  NALREDDEntryType SMALLINT,
  NALREUGEntryType SMALLINT,
  NALCrvSignalOutputType SMALLINT,
  NALprmOutputType1 SMALLINT,
  NALprmOutputType2 SMALLINT,
  NALprmGainAt1Selection SMALLINT,
  NALprmGainAt2Selection SMALLINT,
  NALprmGainAt3Selection SMALLINT,
  DSLSignalFilter SMALLINT,
  NALWBCT SMALLINT,
  NALCompThWBSignal SMALLINT,
  NALOrientation SMALLINT,
  NALrefPosition SMALLINT,
  NALrefMicrophone SMALLINT,
  NALMicExist SMALLINT,
  NALTargetTypeSelection SMALLINT,
  NALLimiting SMALLINT,
  DSLVersion SMALLINT,
  DSLMax INTEGER,
  NALUseBCValues SMALLINT
);
CREATE INDEX DSLTest_TstCode ON DSLTest (TstCode, DSLDataEar);

CREATE TABLE DSLTestData (
  DSLDataCode INTEGER PRIMARY KEY AUTOINCREMENT,
  DSLTstCode INTEGER,
  DSLDataType INTEGER,
  DSLDataSource DOUBLE,
  DSLDataInput DOUBLE,
  crvState SMALLINT,
  CrvSpcWeightType SMALLINT,
  CrvSrcType SMALLINT,
  CrvSrcVal SMALLINT,
  CrvMeasType SMALLINT,
  crvMeasTEST SMALLINT,
  CrvSignalType SMALLINT
);
CREATE INDEX DSLTestData_DSLTstCode ON DSLTestData (DSLTstCode);

CREATE TABLE DSLData (
  DSLDataCode INTEGER,
  DSLInputVal DOUBLE,
  DSLXDataVal SMALLINT,
  DSLYDataVal DOUBLE,
  DSLZDataVal DOUBLE
);
CREATE INDEX DSLData_DSLDataCode ON DSLData (DSLDataCode);

CREATE TABLE DSLTestDefaults (
  CliCode INTEGER,
  DSLDEar SMALLINT,
  DSLDCircuitType INTEGER,
  DSLDUpperLimit INTEGER,
  DSLDLoudnessFn INTEGER,
  DSLDRECD INTEGER,
  DSLDHLToSPLTransform INTEGER,
  DSLDTransducer INTEGER,
  DSLDSpeechSpectrum INTEGER,
  DSLDHighlData INTEGER,
  DSLDHighLInput INTEGER,
  DSLDMidLData INTEGER,
  DSLDMidLInput INTEGER,
  DSLDMidLInputType INTEGER,
  DSLDLowLInput INTEGER,
  DSLDAidStyle INTEGER,
  DSLDCompTh INTEGER,
  DSLDAudioData INTEGER,
  NALNumOfAids SMALLINT,
  NALChannels SMALLINT,
  NALLimiting SMALLINT,
  NALTubing SMALLINT,
  NALventing SMALLINT,
  NALThType SMALLINT,
  NALmeasRECDType SMALLINT,
  NALTransducerTHInputType SMALLINT,
  NALRECDEntryType SMALLINT,
  NALREDDEntryType SMALLINT,
  NALREUGEntryType SMALLINT,
  NALCompThWBSignal SMALLINT,
  NALOrientation SMALLINT,
  DSLDSignalFilter SMALLINT,
  DSLDMax INTEGER,
  NALUseBCValues SMALLINT
);
CREATE INDEX DSLTestDefaults_CliCode ON DSLTestDefaults (CliCode, DSLDEar);

-- Code tables: a code and its name. Old files may hold a code twice; only the
-- first row of a code is read, so the code is indexed, not unique.
CREATE TABLE "Test Type" (
  TstTypeNo SMALLINT,
  TestType TEXT(255) COLLATE NOCASE
);
CREATE INDEX TestType_TstTypeNo ON "Test Type" (TstTypeNo);

CREATE TABLE CurveType (
  CCode SMALLINT,
  CType TEXT(255) COLLATE NOCASE
);
CREATE INDEX CurveType_CCode ON CurveType (CCode);

CREATE TABLE DSLDataType (
  DSLDataTypeNo SMALLINT,
  DSLDataType TEXT(255) COLLATE NOCASE
);
CREATE INDEX DSLDataType_DSLDataTypeNo ON DSLDataType (DSLDataTypeNo);
