/*
 * Clears business data for a fresh start and removes old water and electricity lines. initialise
 * empties the listed server tables in one transaction with an audit row, then clears the pending
 * charge lines of the local database. clearMeterLines deletes lines of both kinds from before a
 * chosen year. readYear, defaultYear and yearChoices supply that year.
 */
#include "admin/systeminitialisation.h"

#include "app/operatorcontext.h"
#include "data/audittrail.h"
#include "data/query.h"
#include "data/refusal.h"

#include <QRegularExpression>

namespace {
// The pending charge lines: emptied on the server with the other tables and, by initialise, in the
// local database as well.
const QString PendingLines = QStringLiteral("zf_fjsfmxlsb");
} // namespace

const QStringList &SystemInitialisation::clearedTables()
{
    static const QStringList tables = {QStringLiteral("zf_fjb"), QStringLiteral("zf_fjczbakb"),
                                       // The signed copies of the leases go with the history they belong to.
                                       QStringLiteral("zf_htfj"), QStringLiteral("zf_fjsfhzb"),
                                       QStringLiteral("zf_fjsfmxb"), PendingLines, QStringLiteral("zf_fkxxb"),
                                       QStringLiteral("zf_sdb"), QStringLiteral("zf_spjhb"), QStringLiteral("zf_ydb")};
    return tables;
}

bool SystemInitialisation::initialise(const QSqlDatabase &server, const QSqlDatabase &local, QString *error)
{
    QString failure;
    if (!emptyServerTables(server, &failure))
        return fail(error, tr("初始化没有完成，数据没有清除：%1").arg(failure));
    // The local delete runs only after the server transaction has committed, so a failure here
    // leaves the server cleared, and the message says so.
    if (!execute(local, QStringLiteral("delete from ") + PendingLines, {}, &failure))
        return fail(error, tr("服务器上的数据已清除，但本机未结算的收费记录没有清除：%1").arg(failure));
    return true;
}

bool SystemInitialisation::emptyServerTables(const QSqlDatabase &server, QString *error)
{
    Transaction transaction(server, Transaction::Mode::Immediate);
    // What was lost, table by table, for the audit trail.
    QStringList counts;
    for (const QString &table : clearedTables()) {
        // Each table is counted, then emptied; the first failure returns before the audit row and
        // the commit.
        const QVariant rows = scalar(server, QStringLiteral("select count(*) from ") + table, {}, error);
        if (!rows.isValid() || !execute(server, QStringLiteral("delete from ") + table, {}, error))
            return false;
        counts << tr("%1 %2 条").arg(table).arg(rows.toInt());
    }
    return writeAudit(server, auditEntry(tr("系统初始化"), QString(), counts.join(QStringLiteral("；"))), error) &&
           transaction.commit(error);
}

QString SystemInitialisation::defaultYear(const QDate &today)
{
    // The year of the day 365 days before today, normally last year.
    return QString::number(today.addDays(-365).year());
}

const QStringList &SystemInitialisation::yearChoices()
{
    static const QStringList years = {QStringLiteral("2009"), QStringLiteral("2010"), QStringLiteral("2012"),
                                      QStringLiteral("2013"), QStringLiteral("2014"), QStringLiteral("2015"),
                                      QStringLiteral("2016"), QStringLiteral("2017"), QStringLiteral("2018"),
                                      QStringLiteral("2019"), QStringLiteral("2020"), QStringLiteral("2021")};
    return years;
}

std::optional<int> SystemInitialisation::readYear(const QString &typed, const QDate &today, QString *message)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        fail(message, tr("年份不能为空！"));
        return std::nullopt;
    }
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // Exactly four digits, no later than today's year: " 2019 " trims and passes, while "19" and a
    // future year are refused.
    if (!fourDigits.match(text).hasMatch() || text.toInt() > today.year()) {
        fail(message, tr("年份“%1”不对：请输入四位数字的年份，且不能晚于今年！").arg(text));
        return std::nullopt;
    }
    return text.toInt();
}

bool SystemInitialisation::clearMeterLines(const QSqlDatabase &server, int year, QString *error)
{
    Transaction transaction(server);
    QStringList counts;
    for (const QString &kind : {QStringLiteral("电费"), QStringLiteral("水费")}) {
        // nf< :nf keeps the chosen year itself: year Y removes the lines of Y-1 and earlier, for
        // each of the two kinds in turn.
        const QVariantMap params{{QStringLiteral("sflx"), kind}, {QStringLiteral("nf"), year}};
        const QVariant rows = scalar(
            server, QStringLiteral("select count(*) from zf_fjsfmxb where sflx= :sflx and nf< :nf "), params, error);
        if (!rows.isValid() ||
            !execute(server, QStringLiteral("delete from zf_fjsfmxb where sflx= :sflx and nf< :nf "), params, error))
            return false;
        counts << tr("%1 %2 条").arg(kind).arg(rows.toInt());
    }
    // The audit row records the year and how many lines of each kind were removed.
    const QString details = tr("清除%1年以前的水电费数据：%2").arg(year).arg(counts.join(QStringLiteral("；")));
    return writeAudit(server, auditEntry(tr("清除水电费数据"), QString(), details), error) && transaction.commit(error);
}
