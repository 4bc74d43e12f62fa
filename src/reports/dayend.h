#pragma once

#include "data/decimal.h"

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

// The day-end report (日结) of one operator and day: the documents the operator settled that day, what they
// charged by item, the discounts given and the money received.
namespace reports {

struct DayEndDocument
{
    QString zdlsh, sgdh, fjbh, fjmc, fkxm;
    Decimal due, discount, received; // ysfje, zkje, ssje of the summary row
};

// The settled lines of the day's documents under one charge name.
struct DayEndItem
{
    QString fymc;
    int lines = 0;
    Decimal amount;
};

struct DayEnd
{
    QString czy;
    QDate day;
    QList<DayEndDocument> documents; // in the order they were settled
    QList<DayEndItem> items;         // by charge name
    // Due is what the lines charged (the items add up to it), discount what was let off, received the money taken.
    Decimal due, discount, received;
};

class DayEndQuery
{
    Q_DECLARE_TR_FUNCTIONS(DayEndQuery)
public:
    explicit DayEndQuery(QSqlDatabase server);

    // Nothing, with the reason, when the rows cannot be read or a sum leaves the range of an amount.
    std::optional<DayEnd> read(const QString &czy, const QDate &day, QString *error = nullptr) const;
    // The codes of every operator, for the administrator's choice.
    std::optional<QStringList> operators(QString *error = nullptr) const;

private:
    bool readDocuments(DayEnd &report, QString *error) const;
    bool readItems(DayEnd &report, QString *error) const;

    QSqlDatabase m_server;
};

} // namespace reports
