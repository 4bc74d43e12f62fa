#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "data/database.h"

// The tables of both databases, defined once and created for either engine.
namespace schema {

enum class ColumnType { Autonumber, Text, Integer, Decimal, Date, DateTime };

struct Column
{
    QString name;
    ColumnType type;
    int length = 0; // Text: maximum length, 0 for unlimited; Decimal: precision, 0 for exact numeric
};

struct Table
{
    QString name;
    QList<Column> columns;
};

struct Index
{
    QString name;
    QString table;
    QString columns; // "fjbh, zdlsh"
    bool unique = false;
    // The columns on PostgreSQL where they differ (a byte-order collation, so that a range on a number prefix
    // means the same on every server).
    QString postgresColumns = {};
};

// 1: the tables of the first release. 2: unique document numbers per room, one reservation per room, the audit
// trail zf_czrzb and the indexes of the queries. 3: unique user ids; the backup and audit trail entries granted
// to admin. 4: the settled lines indexed in the order the line query lists them.
constexpr int CurrentVersion = 4;
// Initial password of the built-in operator admin; the login's hint label names it.
inline constexpr char InitialAdminPassword[] = "1";

const QList<Table> &tables();
const QList<Index> &indexes();
const Table *findTable(const QString &name);

QString createTableStatement(const Table &table, Engine engine);

// Brings the database to CurrentVersion in one transaction: creates missing tables and columns, runs the
// upgrade steps of every later version, creates missing indexes and seeds a new database. Refuses (naming the
// rows) when rows already break a unique index it has to create. Two workstations upgrading at once take turns.
// Safe to run on every connect.
bool ensure(const QSqlDatabase &db, QString *error);
// True when the database holds every table of the schema.
bool isComplete(const QSqlDatabase &db);
int storedVersion(const QSqlDatabase &db);

} // namespace schema
