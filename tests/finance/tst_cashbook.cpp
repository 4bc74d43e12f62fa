/*
 * Tests the finance cash book. CashBook::read turns the dialog's description, amount and date
 * texts into a CashEntry, or into a Refusal naming the field and the message. save writes entries,
 * and balance and descriptions read them back. CashFilter builds statements that listed runs, and
 * remove deletes an entry and writes an audit line. Database cases run once per engine on a
 * scratch database opened under one connection name, which cleanup closes after every case.
 */
#include "app/operatorcontext.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "finance/cashbook.h"

#include <QtTest>

using namespace finance;

namespace {

// The amount literal is parsed and dereferenced without a check, so only well-formed amounts may
// be passed; the operator is always "admin".
CashEntry entry(const QString &kind, const QString &description, const QDate &date, const char *amount)
{
    return {kind, description, date, *Decimal::parse(QLatin1String(amount)), QStringLiteral("admin")};
}

// Binds every named parameter and returns one "sm|je" line per row, for example "停车费|1000". When
// the query fails it returns the error text as the only line, so QCOMPARE shows the error.
QStringList listed(const QSqlDatabase &db, const Statement &statement)
{
    Query query(db, statement.sql);
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        query.bind(it.key(), it.value());
    if (!query.exec())
        return {query.errorText()};
    QStringList rows;
    while (query.next())
        rows << query.text(QStringLiteral("sm")) + u'|' +
                    Decimal::fromVariant(query.value(QStringLiteral("je"))).toString();
    return rows;
}

} // namespace

// The income and expense book: what the entry dialog refuses, the entry and its remembered description written
// together, the lists by kind and description prefix, and the balance of a period with both bounds inclusive.
class TestCashBook : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("cashbook"); }

private slots:
    // Closing the connection lets the next engine row reopen the same name.
    void cleanup() { closeConnection(connection()); }

    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount empty") << Income << ""
                                      << "2024-05-06"
                                      << "je"
                                      << "金额不能为空！";
        QTest::newRow("no number") << Income << "-"
                                   << "2024-05-06"
                                   << "je"
                                   << "“-”不是有效的数值，请重新输入！";
        QTest::newRow("two points") << Expense << "-1.2.3"
                                    << "2024-05-06"
                                    << "je"
                                    << "“-1.2.3”不是有效的数值，请重新输入！";
        // Nineteen significant digits: more than the fifteen that are kept.
        QTest::newRow("more digits than are kept")
            << Income << "1234567890123.456789"
            << "2024-05-06"
            << "je"
            << "金额“1234567890123.456789”的有效数字超过15位，无法准确保存，请重新输入！";
        // Fourteen digits are beyond the range that can be stored.
        QTest::newRow("out of range") << Income << "10000000000000"
                                      << "2024-05-06"
                                      << "je"
                                      << "“10000000000000”超出了可以保存的数值范围，请重新输入！";
        QTest::newRow("expense of 50") << Expense << "50"
                                       << "2024-05-06"
                                       << "je"
                                       << "支出金额应小于0";
        // An expense must be strictly negative, so 0 is refused like 50.
        QTest::newRow("expense of 0") << Expense << "0"
                                      << "2024-05-06"
                                      << "je"
                                      << "支出金额应小于0";
        QTest::newRow("date empty") << Expense << "-50"
                                    << ""
                                    << "rq"
                                    << "日期不能为空！";
        // February 30 does not exist, so the date is refused as malformed.
        QTest::newRow("no date") << Income << "50"
                                 << "2024-02-30"
                                 << "rq"
                                 << "日期格式不对！";
    }

    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(QString, date);
        QFETCH(QString, field);
        QFETCH(QString, message);
        // The three texts are description, amount and date, in that order; the description stays
        // the same in every row.
        const auto read = CashBook::read(kind, {QStringLiteral("房租"), amount, date}, QStringLiteral("admin"));
        QCOMPARE(std::get<Refusal>(read), (Refusal{field, message}));
    }

    void readsAnExpense()
    {
        // An empty description is accepted, and the date needs no zero-padding.
        const auto read = CashBook::read(Expense, {QString(), QStringLiteral("-50.05"), QStringLiteral("2024-5-6")},
                                         QStringLiteral("admin"));
        const CashEntry &expense = std::get<CashEntry>(read);
        QCOMPARE(expense.je, *Decimal::parse(QStringLiteral("-50.05")));
        QCOMPARE(expense.rq, QDate(2024, 5, 6));
    }

    void booksAndBalances_data() { testdb::addEngineRows(); }

    // Incomes 1000 and 200 and an expense −300 in the period, one entry on each side outside it: the balance is
    // 900. A description is remembered once per kind; an empty one is stored as "" and listed like any other.
    void booksAndBalances()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        const CashBook book(db);
        const QDate first(2024, 5, 1), last(2024, 5, 31);
        QString error;
        // One entry lies the day before the period and one the day after it, so only the three in
        // between count toward the period's balance.
        for (const CashEntry &e :
             {entry(Income, "停车费", first.addDays(-1), "0.01"), entry(Income, "停车费", first, "1000"),
              entry(Income, "", last, "200"), entry(Expense, "停车场维修", last, "-300"),
              entry(Expense, "停车场维修", last.addDays(1), "-0.02")})
            QVERIFY2(book.save(e, &error), qPrintable(error));

        // 1000 + 200 - 300 = 900.
        QCOMPARE(book.balance(first, last, &error), std::optional<Decimal>(Decimal(900)));
        // Null bounds leave the period open on both sides: 900 + 0.01 - 0.02 = 899.99.
        QCOMPARE(book.balance({}, {}, &error), Decimal::parse(QStringLiteral("899.99")));
        // "停车费" was saved twice but is listed once.
        QCOMPARE(book.descriptions(Income, &error), std::optional<QStringList>(QStringList{"停车费", ""}));
        QCOMPARE(book.descriptions(Expense, &error), std::optional<QStringList>(QStringList{"停车场维修"}));
        // The entry with an empty description is stored as '' rather than NULL.
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from zf_cwb where sm = ''")).toInt(), 1);

        CashFilter expenses{CashFilter::Kind::Expense, QStringLiteral("停车"), first, last};
        // The -0.02 expense lies after the period, so only -300 matches the prefix within it.
        QCOMPARE(listed(db, expenses.entries()), QStringList{"停车场维修|-300"});
        CashFilter incomes{CashFilter::Kind::Income, QString(), first, last};
        QCOMPARE(listed(db, incomes.entries()), (QStringList{"停车费|1000", "|200"}));
        // With Kind::All the prefix does not narrow the list, and a null end date leaves the
        // period open: every entry from the first day on is listed, and the 0.01 income before it
        // is not.
        CashFilter all{CashFilter::Kind::All, QStringLiteral("不相干"), first, QDate()};
        QCOMPARE(listed(db, all.entries()),
                 (QStringList{"停车费|1000", "|200", "停车场维修|-300", "停车场维修|-0.02"}));
    }

    void removeWritesAudit_data() { testdb::addEngineRows(); }

    void removeWritesAudit()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        const CashBook book(db);
        QString error;
        QVERIFY2(book.save(entry(Income, "房租", QDate(2024, 5, 6), "12.5"), &error), qPrintable(error));
        // The only row saved, so max(iid) is its id.
        const int iid = scalar(db, QStringLiteral("select max(iid) from zf_cwb")).toInt();
        // remove reads the current operator; it is set for the call and reset afterwards so that
        // other cases see the default.
        currentOperator().OperatorCode = QStringLiteral("admin");
        QVERIFY2(book.remove(iid, &error), qPrintable(error));
        resetOperator();
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from zf_cwb")).toInt(), 0);
        // The audit detail names the kind, the description, the amount and the ISO date of the
        // removed entry.
        QCOMPARE(scalar(db, QStringLiteral("select xq from zf_czrzb")).toString(),
                 QStringLiteral("收入：房租，金额12.5，日期2024-05-06"));
    }
};

LANTING_TEST(TestCashBook)
#include "tst_cashbook.moc"
