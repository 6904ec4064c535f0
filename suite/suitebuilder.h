#pragma once

#include "platform/db/dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kavlo::suite {

// Splits a script into statements: at ";" ending a line of code, except inside trigger bodies
// (which end at "END;") and PostgreSQL dollar-quoted bodies.
QStringList splitScript(const QString &script);

// A table script written once, made into what one database takes (index names, references
// between attached SQLite schemas, generated keys, binary columns).
QString adaptTables(const QString &script, db::Dialect dialect);

// Creates the suite's schemas, tables, routines, messages and (PostgreSQL) the role
// kavlo_user on an empty database. Throws DatabaseError, leaving nothing half made on
// PostgreSQL (one transaction) and refusing a SQLite folder that already holds a suite.
void createSuite(QSqlDatabase &db, db::Dialect dialect);

// Refuses, before anything is written, a folder where `createSuite` must not make an
// embedded suite: one that already holds a suite (recognised by the mark createSuite leaves
// in main.db) or that holds anything else. A new or empty folder passes.
void checkSqliteCreationFolder(const QString &directory);

// Creates (or updates) a login user that may use the suite and see the given companies.
// The password is taken from the caller; PostgreSQL receives only its SCRAM verifier.
void grantUser(QSqlDatabase &db, db::Dialect dialect, const QString &user, const QString &password,
               const QList<int> &empresas);

// Runs statements one by one; throws DatabaseError with the database's message.
void runStatements(QSqlDatabase &db, const QStringList &statements);

} // namespace kavlo::suite
