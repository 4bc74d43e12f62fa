#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// Emptying the business data for a fresh start, and clearing old water and electricity lines. Charge items,
// option lists, settings, income and expense, operators and grants stay.
class SystemInitialisation
{
    Q_DECLARE_TR_FUNCTIONS(SystemInitialisation)
public:
    // The server tables initialisation empties, in order.
    static const QStringList &clearedTables();

    // Empties the server tables in one transaction with its audit row, then the workstation's own pending lines.
    // A failure on the server rolls everything back and deletes nothing locally.
    static bool initialise(const QSqlDatabase &server, const QSqlDatabase &local, QString *error);

    // The year the year box shows at first: that of the day 365 days ago.
    static QString defaultYear(const QDate &today);
    static const QStringList &yearChoices();
    // The typed year: four digits, not after this year; otherwise the message why not.
    static std::optional<int> readYear(const QString &text, const QDate &today, QString *message);
    // Deletes the settled "电费" and "水费" lines of the years before the year, in one transaction with its audit
    // row.
    static bool clearMeterLines(const QSqlDatabase &server, int year, QString *error);

private:
    static bool emptyServerTables(const QSqlDatabase &server, QString *error);
};
