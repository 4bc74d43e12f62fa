#pragma once

#include "data/query.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

// What the audit trail window asks of zf_czrzb: the entries of a period, of one operator and one action when
// they are chosen, oldest first.
struct AuditFilter
{
    QDate from;
    QDate to;             // included
    QString operatorCode; // empty: every operator
    QString action;       // empty: every action
};

class AuditTrailQuery
{
public:
    explicit AuditTrailQuery(QSqlDatabase db);

    static Statement entries(const AuditFilter &filter);
    // The operators and the actions the trail holds, for the choice boxes.
    std::optional<QStringList> operators(QString *error = nullptr) const;
    std::optional<QStringList> actions(QString *error = nullptr) const;

private:
    std::optional<QStringList> distinct(const QString &column, QString *error) const;

    QSqlDatabase m_db;
};
