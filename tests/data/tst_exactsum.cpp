/*
 * Checks that sum() over money returns exact totals. 3000 seeded cent amounts are inserted in
 * chunks and summed in C++ through Decimal, and that sum is compared with the table total, the
 * per-kind group totals and a two-row sliding window, on each engine. On SQLite the test first
 * checks that the built-in sum() over the same file differs, so the data really exercises
 * rounding. A second, data-driven test runs sum() over an untyped SQLite column. Integers must
 * stay qint64, fractions and numeric texts must come back as exact text, and overflow, non-numeric
 * text and blobs must fail with a message. cleanup closes both named connections after each test
 * function, so the names can be reused.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/decimal.h"
#include "data/query.h"
#include "data/schema.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QtTest>

// QTest picks up this overload to print a Decimal when a QCOMPARE fails, showing its exact decimal
// text instead of nothing readable.
static char *toString(const Decimal &value)
{
    return QTest::toString(value.toExactString());
}

// Totals over money come out exact on both engines: on SQLite every connection adds through Decimal instead of
// doubles, and otherwise keeps to what SQL says of sum().
class TestExactSum : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("exact_sum"); }
    // A second name, so the built-in sum can be read over the same file while the connection the
    // test writes through stays open; cleanup closes it too.
    static QString builtInConnection() { return QStringLiteral("exact_sum_builtin"); }

    // Cent amounts up to a billion: adding them as doubles drifts by more than a millionth within a few thousand.
    static QList<Decimal> centAmounts(int count)
    {
        // The fixed seed makes every run insert the same amounts, so the SQLite check that the
        // built-in sum misses the total sees the same data each time.
        QRandomGenerator random(19);
        QList<Decimal> amounts;
        for (int i = 0; i < count; ++i) {
            // bounded excludes its upper bound, so cents run from 1 to 99,999,999,999, that is up
            // to just under a billion in whole units.
            const qint64 cents = random.bounded(Q_INT64_C(1), Q_INT64_C(100000000000));
            // fromMillionths counts millionths of a unit, so one cent is 10,000 of them. Every
            // seventh amount (i = 6, 13, 20, ...) is negated, so the running total also moves
            // down. The largest value, about 10^15 millionths, stays well inside qint64.
            amounts << *Decimal::fromMillionths(cents * 10000 * (i % 7 == 6 ? -1 : 1));
        }
        return amounts;
    }

    // Rows 0, 3, 6, ... get the first kind and all others the second, so with 3000 rows the
    // group-by check sees 1000 and 2000 rows.
    static QString kindOf(int row) { return row % 3 == 0 ? QStringLiteral("支出") : QStringLiteral("收入"); }

    static bool insertCashEntries(const QSqlDatabase &db, const QList<Decimal> &amounts)
    {
        // The params below are named bz0, je0, bz1, je1 and so on up to the chunk's count,
        // matching the placeholders the statement must carry for that many rows.
        const schema::RowColumns row{QStringLiteral("zf_cwb"), {QStringLiteral("bz"), QStringLiteral("je")}};
        // 3000 amounts take six statements of 500. qMin shortens only a last chunk that falls
        // short of 500.
        constexpr int Chunk = 500;
        // All chunks go through one transaction and are committed together at the end. A failing
        // chunk returns false before commit.
        Transaction transaction(db);
        for (qsizetype first = 0; first < amounts.size(); first += Chunk) {
            const qsizetype count = qMin<qsizetype>(Chunk, amounts.size() - first);
            QVariantMap params;
            for (qsizetype i = 0; i < count; ++i) {
                // The kind uses the absolute index first + i, not the index within the chunk, so
                // it agrees with kindOf(i) used for the expected group totals.
                params.insert(QStringLiteral("bz%1").arg(i), kindOf(int(first + i)));
                params.insert(QStringLiteral("je%1").arg(i), amounts.at(first + i).toVariant());
            }
            QString error;
            if (!execute(db, row.insertRowsStatement(count), params, &error)) {
                qWarning() << error;
                return false;
            }
        }
        return transaction.commit();
    }

    static Decimal exactSum(const QList<Decimal> &amounts)
    {
        // Adding yields an optional, so the running total is one too. value_or turns an empty
        // result into zero, which would then fail to match the SQL total.
        std::optional<Decimal> sum = Decimal();
        for (const Decimal &amount : amounts)
            sum = sum + amount;
        return sum.value_or(Decimal());
    }

    // SQLite's own sum() over the same file, on a connection opened past the program's.
    static QVariant builtInSum(const QString &file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), builtInConnection());
        db.setDatabaseName(file);
        // A failed open returns an invalid QVariant, which leaves ok false in the test and fails
        // it there.
        if (!db.open())
            return {};
        return scalar(db, QStringLiteral("select sum(je) from zf_cwb"));
    }

private slots:
    void cleanup()
    {
        // Both names are closed after every test function, although only the SQLite row opens the
        // built-in one.
        closeConnection(connection());
        closeConnection(builtInConnection());
    }

    void moneyTotalsAreExact_data() { testdb::addEngineRows(); }
    void moneyTotalsAreExact()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QVERIFY(db.isOpen());
        const QList<Decimal> amounts = centAmounts(3000);
        QVERIFY(insertCashEntries(db, amounts));
        const Decimal exact = exactSum(amounts);
        // Guards the data: if the built-in sum happened to equal the exact total, the comparison
        // below would show nothing about exact adding.
        if (engine == Engine::Sqlite) {
            // The rows show the fault: SQLite's own sum misses the total.
            bool ok = false;
            QVERIFY(Decimal::fromVariant(builtInSum(scratch.target().file), &ok) != exact);
            // ok shows the built-in result converted to a Decimal at all, so the inequality above
            // was not against an unconverted value.
            QVERIFY(ok);
        }

        bool ok = false;
        // The program's own connection must give exactly the Decimal total, on PostgreSQL as on
        // SQLite.
        QCOMPARE(Decimal::fromVariant(scalar(db, QStringLiteral("select sum(je) from zf_cwb")), &ok), exact);
        QVERIFY(ok);

        Query grouped(db, QStringLiteral("select bz, sum(je) as total from zf_cwb group by bz order by bz"));
        QVERIFY2(grouped.exec(), qPrintable(grouped.errorText()));
        QMap<QString, Decimal> byKind;
        // Expected totals per kind, using the same kindOf as the insert. QMap::value returns a
        // default Decimal, which serves as zero, for a kind not yet seen.
        for (int i = 0; i < amounts.size(); ++i)
            byKind[kindOf(i)] = *(byKind.value(kindOf(i)) + amounts.at(i));
        QMap<QString, Decimal> read;
        while (grouped.next())
            read[grouped.text(QStringLiteral("bz"))] = Decimal::fromVariant(grouped.value(QStringLiteral("total")));
        // QMap equality compares keys and values, so both the set of kinds and each kind's total
        // must match.
        QCOMPARE(read, byKind);

        // As a window over a sliding frame, rows leave the sum exactly as they entered it.
        Query window(db, QStringLiteral("select sum(je) over (order by iid rows between 1 preceding and current row) "
                                        "as pair from zf_cwb order by iid"));
        QVERIFY2(window.exec(), qPrintable(window.errorText()));
        // With a frame of one preceding row, row 0 sums only itself and row i sums amounts i-1 and
        // i. This relies on iid order being the order the amounts were inserted.
        for (int i = 0; window.next(); ++i) {
            const Decimal expected = i == 0 ? amounts.at(0) : *(amounts.at(i - 1) + amounts.at(i));
            QCOMPARE(Decimal::fromVariant(window.value(QStringLiteral("pair"))), expected);
        }
    }

    // Values of any kind in a column without affinity; the expected text, its type, or the words of the error.
    void sumFollowsSql_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("error");
        // A null of string type. Only nullness matters here, because the test returns before
        // comparing types when the expected value is null.
        const QVariant null(QMetaType(QMetaType::QString));
        QTest::newRow("no rows") << QStringList() << null << QString();
        QTest::newRow("only nulls") << QStringList{"null", "null"} << null << QString();
        // Integers come back as qint64: the test compares metaType, so a double 5.0 would not
        // pass.
        QTest::newRow("integers stay integers") << QStringList{"2", "null", "3"} << QVariant(Q_INT64_C(5)) << QString();
        // 9223372036854775806 + 1 is exactly the qint64 maximum, so this still fits.
        QTest::newRow("integers beyond the amounts")
            << QStringList{"9223372036854775806", "1"} << QVariant(Q_INT64_C(9223372036854775807)) << QString();
        QTest::newRow("a fraction gives the exact text")
            << QStringList{"1", "0.1", "0.2"} << QVariant("1.3") << QString();
        // Spaces around a number in text are accepted, and 2.50 + 1 reads as 3.5 without the
        // trailing zero.
        QTest::newRow("texts that are numbers") << QStringList{"'2.50'", "' 1 '"} << QVariant("3.5") << QString();
        QTest::newRow("cancelling out") << QStringList{"0.1", "-0.1"} << QVariant("0") << QString();
        // One past the qint64 maximum must be refused rather than wrap or turn into a double.
        QTest::newRow("integer overflow")
            << QStringList{"9223372036854775807", "1"} << QVariant() << QStringLiteral("超出了可以保存的数值范围");
        // Without the 0.5 the integers would fit in qint64. The fraction sends the sum down the
        // exact path, where 18000000000000.5 must be refused.
        QTest::newRow("a total beyond the amounts") << QStringList{"9000000000000", "0.5", "9000000000000"}
                                                    << QVariant() << QStringLiteral("超出了可以保存的数值范围");
        QTest::newRow("a double beyond the amounts")
            << QStringList{"1e300"} << QVariant() << QStringLiteral("超出了可以保存的数值范围");
        QTest::newRow("a text that is no number")
            << QStringList{"1", "'abc'"} << QVariant() << QStringLiteral("不是数字");
        // A blob is refused with the same words as a text that is no number.
        QTest::newRow("a blob") << QStringList{"x'00'"} << QVariant() << QStringLiteral("不是数字");
    }
    void sumFollowsSql()
    {
        QFETCH(QStringList, values);
        QFETCH(QVariant, expected);
        QFETCH(QString, error);
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        const QSqlDatabase db = scratch.open(connection(), false);
        // Column x has no declared type, so SQLite keeps each literal's own storage class:
        // integer, real, text or blob.
        QVERIFY(execute(db, QStringLiteral("create table t(iid integer primary key, x)")));
        for (const QString &value : std::as_const(values))
            QVERIFY(execute(db, QStringLiteral("insert into t(x) values(%1)").arg(value)));

        Query sum(db, QStringLiteral("select sum(x) as total from t"));
        // ran is false whether exec fails or stepping to the aggregate's one row fails, since an
        // error can surface at either point.
        const bool ran = sum.exec() && sum.next();
        if (!error.isEmpty()) {
            QVERIFY(!ran);
            // The message may come through the wrapper or through the underlying QSqlQuery, so
            // both texts are joined before looking for the expected words.
            const QString reason = sum.errorText() + sum.raw().lastError().text();
            QVERIFY2(reason.contains(error), qPrintable(reason));
            return;
        }
        QVERIFY2(ran, qPrintable(sum.errorText()));
        const QVariant total = sum.value(QStringLiteral("total"));
        // Nullness is compared first on its own, because a null total's type is not checked.
        QCOMPARE(total.isNull(), expected.isNull());
        if (expected.isNull())
            return;
        QCOMPARE(total.metaType(), expected.metaType());
        QCOMPARE(total, expected);
    }
};

LANTING_TEST(TestExactSum)
#include "tst_exactsum.moc"
