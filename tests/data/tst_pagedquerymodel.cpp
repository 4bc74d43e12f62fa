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
        QCOMPARE(model.pagesRead(), 0);
        const int rs = model.record().indexOf(QStringLiteral("rs"));
        for (int row = 0; row < Rows; ++row) {
            QCOMPARE(model.data(model.index(row, rs)).toInt(), row + 1);
            QVERIFY(model.pagesInMemory() <= 3);
        }
        QCOMPARE(model.pagesRead(), Rows / 10);

        // Back to the top: the first page was let go and is read again; a page in memory is not.
        model.data(model.index(0, rs));
        QCOMPARE(model.pagesRead(), Rows / 10 + 1);
        model.data(model.index(Rows - 1, rs));
        QCOMPARE(model.pagesRead(), Rows / 10 + 1);
    }

    void aFailingStatementLeavesItEmpty()
    {
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        const QSqlDatabase db = scratch.open(connection());
        PagedQueryModel model;
        QString error;
        QVERIFY2(model.open(db, byRoom(), 5, &error), qPrintable(error));
        QVERIFY(!model.open(db, {QStringLiteral("select * from no_such_table order by iid"), {}}, 5, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(model.rowCount(), 0);
    }
};

LANTING_TEST(TestPagedQueryModel)
#include "tst_pagedquerymodel.moc"
