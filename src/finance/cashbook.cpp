/*
 * Keeps the income and expense book in zf_cwb and, per kind, the descriptions already used in
 * zf_cwsmb. read() turns typed texts into a CashEntry, or into a Refusal naming the field at
 * fault. save() then writes the entry and its description in one transaction. CashFilter and
 * allEntries only build statements for the list window to run. balance() sums each kind between
 * dates, and remove() deletes a row together with an audit row.
 */
#include "finance/cashbook.h"

#include "app/operatorcontext.h"
#include "data/audittrail.h"
#include "data/refusal.h"
#include "data/textformat.h"

namespace finance {

namespace {

// Both bounds apply to column rq under separate parameter names, rq0 and rq1, so one statement can
// carry both.
Conditions dateConditions(const QDate &from, const QDate &until)
{
    Conditions conditions;
    conditions.from(QStringLiteral("rq"), QStringLiteral("rq0"), from);
    conditions.until(QStringLiteral("rq"), QStringLiteral("rq1"), until);
    return conditions;
}

} // namespace

Statement CashFilter::entries() const
{
    Conditions conditions = dateConditions(from, until);
    // Description and kind narrow the list only for one kind; "所有" keeps just the date bounds.
    if (kind != Kind::All) {
        conditions.beginsWith(QStringLiteral("sm"), description);
        conditions.add(QStringLiteral("bz= :bz"), {{QStringLiteral("bz"), kind == Kind::Income ? Income : Expense}});
    }
    return conditions.statement(QStringLiteral("select * from zf_cwb"), QStringLiteral(" order by iid"));
}

CashBook::CashBook(QSqlDatabase db) : m_db(std::move(db)) {}

std::variant<CashEntry, Refusal> CashBook::read(const QString &kind, const CashTexts &texts,
                                                const QString &operatorCode)
{
    const QString je = QStringLiteral("je");
    const QString rq = QStringLiteral("rq");
    // Checks run amount first, then date, so the refusal names the first bad field. An expense
    // typed as "35" fails on its sign before the date is read. "0" is refused as well, since only
    // negative amounts pass.
    if (texts.amount.trimmed().isEmpty())
        return Refusal{je, tr("金额不能为空！")};
    QString refusal;
    const std::optional<Decimal> amount = textformat::parseFigure(tr("金额"), texts.amount, &refusal);
    if (!amount)
        return Refusal{je, refusal};
    if (kind == Expense && !amount->isNegative())
        return Refusal{je, tr("支出金额应小于0")};
    if (texts.date.trimmed().isEmpty())
        return Refusal{rq, tr("日期不能为空！")};
    const std::optional<QDate> date = textformat::parseDate(texts.date.trimmed());
    if (!date)
        return Refusal{rq, tr("日期格式不对！")};
    return CashEntry{kind, texts.description, *date, *amount, operatorCode};
}

bool CashBook::save(const CashEntry &entry, QString *error) const
{
    // The same kind and description pair serves both the duplicate count and the insert into
    // zf_cwsmb.
    const QVariantMap description{{QStringLiteral("bz"), entry.bz}, {QStringLiteral("sm"), notNull(entry.sm)}};
    Transaction transaction(m_db);
    if (!execute(m_db, QStringLiteral("insert into zf_cwb(bz,sm,rq,je,czy) values(:bz,:sm,:rq,:je,:czy)"),
                 {{QStringLiteral("bz"), entry.bz},
                  {QStringLiteral("sm"), notNull(entry.sm)},
                  {QStringLiteral("rq"), entry.rq},
                  {QStringLiteral("je"), entry.je.toVariant()},
                  {QStringLiteral("czy"), notNull(entry.czy)}},
                 error))
        return false;
    // A failed count gives an invalid value and ends the save before commit.
    const QVariant known =
        scalar(m_db, QStringLiteral("select count(*) as expr1001 from zf_cwsmb where bz= :bz and sm= :sm"), description,
               error);
    if (!known.isValid())
        return false;
    if (known.toInt() == 0 &&
        !execute(m_db, QStringLiteral("insert into zf_cwsmb(bz,sm) values(:bz,:sm )"), description, error))
        return false;
    // Reached only when the entry and, if new, its description were both written.
    return transaction.commit(error);
}

bool CashBook::remove(int iid, QString *error) const
{
    Transaction transaction(m_db);
    Query entry(m_db, QStringLiteral("select * from zf_cwb where iid= :iid"));
    entry.bind(QStringLiteral("iid"), iid);
    if (!entry.exec(error))
        return false;
    // A row that is already gone counts as removed, and no audit row is written.
    if (!entry.next())
        return true;
    // The audit text is read from the row before it is deleted.
    const QString details = tr("%1：%2，金额%3，日期%4")
                                .arg(entry.text(QStringLiteral("bz")), entry.text(QStringLiteral("sm")),
                                     textformat::amount(entry.value(QStringLiteral("je"))),
                                     textformat::date(entry.value(QStringLiteral("rq"))));
    return execute(m_db, QStringLiteral("delete from zf_cwb where iid= :iid "), {{QStringLiteral("iid"), iid}},
                   error) &&
           writeAudit(m_db, auditEntry(tr("删除收支记录"), QString(), details), error) && transaction.commit(error);
}

std::optional<QStringList> CashBook::descriptions(const QString &kind, QString *error) const
{
    Query query(m_db, QStringLiteral("select * from zf_cwsmb where bz= :bz  order by iid "));
    query.bind(QStringLiteral("bz"), kind);
    if (!query.exec(error))
        return std::nullopt;
    QStringList list;
    while (query.next())
        list << query.text(QStringLiteral("sm"));
    return list;
}

std::optional<Decimal> CashBook::balance(const QDate &from, const QDate &until, QString *error) const
{
    // Starts at zero and adds each kind's sum. Expenses are stored negative, so income 500 and
    // expenses -120 give 380.
    std::optional<Decimal> balance = Decimal();
    for (const QString &kind : {Income, Expense}) {
        Conditions conditions = dateConditions(from, until);
        conditions.add(QStringLiteral("bz= :bz"), {{QStringLiteral("bz"), kind}});
        const Statement total = conditions.statement(QStringLiteral("select sum(je) as expr1001 from zf_cwb"));
        Query query(m_db, total.sql);
        query.bind(total.params);
        if (!query.exec(error) || !query.next())
            return std::nullopt;
        bool ok = true;
        balance = balance + Decimal::fromVariant(query.value(QStringLiteral("expr1001")), &ok);
        // A sum that cannot be read, or a total that no longer fits, ends in the out-of-range
        // message.
        if (!ok || !balance) {
            fail(error, tr("结余超出了可以显示的数值范围！"));
            return std::nullopt;
        }
    }
    return balance;
}

Statement CashBook::allEntries()
{
    return {QStringLiteral("select * from zf_cwb order by iid   "), {}};
}

} // namespace finance
