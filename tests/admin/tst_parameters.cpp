/*
 * Checks, on each database engine, what the parameter and print setting objects store and read
 * back: OptionLists entries, the two ini options that ProgramOptions::save writes together with a
 * reset of the unit prices, and the single ReceiptHeader row. Each test opens a scratch database
 * on the "settings" connection, and cleanup closes that name after every run. The two static
 * helpers read results straight from the table and from the file on disk, so the checks do not
 * rely on the objects under test to report their own state.
 */
#include "admin/optionlists.h"
#include "admin/programoptions.h"
#include "admin/receiptheader.h"
#include "app/programsettings.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"

#include <QFile>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QtTest>

// The settings the parameters and print settings windows keep: option lists, the two ini options with
// the unit prices, and the receipt header.
class TestParameters : public QObject
{
    Q_OBJECT

    static QStringList entries(const QSqlDatabase &db)
    {
        QStringList list;
        // Ordering by iid gives insertion order, so the expected lists below read in the order add
        // was called.
        Query query(db, QStringLiteral("select fzbz, fznr from zf_fjfzszb order by iid"));
        if (!query.exec())
            return {query.errorText()};
        while (query.next())
            list << query.text("fzbz") + "|" + query.text("fznr");
        return list;
    }
    static QByteArray iniText(const QString &path)
    {
        QFile file(path);
        // A file that is absent or cannot be opened gives an empty array, so two reads of a file
        // that never appeared compare equal.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // Every test opens its database under the name "settings", and closing it here lets the next
    // data row open that name again.
    void cleanup() { closeConnection(QStringLiteral("settings")); }

    void entriesAreAddedOnceWhateverTheTitle_data() { testdb::addEngineRows(); }
    void entriesAreAddedOnceWhateverTheTitle()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(QStringLiteral("settings"));
        const OptionLists lists(db);
        QString error;
        QCOMPARE(lists.add(QStringLiteral("房间类型"), QStringLiteral("单间"), &error), OptionLists::Added::Added);
        QCOMPARE(lists.add(QStringLiteral("房间用途"), QStringLiteral("商铺"), &error), OptionLists::Added::Added);
        // Two entries under one title both report Added, so a title may hold several entries.
        QCOMPARE(lists.add(QStringLiteral("房间类型"), QStringLiteral("套间"), &error), OptionLists::Added::Added);
        // The same text under another title is not added, and the stored entry keeps its title.
        QCOMPARE(lists.add(QStringLiteral("房间名称"), QStringLiteral("单间"), &error),
                 OptionLists::Added::AlreadyListed);
        // Only three rows exist, so the rejected fourth add wrote nothing and left 单间 under its
        // first title.
        QCOMPARE(entries(db), QStringList({"房间类型|单间", "房间用途|商铺", "房间类型|套间"}));
        QStringList titles = lists.titles(&error);
        // The titles are sorted because their order is not under test; three entries with two
        // titles show that titles come back once each.
        titles.sort();
        QCOMPARE(titles, QStringList({"房间用途", "房间类型"}));

        QSqlQueryModel model;
        QVERIFY(lists.openList(&model, &error));
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.record(row).value("fznr").toString();
        // 房间用途 sorts before 房间类型, so 商铺 comes first, and the two 房间类型 entries keep the order of
        // their iid.
        QCOMPARE(shown, QStringList({"商铺", "单间", "套间"})); // by title, then in order of entry

        // remove takes the row key and not the text, so the iid is looked up by its fznr first.
        const QVariant first = scalar(db, "select iid from zf_fjfzszb where fznr='单间'");
        QVERIFY(lists.remove(first, &error));
        // Only the row with that key goes, and the other 房间类型 entry stays.
        QCOMPARE(entries(db), QStringList({"房间用途|商铺", "房间类型|套间"}));
    }

    void optionsAreWrittenAtOnceAndPricesReset_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("perArea");
        QTest::addColumn<bool>("readings");
        QTest::addColumn<QString>("strmj");
        QTest::addColumn<QString>("strdysd");
        // Each engine gets three rows, and the expected strings follow the flags: perArea gives
        // strmj 是 or 否, readings gives strdysd 1 or 0.
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: both unticked", e) << engine << false << false << "否"
                                                  << "0";
            QTest::addRow("%s: both ticked", e) << engine << true << true << "是"
                                                << "1";
            QTest::addRow("%s: readings only", e) << engine << false << true << "否"
                                                  << "1";
        }
    }
    void optionsAreWrittenAtOnceAndPricesReset()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(bool, perArea);
        QFETCH(bool, readings);
        QFETCH(QString, strmj);
        QFETCH(QString, strdysd);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(QStringLiteral("settings"));
        // Prices other than zero are needed, or the reset after save could not be told apart from
        // the starting values.
        QVERIFY(execute(db, "update zf_sdfdjb set dfdj=1.5, sfdj=3"));
        const ProgramOptions options(db);
        QCOMPARE(options.unitPrices()->electricity, *Decimal::parse("1.5"));
        QCOMPARE(options.unitPrices()->water, Decimal(3));

        QTemporaryDir dir;
        ProgramSettings settings(dir.filePath(QStringLiteral("lanting")));
        // Both strings start opposite to the row's target, so the checks below pass only if save
        // wrote them. For example, perArea true starts strmj at 否 and must end at 是.
        settings.strmj = perArea ? QStringLiteral("否") : QStringLiteral("是");
        settings.strdysd = readings ? QStringLiteral("0") : QStringLiteral("1");
        QString error;
        QVERIFY2(options.save(settings, perArea, readings, &error), qPrintable(error));
        QCOMPARE(settings.strmj, strmj);
        QCOMPARE(settings.strdysd, strdysd);
        // The static readers turn the stored strings back into the flags, which closes the round
        // trip.
        QCOMPARE(ProgramOptions::feePerArea(settings), perArea);
        QCOMPARE(ProgramOptions::printsMeterReadings(settings), readings);
        // On disk already, before the program ends.
        const QString ini = QString::fromUtf8(iniText(settings.IniPath));
        QVERIFY2(ini.contains("strmj=" + strmj), qPrintable(ini));
        QVERIFY2(ini.contains("strdysd=" + strdysd), qPrintable(ini));
        // Both prices now read as a default Decimal, so save cleared them in the table as part of
        // the same save.
        QCOMPARE(options.unitPrices()->electricity, Decimal());
        QCOMPARE(options.unitPrices()->water, Decimal());
    }

    // The ini file follows the database: an ini file that cannot be written, or a commit that fails, leaves the
    // file, the options and the prices as they were.
    void failedSaveChangesNothing_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("commitFails");
        // "missing" puts the ini path under a folder that does not exist in the temporary
        // directory, and "." keeps it writable so that only the refused commit can fail.
        QTest::newRow("sqlite: unwritable ini") << Engine::Sqlite << "missing" << false;
        QTest::newRow("sqlite: commit fails") << Engine::Sqlite << "." << true;
        QTest::newRow("postgres: commit fails") << Engine::Postgres << "." << true;
    }
    void failedSaveChangesNothing()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, folder);
        QFETCH(bool, commitFails);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(QStringLiteral("settings"));
        QVERIFY(execute(db, "update zf_sdfdjb set dfdj=1.5, sfdj=3"));
        // The short-circuit means refuseCommits is called only for rows that ask for a failing
        // commit.
        QVERIFY(!commitFails || testdb::refuseCommits(db, QStringLiteral("zf_sdfdjb")));
        QTemporaryDir dir;
        ProgramSettings settings(dir.filePath(folder + QStringLiteral("/lanting")));
        // Writing first records the starting content to compare with; for the missing folder this
        // is the empty array iniText returns.
        settings.write();
        const QByteArray ini = iniText(settings.IniPath);
        QString error;
        // save(false, true) asks for 否 and 1, which differ from the 是 and 0 checked below, so any
        // part that was written would show.
        QVERIFY(!ProgramOptions(db).save(settings, false, true, &error));
        // A refused commit only has to give some error, while a failed ini write must name the
        // file's path.
        QVERIFY(commitFails ? !error.isEmpty() : error.contains(settings.IniPath));
        QCOMPARE(iniText(settings.IniPath), ini);
        QCOMPARE(settings.strmj, QStringLiteral("是"));
        QCOMPARE(settings.strdysd, QStringLiteral("0"));
        // A fresh ProgramOptions reads the price from the database, which shows that the price
        // reset was undone as well.
        QCOMPARE(ProgramOptions(db).unitPrices()->electricity, *Decimal::parse("1.5"));
    }

    void receiptHeaderKeepsItsOneRow_data() { testdb::addEngineRows(); }
    void receiptHeaderKeepsItsOneRow()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(QStringLiteral("settings"));
        // Before any save, the seeded row reads with zleft 2 and an empty gsmc.
        ReceiptHeader seeded = ReceiptHeader::read(db);
        QCOMPARE(seeded.zleft, 2);
        QVERIFY(seeded.gsmc.isEmpty());

        ReceiptHeader header{"澜庭物业", "0571-1234567", "文一路8号", "押金不退", 5};
        QString error;
        QVERIFY2(header.save(db, &error), qPrintable(error));
        // The count stays at one, so save updated the seeded row and did not add a second one.
        QCOMPARE(scalar(db, "select count(*) from zf_dyszb").toInt(), 1);
        const ReceiptHeader stored = ReceiptHeader::read(db);
        QCOMPARE(stored.gsmc, header.gsmc);
        QCOMPARE(stored.gsdh, header.gsdh);
        QCOMPARE(stored.gsdz, header.gsdz);
        QCOMPARE(stored.gsqt, header.gsqt);
        QCOMPARE(stored.zleft, 5);
        // marginSet is true once zleft has a stored value.
        QVERIFY(stored.marginSet);

        // Without its row the table gets one, rather than losing what was saved.
        QVERIFY(execute(db, "delete from zf_dyszb"));
        QVERIFY(header.save(db, &error));
        QCOMPARE(scalar(db, "select count(*) from zf_dyszb").toInt(), 1);
        QCOMPARE(ReceiptHeader::read(db).gsmc, header.gsmc);

        // A null zleft reads with marginSet false, which tells an unset margin apart from a value.
        QVERIFY(execute(db, "update zf_dyszb set zleft=null"));
        QVERIFY(!ReceiptHeader::read(db).marginSet);
    }
};

LANTING_TEST(TestParameters)
#include "tst_parameters.moc"
