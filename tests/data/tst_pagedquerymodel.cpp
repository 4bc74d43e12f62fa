/*
 * Tests PagedQueryModel over a seeded zf_fjczbakb table on both engines, with pages of 10 rows and
 * at most 3 pages kept. One test reads all 1000 rows in order, counting the pages read, and checks
 * that a page let go is read again. Another seeds runs of ties and nulls and walks the rows in
 * four orders for several ORDER BY clauses. It compares each row's iid with the statement run
 * without paging and checks whether the model reads by keys. A third checks that a failing reopen
 * leaves no rows.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/pagedquerymodel.h"

#include <QtTest>

// A long list read in pages: every row in the statement's order, the count taken from SQL, and never more pages
// in memory than it keeps.
class TestPagedQueryModel : public QObject
{
    Q_OBJECT

    static constexpr int Rows = 1000;
    static QString connection() { return QStringLiteral("paged"); }

    // Inserts from n = 1000 down to 1, so insertion order is the reverse of the sorted order. The
    // room names are zero-padded to four digits, so sorted by fjbh row r holds rs r + 1: R0001
    // comes first with rs 1.
    static bool seed(const QSqlDatabase &db)
    {
        Transaction transaction(db);
        for (int n = Rows; n >= 1; --n) {
            if (!execute(db, QStringLiteral("insert into zf_fjczbakb(fjbh, rs) values(:fjbh, :rs)"),
                         {{QStringLiteral("fjbh"), QStringLiteral("R%1").arg(n, 4, 10, QLatin1Char('0'))},
                          {QStringLiteral("rs"), n}}))
                return false;
        }
        return transaction.commit();
    }

    static Statement byRoom() { return {QStringLiteral("select * from zf_fjczbakb order by fjbh, iid"), {}}; }

    // Seven rooms and thirteen head counts among the rows, a fifth of the counts missing: long runs of equal
    // values in the order's columns, and nulls the engines sort at different ends.
    static bool seedTies(const QSqlDatabase &db)
    {
        Transaction transaction(db);
        for (int n = 1; n <= Rows; ++n) {
            // Every fifth n gets a typed null and the others get n % 13, from 0 to 12.
            const QVariant rs = n % 5 == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(n % 13);
            if (!execute(db, QStringLiteral("insert into zf_fjczbakb(fjbh, rs) values(:fjbh, :rs)"),
                         {{QStringLiteral("fjbh"), QStringLiteral("R%1").arg(n * 3 % 7)}, {QStringLiteral("rs"), rs}}))
                return false;
        }
        return transaction.commit();
    }

    // Reference ids from running the statement directly, with no paging. A failed exec gives an
    // empty list, which the size check in the test then rejects.
    static QList<qint64> plainIds(const QSqlDatabase &db, const QString &sql)
    {
        QList<qint64> ids;
        Query query(db, sql);
        if (query.exec())
            while (query.next())
                ids.append(query.value(QStringLiteral("iid")).toLongLong());
        return ids;
    }

    // Rows first to last, last to first, and from the middle both ways.
    static QList<QList<int>> visits()
    {
        QList<int> down, up, middleDown, middleUp;
        for (int row = 0; row < Rows; ++row) {
            down.append(row);
            up.prepend(row);
        }
        // middleDown goes from row 500 to 999, then jumps back to 499 and down to 0.
        for (int row = Rows / 2; row < Rows; ++row)
            middleDown.append(row);
        for (int row = Rows / 2 - 1; row >= 0; --row)
            middleDown.append(row);
        // middleUp starts at 503, partway through a page of ten (500 to 509), walks down to 0,
        // then from 504 up to 999.
        for (int row = Rows / 2 + 3; row >= 0; --row)
            middleUp.append(row);
        for (int row = Rows / 2 + 4; row < Rows; ++row)
            middleUp.append(row);
        return {down, up, middleDown, middleUp};
    }

private slots:
    void cleanup() { closeConnection(connection()); }

    void readsEveryRowInOrderWithinItsPages_data() { testdb::addEngineRows(); }

    void readsEveryRowInOrderWithinItsPages()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QVERIFY(seed(db));

        PagedQueryModel model;
        model.setPageSize(10);
        model.setPagesKept(3);
        QString error;
        QVERIFY2(model.open(db, byRoom(), -1, &error), qPrintable(error));
        QCOMPARE(model.rowCount(), Rows);
        // rowCount is already right while no page has been read, so the count cannot come from
        // fetching rows.
        QCOMPARE(model.pagesRead(), 0);
        const int rs = model.record().indexOf(QStringLiteral("rs"));
        for (int row = 0; row < Rows; ++row) {
            QCOMPARE(model.data(model.index(row, rs)).toInt(), row + 1);
            // Moving forward with 3 pages kept must let older pages go as new ones are read.
            QVERIFY(model.pagesInMemory() <= 3);
        }
        // The forward walk reads each page exactly once: 1000 rows / 10 = 100 pages.
        QCOMPARE(model.pagesRead(), Rows / 10);

        // Back to the top: the first page was let go and is read again; a page in memory is not.
        model.data(model.index(0, rs));
        QCOMPARE(model.pagesRead(), Rows / 10 + 1);
        // Row 999 is on page 99, the last read before the jump back, and still kept, so the count
        // stays at 101.
        model.data(model.index(Rows - 1, rs));
        QCOMPARE(model.pagesRead(), Rows / 10 + 1);
    }

    void readsTheRowsOfThePlainStatementWhereverItStarts_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("byKeys");
        // byKeys says whether readsByKeys() must be true for that order. Only the order on the
        // expression lower(fjbh) expects false.
        const QList<std::tuple<const char *, QString, bool>> orders{
            {"room", QStringLiteral("select * from zf_fjczbakb order by fjbh, iid"), true},
            {"room desc, count nulls first",
             QStringLiteral("select * from zf_fjczbakb order by fjbh desc, rs nulls first, iid"), true},
            {"count desc as the engine puts nulls",
             QStringLiteral("select * from zf_fjczbakb order by rs desc, fjbh, iid desc"), true},
            {"count nulls last, qualified",
             QStringLiteral("select a.iid, a.fjbh, a.rs from zf_fjczbakb a where a.fjbh <> 'R3' "
                            "order by a.rs asc nulls last, a.fjbh desc, a.iid"),
             true},
            {"an expression: skips rows", QStringLiteral("select * from zf_fjczbakb order by lower(fjbh), iid"), false},
        };
        for (const auto &[name, sql, byKeys] : orders) {
            QTest::addRow("SQLite, %s", name) << Engine::Sqlite << sql << byKeys;
            QTest::addRow("PostgreSQL, %s", name) << Engine::Postgres << sql << byKeys;
        }
    }

    void readsTheRowsOfThePlainStatementWhereverItStarts()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, sql);
        QFETCH(bool, byKeys);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QVERIFY(seedTies(db));
        const QList<qint64> expected = plainIds(db, sql);
        // The qualified order drops room R3 (about one row in seven), so more than half the rows
        // must remain. This also catches an empty reference list.
        QVERIFY(expected.size() > Rows / 2);

        for (const QList<int> &visit : visits()) {
            // A fresh model for each visit, so no page read during an earlier walk can cover up a
            // wrong read in this one.
            PagedQueryModel model;
            model.setPageSize(10);
            model.setPagesKept(3);
            QString error;
            QVERIFY2(model.open(db, {sql, {}}, -1, &error), qPrintable(error));
            QCOMPARE(model.readsByKeys(), byKeys);
            QCOMPARE(model.rowCount(), expected.size());
            const int iid = model.record().indexOf(QStringLiteral("iid"));
            for (const int row : visit) {
                // Visits cover all 1000 rows, and rows beyond a filtered statement's end are
                // skipped.
                if (row >= expected.size())
                    continue;
                QCOMPARE(model.data(model.index(row, iid)).toLongLong(), expected.at(row));
            }
        }
    }

    void aFailingStatementLeavesItEmpty()
    {
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        const QSqlDatabase db = scratch.open(connection());
        PagedQueryModel model;
        QString error;
        // A successful open first, so the failing open below acts on a model that already holds a
        // statement.
        QVERIFY2(model.open(db, byRoom(), 5, &error), qPrintable(error));
        QVERIFY(!model.open(db, {QStringLiteral("select * from no_such_table order by iid"), {}}, 5, &error));
        // The failure must also fill the error text, not just return false.
        QVERIFY(!error.isEmpty());
        QCOMPARE(model.rowCount(), 0);
    }
};

LANTING_TEST(TestPagedQueryModel)
#include "tst_pagedquerymodel.moc"
