// What each delete of the Office Manager and the hearing-aid window does
// with its record and with the rows that hang on it, said once per record
// (db/RecordRows.h): the delete writes what is said here, and its question
// is checked against the same rows, read when it is put, when it writes.
//
//   client            flagged; her aids freed; her tests removed with their
//                     rows; her services and payments kept
//   hearing aid model removed; its aids removed, each as an aid
//   hearing aid       removed; its tests removed with their rows, its repair
//                     records removed (no list reaches them once the aid is
//                     gone); the services booked on it kept
//   manufacturer      flagged; its models and test instruments freed
//   test instrument   flagged; its tests freed
//   personnel         flagged; their tests freed
#pragma once

#include <cstdint>

#include "db/RecordRows.h"
#include "jet/Connection.h"

namespace orvalis::office {

const db::RowKind& clientDelete();
const db::RowKind& aidModelDelete();
const db::RowKind& individualAidDelete();
const db::RowKind& manufacturerDelete();
const db::RowKind& instrumentDelete();
const db::RowKind& personnelDelete();

// Removes an individual aid as individualAidDelete says, in one
// transaction. Throws jet::DbError; nothing is removed then.
void deleteIndividualAid(jet::Connection& db, std::int64_t cliAidCode);

}  // namespace orvalis::office
