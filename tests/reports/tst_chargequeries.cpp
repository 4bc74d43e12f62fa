/*
 * Checks the charge document and charge line queries against seeded data on SQLite and on
 * PostgreSQL. Each data-driven test seeds the same charges and builds a totals statement from a
 * filter. It reads that statement through readTotals and compares the row count and sums. It then
 * opens the matching list statement in a PagedQueryModel with that row count and compares the
 * listed values in order. Every test opens the same named connection, and cleanup closes it after
 * each data row.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/pagedquerymodel.h"
#include "reports/chargequeries.h"
#include "reports/chargeseed.h"

#include <QtTest>

using namespace reports;

// Registering the filter type lets it serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ChargeFilter)

namespace {

// The rows of a list as the grid reads them: through the paged model, a page of two rows at a time.
QStringList listed(const QSqlDatabase &db, const Statement &statement, qint64 rows, const QString &field)
{
    PagedQueryModel model;
    // With two rows per page, lists of three or five rows span several pages, so a row lost or
    // repeated at a page boundary changes the compared list.
    model.setPageSize(2);
    QString error;
    // On failure the error text becomes the only entry, so the QCOMPARE that follows prints it
    // instead of a bare mismatch.
    if (!model.open(db, statement, rows, &error))
        return {QStringLiteral("error: ") + error};
    // The column is looked up by name, so the check does not depend on where the statement puts
    // the field.
    const int column = model.record().indexOf(field);
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << Decimal::fromVariant(model.data(model.index(row, column))).toString();
    return values;
}

// Unlike listed, this keeps the model's own page size and reads zdlsh as plain text.
QStringList documentNumbers(const QSqlDatabase &db, const Statement &statement, qint64 rows)
{
    PagedQueryModel model;
    QString error;
    if (!model.open(db, statement, rows, &error))
        return {QStringLiteral("error: ") + error};
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.data(model.index(row, model.record().indexOf(QStringLiteral("zdlsh")))).toString();
    return values;
}

ChargeFilter lastThirtyDays()
{
    // Both bounds come from the seed's today, not the real clock, so the window stays fixed to the
    // seeded dates; the two empty strings set no room or tenant condition.
    return {QString(), QString(), chargeseed::today().addDays(-30), chargeseed::today()};
}

} // namespace

// The charge queries on either engine: both date bounds inclusive, the room matched by the beginning of its
// number or name, the order stable, the totals exact to the fen and taken with the list's own conditions.
class TestChargeQueries : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("chargequeries"); }

private slots:
    void cleanup() { closeConnection(connection()); }

    // Each case runs once per engine, and sums holds due, discount and received. For example, with
    // no condition a due of 333.69 less a 0.04 discount gives the 333.65 received.
    void documents_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<ChargeFilter>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("sums"); // due, discount, received
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // SF1 and SF5 are listed with no condition but drop out here, so only the date window
            // removes them.
            QTest::addRow("%s: last 30 days, both ends", name)
                << engine << lastThirtyDays() << QStringList{"SF2", "SF3", "SF4"}
                << QStringList{"200.35", "0", "200.35"};
            QTest::addRow("%s: no condition", name)
                << engine << ChargeFilter() << QStringList{"SF1", "SF2", "SF3", "SF4", "SF5"}
                << QStringList{"333.69", "0.04", "333.65"};
            // From and to are the same day, and SF4 with 0.2 still comes back, so a document dated
            // on the bound counts.
            QTest::addRow("%s: one day", name)
                << engine << ChargeFilter{{}, {}, chargeseed::today(), chargeseed::today()} << QStringList{"SF4"}
                << QStringList{"0.2", "0", "0.2"};
            // A lower-case "a" matches rooms whose number or name begins with an upper-case
            // letter, and three documents come back with a due of 333.39.
            QTest::addRow("%s: number or name, any case", name)
                << engine << ChargeFilter{QStringLiteral("a")} << QStringList{"SF1", "SF2", "SF5"}
                << QStringList{"333.39", "0.04", "333.35"};
            QTest::addRow("%s: tenant exact", name) << engine << ChargeFilter{{}, QStringLiteral("李四")}
                                                    << QStringList{"SF3", "SF4"} << QStringList{"0.3", "0", "0.3"};
            // The percent sign is matched as typed, not as a wildcard, so nothing matches and the
            // sums read as zeros rather than empty.
            QTest::addRow("%s: percent typed is plain", name)
                << engine << ChargeFilter{QStringLiteral("A1%")} << QStringList() << QStringList{"0", "0", "0"};
        }
    }

    void documents()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(ChargeFilter, filter);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, sums);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        QVERIFY2(chargeseed::seed(db, &error), qPrintable(error));

        // readTotals returns an empty optional on failure and fills error, which QVERIFY2 then
        // prints.
        const auto totals = chargequeries::readTotals(db, chargequeries::documentTotals(filter), &error);
        QVERIFY2(totals, qPrintable(error));
        QCOMPARE(totals->rows, expected.size());
        QCOMPARE((QStringList{totals->due.toString(), totals->discount.toString(), totals->received.toString()}), sums);
        // The row count from the totals is handed to the model, so the list and the totals must
        // agree on how many documents match.
        QCOMPARE(documentNumbers(db, chargequeries::documents(filter), totals->rows), expected);
    }

    void lines_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<ChargeFilter>("filter");
        QTest::addColumn<QStringList>("expected"); // ssje of each line, in list order
        QTest::addColumn<QString>("total");
        // with starts from a default filter and applies one change, so each case differs from "no
        // condition" in one field only.
        auto with = [](auto change) {
            ChargeFilter filter;
            change(filter);
            return filter;
        };
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: last 30 days, no period first", name)
                << engine << lastThirtyDays() << QStringList{"1500", "0.01", "12.34"} << QStringLiteral("1512.35");
            QTest::addRow("%s: no condition", name)
                << engine << ChargeFilter() << QStringList{"1500", "0.01", "12.34", "3.3", "5.5"}
                << QStringLiteral("1521.15");
            // Setting year to 0 selects just the two lines without a period, 1500 + 0.01 =
            // 1500.01.
            QTest::addRow("%s: year 0 is no period", name) << engine << with([](ChargeFilter &f) { f.year = 0; })
                                                           << QStringList{"1500", "0.01"} << QStringLiteral("1500.01");
            QTest::addRow("%s: month 0 is no period", name) << engine << with([](ChargeFilter &f) { f.month = 0; })
                                                            << QStringList{"1500", "0.01"} << QStringLiteral("1500.01");
            QTest::addRow("%s: year and month", name)
                << engine << with([](ChargeFilter &f) { f.year = 2026, f.month = 12; }) << QStringList{"5.5"}
                << QStringLiteral("5.5");
            QTest::addRow("%s: charge name", name)
                << engine << with([](ChargeFilter &f) { f.item = QStringLiteral("电费"); }) << QStringList{"12.34"}
                << QStringLiteral("12.34");
            QTest::addRow("%s: nothing", name)
                << engine << with([](ChargeFilter &f) { f.year = 1999; }) << QStringList() << QStringLiteral("0");
        }
    }

    void lines()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(ChargeFilter, filter);
        QFETCH(QStringList, expected);
        QFETCH(QString, total);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        QVERIFY2(chargeseed::seed(db, &error), qPrintable(error));

        const auto totals = chargequeries::readTotals(db, chargequeries::lineTotals(filter), &error);
        QVERIFY2(totals, qPrintable(error));
        QCOMPARE(totals->rows, expected.size());
        // For lines the received field of the totals holds the sum of ssje.
        QCOMPARE(totals->received.toString(), total);
        QCOMPARE(listed(db, chargequeries::lines(filter), totals->rows, QStringLiteral("ssje")), expected);
    }

    void linesOfADocument_data() { testdb::addEngineRows(); }

    void linesOfADocument()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        QVERIFY2(chargeseed::seed(db, &error), qPrintable(error));
        const Statement ofDocument = chargequeries::linesOfDocument(QStringLiteral("SF2"), QStringLiteral("A101"));
        // Unlike the other tests, -1 is passed as the row count here instead of a count from
        // readTotals.
        QCOMPARE(listed(db, ofDocument, -1, QStringLiteral("ssje")), (QStringList{"1500", "12.34"}));
        // The same document number with another room gives no lines, so lines are picked by
        // document and room together.
        const Statement elsewhere = chargequeries::linesOfDocument(QStringLiteral("SF2"), QStringLiteral("B201"));
        QCOMPARE(listed(db, elsewhere, -1, QStringLiteral("ssje")), QStringList());
    }
};

LANTING_TEST(TestChargeQueries)
#include "tst_chargequeries.moc"
