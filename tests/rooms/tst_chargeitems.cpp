/*
 * Qt Test suite for ChargeItems. It drives the static required-entry check, then save, openList,
 * the built-in names and remove against the zf_sfxmb table. Slots ending in _data feed rows
 * through QFETCH. The database tests take their engine from testdb::addEngineRows and open a fresh
 * scratch database under the connection name "items", which cleanup closes after every test
 * function. The rows helper flattens the table into "sfmc|sflx|dj" strings in iid order, so the
 * whole table compares in one QCOMPARE.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"
#include "data/textformat.h"
#include "rooms/chargeitems.h"

#include <QSqlQueryModel>
#include <QtTest>

// The charge item list of zf_sfxmb on either engine.
class TestChargeItems : public QObject
{
    Q_OBJECT

    static QStringList rows(const QSqlDatabase &db)
    {
        QStringList list;
        // Ordering by iid follows the order of insertion, so the expected lists are written in the
        // order the rows were saved.
        Query query(db, QStringLiteral("select sfmc, sflx, dj from zf_sfxmb order by iid"));
        if (!query.exec())
            return {query.errorText()};
        while (query.next())
            list << query.text("sfmc") + "|" + query.text("sflx") + "|" + textformat::amount(query.value("dj"));
        return list;
    }

private slots:
    // Closing the named connection after each function lets the next one open a new scratch
    // database under the same name.
    void cleanup() { closeConnection(QStringLiteral("items")); }

    void requiredEntriesAreCheckedInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("field"); // empty: nothing missing
        QTest::addColumn<QString>("message");
        // Both entries are empty yet sfmc is expected, which shows the name is checked before the
        // price.
        QTest::newRow("both empty: the name first") << ""
                                                    << ""
                                                    << "sfmc"
                                                    << "收费项目名称不能为空！";
        QTest::newRow("name empty") << ""
                                    << "5"
                                    << "sfmc"
                                    << "收费项目名称不能为空！";
        QTest::newRow("price empty") << "卫生费"
                                     << ""
                                     << "dj"
                                     << "单价不能为空！";
        QTest::newRow("complete") << "卫生费"
                                  << "5"
                                  << ""
                                  << "";
    }
    void requiredEntriesAreCheckedInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, field);
        QFETCH(QString, message);
        const std::optional<Refusal> refusal = ChargeItems::checkRequired(name, price);
        // A refusal must exist exactly when the row names a field, so the complete row expects
        // none.
        QCOMPARE(refusal.has_value(), !field.isEmpty());
        if (refusal) {
            QCOMPARE(refusal->field, field);
            QCOMPARE(refusal->message, message);
        }
    }

    // A new name becomes an item whose type is its name; saving it again changes only its price.
    void saveAddsNewNamesAndRepricesKnownOnes_data() { testdb::addEngineRows(); }
    void saveAddsNewNamesAndRepricesKnownOnes()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(QStringLiteral("items"));
        // Seeding a row directly shows that save keeps rows it did not write, and that such a row
        // stays first in iid order.
        QVERIFY(execute(db, "insert into zf_sfxmb(sfmc,sflx,dj) values('物业管理费','物业管理费',8)"));
        const ChargeItems items(db);
        QString error;
        QCOMPARE(items.save(QStringLiteral("卫生费"), Decimal(5), &error), ChargeItems::Saved::Added);
        QCOMPARE(items.save(QStringLiteral("停车费"), *Decimal::parse("12.35"), &error), ChargeItems::Saved::Added);
        // An existing name returns PriceChanged. The expected list keeps the row in its second
        // place with dj 7.5 instead of adding a fifth row.
        QCOMPARE(items.save(QStringLiteral("卫生费"), *Decimal::parse("7.5"), &error),
                 ChargeItems::Saved::PriceChanged);
        // Names are stored as typed: a changed name is another item, the old one stays.
        QCOMPARE(items.save(QStringLiteral("卫生费 "), Decimal(6), &error), ChargeItems::Saved::Added);
        QCOMPARE(rows(db), QStringList({"物业管理费|物业管理费|8", "卫生费|卫生费|7.5", "停车费|停车费|12.35",
                                        "卫生费 |卫生费 |6"}));
    }

    void listComesInOrderOfEntry_data() { testdb::addEngineRows(); }
    void listComesInOrderOfEntry()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(QStringLiteral("items"));
        const ChargeItems items(db);
        for (const char *name : {"水费", "电费", "卫生费"})
            QCOMPARE(items.save(QString::fromUtf8(name), Decimal(1)), ChargeItems::Saved::Added);
        QSqlQueryModel model;
        // Row 0 and row 2 hold the first and last names saved, which shows openList keeps the
        // order of entry.
        QVERIFY(items.openList(&model));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.record(0).value("sfmc").toString(), QStringLiteral("水费"));
        QCOMPARE(model.record(2).value("sfmc").toString(), QStringLiteral("卫生费"));
    }

    void builtInItemsStay_data() { testdb::addEngineRows(); }
    void builtInItemsStay()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(QStringLiteral("items"));
        const ChargeItems items(db);
        const QStringList builtIn = {"物业管理费", "电费", "水费", "房租租金"};
        // The comparison is of an ordered list, so the order of the names matters as well as the
        // names themselves.
        QCOMPARE(ChargeItems::builtInNames(), builtIn);
        for (const QString &name : builtIn)
            QCOMPARE(items.save(name, Decimal(1)), ChargeItems::Saved::Added);
        QCOMPARE(items.save(QStringLiteral("卫生费"), Decimal(3)), ChargeItems::Saved::Added);
        QString error;
        for (const QString &name : builtIn) {
            // Every built-in name returns Removed::BuiltIn and puts the same message into error.
            QCOMPARE(items.remove(name, &error), ChargeItems::Removed::BuiltIn);
            QCOMPARE(error, QStringLiteral("系统默认收费项目，不能删除！"));
        }
        QVERIFY(!ChargeItems::isBuiltIn(QStringLiteral("电费 "))); // only the exact names
        QCOMPARE(items.remove(QStringLiteral("卫生费")), ChargeItems::Removed::Removed);
        // Four rows remain: the built-ins saved above. The one removable item is gone.
        QCOMPARE(scalar(db, "select count(*) from zf_sfxmb").toInt(), 4);
        QCOMPARE(scalar(db, "select count(*) from zf_sfxmb where sfmc='卫生费'").toInt(), 0);
    }
};

LANTING_TEST(TestChargeItems)
#include "tst_chargeitems.moc"
