#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "data/database.h"

// The tables of both databases, defined once and created for either engine.
namespace schema {

// Binary: bytes kept as they are (bytea on PostgreSQL, blob on SQLite), such as a scanned page.
enum class ColumnType { Autonumber, Text, Integer, Decimal, Date, DateTime, Binary };

struct Column
{
    QString name;
    ColumnType type;
    int length = 0; // Text: maximum length, 0 for unlimited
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

// The columns a table is written with, for the tables that more than one place writes: each builds its insert
// from here, so that the places cannot drift apart. The insert's parameters are named after the columns.
struct RowColumns
{
    QString table;
    QStringList columns;

    // "insert into table(a,b) values(:a,:b)".
    QString insertStatement() const;
    // Several rows in one statement: "insert into table(a,b) values(:a0,:b0),(:a1,:b1),…".
    QString insertRowsStatement(qsizetype rows) const;
    // The same table with more columns after these (the server copy's bdiid).
    RowColumns plus(const QStringList &more) const;
};

// What every charge line carries, pending or settled.
inline const QStringList ChargeLineColumns = {
    QStringLiteral("zdlsh"),  QStringLiteral("sgdh"),   QStringLiteral("fjbh"),   QStringLiteral("fjmc"),
    QStringLiteral("fjlx"),   QStringLiteral("sflx"),   QStringLiteral("fymc"),   QStringLiteral("scdbsl"),
    QStringLiteral("bcdbsl"), QStringLiteral("scsbsl"), QStringLiteral("bcsbsl"), QStringLiteral("sl"),
    QStringLiteral("dj"),     QStringLiteral("ysfje"),  QStringLiteral("zkje"),   QStringLiteral("ssje"),
    QStringLiteral("czy"),    QStringLiteral("jzrq"),   QStringLiteral("nf"),     QStringLiteral("yf"),
    QStringLiteral("fkiid"),  QStringLiteral("fkxm")};
// A pending line's local copy; the server copy adds bdiid.
inline const RowColumns PendingLineRow{QStringLiteral("zf_fjsfmxlsb"),
                                       ChargeLineColumns + QStringList{QStringLiteral("tzbz")}};
inline const RowColumns SettledLineRow{QStringLiteral("zf_fjsfmxb"),
                                       ChargeLineColumns + QStringList{QStringLiteral("sfrq")}};
inline const RowColumns GrantRow{
    QStringLiteral("yhqxb"), {QStringLiteral("loginuser"), QStringLiteral("funcename"), QStringLiteral("funccname")}};
inline const RowColumns OperatorRow{
    QStringLiteral("userk"),
    {QStringLiteral("dm"), QStringLiteral("loginuser"), QStringLiteral("pd"), QStringLiteral("userid")}};
inline const RowColumns ChargeItemRow{QStringLiteral("zf_sfxmb"),
                                      {QStringLiteral("sfmc"), QStringLiteral("sflx"), QStringLiteral("dj")}};
inline const RowColumns OptionEntryRow{QStringLiteral("zf_fjfzszb"), {QStringLiteral("fzbz"), QStringLiteral("fznr")}};
inline const RowColumns ReceiptHeaderRow{QStringLiteral("zf_dyszb"),
                                         {QStringLiteral("gsmc"), QStringLiteral("gsdh"), QStringLiteral("gsdz"),
                                          QStringLiteral("gsqt"), QStringLiteral("zleft")}};

// 1: the tables of the first release. 2: unique document numbers per room, one reservation per room, the audit
// trail zf_czrzb and the indexes of the queries. 3: unique user ids; the backup and audit trail entries granted
// to admin. 4: the settled lines indexed in the order the line query lists them. 5: userk.yfjejx keeps six decimals
// on PostgreSQL like the other amounts. 6: the server copy of a pending line names the workstation that wrote it
// (zf_fjsfmxlsb.gzzid), and a workstation keeps its identity in zf_gzzb. 7: the pending lines indexed by their
// check-out mark, so that the room board finds the rooms leaving without reading every pending line. 8: the
// meter-reading sheet granted to admin. 9: the picture printed on arrears notices (zf_dyszb.ckdtp); the day-end
// report entry granted to admin. 10: the contract template zf_htmb and its window granted to admin; a history row
// names the document of its rent line (zdlsh). 11: the signed pages of a lease (zf_htfj).
constexpr int CurrentVersion = 11;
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
// A database that a newer program has brought past CurrentVersion holds tables this program does not know: it
// is refused before anything is written. The refusal names both versions; empty when the database is not newer.
QString newerVersionRefusal(const QSqlDatabase &db);

} // namespace schema
