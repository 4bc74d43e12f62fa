/*
 * Exercises the tenant register against a scratch database on each engine. Each test opens a fresh
 * database under one connection name and drives TenantRegister through add, update, remove, a
 * search statement or optionList. It then reads the stored rows back with plain SQL and compares
 * them. The helpers below build form texts, count or list rows, and find a tenant's iid by name.
 * cleanup runs after every test and data row, so an operator code or an open connection never
 * reaches the next one.
 */
#include "app/operatorcontext.h"
#include "common/testclock.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"
#include "data/textformat.h"
#include "tenants/tenantregister.h"

#include <QDir>
#include <QFile>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace tenants;

namespace {
// Every test opens its scratch database under this one name, so cleanup can close it whatever the
// test did.
const QString Connection = QStringLiteral("tenants_test");

// Copies name, mobile and phone into fkxm, sjhm and dhhm; every other field keeps the value
// TenantTexts is constructed with.
TenantTexts named(const QString &name, const QString &mobile = QString(), const QString &phone = QString())
{
    TenantTexts t;
    t.fkxm = name;
    t.sjhm = mobile;
    t.dhhm = phone;
    return t;
}

// Converts the single value scalar returns with toInt, so it serves both row counts and one-column
// lookups such as iidOf.
int count(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {})
{
    return scalar(db, sql, params).toInt();
}

// The names a statement lists, in its order.
QStringList names(const QSqlDatabase &db, const Statement &statement)
{
    QSqlQueryModel model;
    QString error;
    // A failed statement comes back as a one-entry list starting with "error: ". The QCOMPARE that
    // follows then fails with the message visible, not with a silent empty list.
    if (!openStatement(&model, db, statement, &error)) {
        qWarning() << error;
        return {QStringLiteral("error: ") + error};
    }
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.record(row).value(QStringLiteral("fkxm")).toString();
    return list;
}

// Looks the tenant up by exact name, so each test keeps names unique within its scratch data.
int iidOf(const QSqlDatabase &db, const QString &name)
{
    return count(db, QStringLiteral("select iid from zf_fkxxb where fkxm= :n"), {{QStringLiteral("n"), name}});
}
} // namespace

// The tenant register on both engines: what a save stores, the searches of the list and the picker, the
// delete rules with the audit trail, the learnt option lists, the identity-number warning.
class TestTenantRegister : public QObject
{
    Q_OBJECT

private slots:
    // Closes the shared connection and restores the default operator, which deleteRules changes,
    // so the next row starts clean.
    void cleanup()
    {
        closeConnection(Connection);
        resetOperator();
    }

    // testdb::addEngineRows supplies one row per engine, so the add test runs on each of them.
    void addStoresTextsInitialsAndNoNulls_data() { testdb::addEngineRows(); }
    void addStoresTextsInitialsAndNoNulls()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(Connection);
        TestClock clock(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        QTemporaryDir dir;
        // The photo file is written to disk before the add. The second add below names a file that
        // is never created, and its picpath is expected to come back empty.
        const QString photo = dir.filePath(QStringLiteral("20240315093005.bmp"));
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("BM") == 2);
        file.close();
        TenantRegister reg(db);

        // The expected initials are zsA1: the Chinese characters give their initials, the ASCII
        // characters stay as typed, and the space is dropped.
        TenantTexts t = named(QStringLiteral("张三 A1"));
        t.mz = QStringLiteral("汉族");
        t.sfrz = Living; // a new tenant never lives in a room yet
        QString error;
        QVERIFY2(reg.add(NewTenant{t, QDate(2024, 3, 15), photo}, &error), qPrintable(error));
        QVERIFY2(reg.add(NewTenant{TenantTexts{}, QDate(2024, 3, 15), dir.filePath("gone.bmp")}, &error),
                 qPrintable(error));

        Query rows(db, QStringLiteral("select * from zf_fkxxb order by iid"));
        QVERIFY(rows.exec() && rows.next());
        QCOMPARE(rows.text("fkxm"), QStringLiteral("张三 A1"));
        QCOMPARE(rows.text("pyzjh"), QStringLiteral("zsA1"));
        QCOMPARE(rows.text("sfrz"), NotLiving);
        QCOMPARE(textformat::toDate(rows.value("djrq")), QDate(2024, 3, 15));
        QCOMPARE(rows.text("picpath"), photo);
        // An empty form is a row of empty texts; a photo whose file has gone is not kept.
        QVERIFY(rows.next());
        for (const char *column :
             {"fkxm", "mz", "zjlx", "zjhm", "xb", "fkhj", "dhhm", "sjhm", "zy", "zzdw", "bzsm", "pyzjh", "picpath"}) {
            QVERIFY2(!rows.isNull(QLatin1String(column)), column);
            QCOMPARE(rows.text(QLatin1String(column)), QString());
        }
        QCOMPARE(rows.text("sfrz"), NotLiving);
        // Neither row set bzsm, yet both store an empty string rather than NULL. reg.count must
        // agree with the table.
        QCOMPARE(count(db, "select count(*) from zf_fkxxb where bzsm = ''"), 2);
        QCOMPARE(reg.count(&error), 2);
    }

    void updateChangesTheFieldsAndKeepsDateAndPhoto_data() { testdb::addEngineRows(); }
    void updateChangesTheFieldsAndKeepsDateAndPhoto()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(Connection);
        // The row gets a registration date and photo path through SQL, so the update can be
        // checked to leave both alone.
        QVERIFY(execute(db, "insert into zf_fkxxb(fkxm,pyzjh,sfrz,djrq,picpath) values('张三','zs','否','2023-01-02',"
                            "'/photos/1.bmp')"));
        TenantTexts t = named(QStringLiteral("李四"), QStringLiteral("139"));
        t.sfrz = Living;
        QString error;
        QVERIFY2(TenantRegister(db).update(iidOf(db, "张三"), t, &error), qPrintable(error));
        Query row(db, QStringLiteral("select * from zf_fkxxb"));
        QVERIFY(row.exec() && row.next());
        QCOMPARE(row.text("fkxm"), QStringLiteral("李四"));
        // The initials are recomputed from the new name, so 李四 gives ls in place of zs.
        QCOMPARE(row.text("pyzjh"), QStringLiteral("ls"));
        QCOMPARE(row.text("sjhm"), QStringLiteral("139"));
        // Unlike add, update stores the living flag exactly as given.
        QCOMPARE(row.text("sfrz"), Living);
        // zy was set by neither the insert nor the texts, yet after update it is not NULL; update
        // follows the same no-NULL rule as add.
        QVERIFY(!row.isNull("zy"));
        QCOMPARE(textformat::toDate(row.value("djrq")), QDate(2023, 1, 2));
        QCOMPARE(row.text("picpath"), QStringLiteral("/photos/1.bmp"));
    }

    // Each row names the kind of search (list or picker), the typed text, the living filter used
    // by the list search, and the names expected in order.
    void searchesMatchBeginningsWhateverTheCase_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("picker");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("living");
        QTest::addColumn<QStringList>("found");
        for (Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            auto row = [&](const char *name, bool picker, const QString &text, const QString &living,
                           const QStringList &found) {
                QTest::addRow("%s: %s", e, name) << engine << picker << text << living << found;
            };
            // The names in insertion order; the empty list search is expected to keep that order.
            const QStringList everyone = {"张三", "张小明", "李四", "Tom", "百分%号", "下划_线", "空"};
            row("list: empty lists all", false, "", "", everyone);
            row("list: name", false, "张", "", {"张三", "张小明"});
            row("list: mobile", false, "1391", "", {"张三"});
            row("list: telephone", false, "0571", "", {"李四"});
            row("list: ASCII name in another case", false, "tOM", "", {"Tom"});
            // Only 李四 is marked 是 by the test body, so the filter 是 finds just that row and 否
            // leaves it out.
            row("list: living only", false, "", "是", {"李四"});
            row("list: not living", false, "张", "否", {"张三", "张小明"});
            // % and _ must match as plain characters, not as LIKE wildcards. A lone % matches
            // nothing, because matching is by beginnings and no name begins with %.
            row("list: % is a character", false, "百分%", "", {"百分%号"});
            row("list: % alone finds no name", false, "%", "", {});
            row("list: _ is a character", false, "下划_", "", {"下划_线"});
            // The picker matches name initials regardless of case as well as names. It never
            // offers a living tenant, so LS finds no one although 李四's initials are ls.
            row("picker: initials in capitals", true, "ZS", "", {"张三"});
            row("picker: initials", true, "zx", "", {"张小明"});
            row("picker: initials of a living tenant", true, "LS", "", {});
            row("picker: name", true, "张", "", {"张三", "张小明"});
            // With no text the picker uses tenantsToPick, which lists everyone except the living
            // 李四.
            row("picker: empty offers who is not living", true, "", "",
                {"张三", "张小明", "Tom", "百分%号", "下划_线", "空"});
            // If _ were a one-character wildcard, x_ would match any initials beginning with x and
            // one more character, such as those of 下划_线. It must find nothing.
            row("picker: _ is a character", true, "x_", "", {});
        }
    }
    void searchesMatchBeginningsWhateverTheCase()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(bool, picker);
        QFETCH(QString, text);
        QFETCH(QString, living);
        QFETCH(QStringList, found);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(Connection);
        TenantRegister reg(db);
        QString error;
        for (const TenantTexts &t :
             {named("张三", "13912345678"), named("张小明", "13800000000"), named("李四", "", "0571-8888"),
              named("Tom"), named("百分%号"), named("下划_线"), named("空")})
            QVERIFY2(reg.add(NewTenant{t, QDate(2024, 1, 1), QString()}, &error), qPrintable(error));
        // 李四 is marked living through SQL because add always stores NotLiving.
        QVERIFY(execute(db, "update zf_fkxxb set sfrz='是' where fkxm='李四'"));

        // Empty picker text goes to tenantsToPick and other picker text to searchToPick. List rows
        // go to search with the living filter.
        const Statement statement =
            picker ? (text.isEmpty() ? TenantRegister::tenantsToPick() : TenantRegister::searchToPick(text))
                   : TenantRegister::search(text, living);
        QCOMPARE(names(db, statement), found);
    }

    void deleteRules_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("sfrz");
        QTest::addColumn<QString>("roomState"); // of room A101, whose fkiid is the tenant; empty: no such room
        QTest::addColumn<QString>("refusal");
        for (Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            auto row = [&](const char *name, const char *sfrz, const char *room, const QString &refusal) {
                QTest::addRow("%s: %s", e, name) << engine << sfrz << room << refusal;
            };
            row("living", "是", "", "此房客为入住状态不能删除！");
            // Here the room, not the flag, refuses the delete. A room in state 已租 whose fkiid is
            // this tenant blocks it even with sfrz 否, and the message names room A101.
            row("tenant of a let room, flag says not living", "否", "已租", "此房客正在租用房间A101，不能删除！");
            // A room in state 空闲 that still points at the tenant does not block the delete.
            row("former tenant of a free room", "否", "空闲", "");
            row("no room", "否", "", "");
        }
    }
    void deleteRules()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, sfrz);
        QFETCH(QString, roomState);
        QFETCH(QString, refusal);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(Connection);
        // The audit row must record this operator code as czy.
        currentOperator().OperatorCode = QStringLiteral("clerk");
        TenantRegister reg(db);
        TenantTexts t = named(QStringLiteral("王五"));
        t.zjhm = QStringLiteral("110105194912310021");
        QString error;
        QVERIFY(reg.add(NewTenant{t, QDate(2024, 1, 2), QString()}, &error));
        // A second tenant is added so the row counts can show that only the chosen one is removed.
        QVERIFY(reg.add(NewTenant{named(QStringLiteral("赵六")), QDate(2024, 1, 2), QString()}, &error));
        const int iid = iidOf(db, "王五");
        QVERIFY(execute(db, "update zf_fkxxb set sfrz= :s where iid= :i", {{"s", sfrz}, {"i", iid}}));
        if (!roomState.isEmpty())
            QVERIFY(execute(db, "insert into zf_fjb(fjbh,fjzt,fkiid,fkxm) values('A101', :z, :i, '王五')",
                            {{"z", roomState}, {"i", iid}}));

        const bool removed = reg.remove(iid, &error);
        QCOMPARE(removed, refusal.isEmpty());
        // A refusal must return the exact message, keep both tenants and write no audit row.
        if (!removed) {
            QCOMPARE(error, refusal);
            QCOMPARE(count(db, "select count(*) from zf_fkxxb"), 2);
            QCOMPARE(count(db, "select count(*) from zf_czrzb"), 0);
            return;
        }
        QCOMPARE(count(db, "select count(*) from zf_fkxxb"), 1);
        Query audit(db, QStringLiteral("select * from zf_czrzb"));
        QVERIFY(audit.exec() && audit.next());
        QCOMPARE(audit.text("czdz"), QStringLiteral("删除房客"));
        QCOMPARE(audit.text("czy"), QStringLiteral("clerk"));
        // The audit detail (xq) must carry both the deleted tenant's name and identity number.
        QVERIFY(audit.text("xq").contains(QStringLiteral("王五")));
        QVERIFY(audit.text("xq").contains(QStringLiteral("110105194912310021")));
        QVERIFY(!audit.next());
        // Gone already: nothing to do, no error, no second audit row.
        QVERIFY(reg.remove(iid, &error));
        QCOMPARE(count(db, "select count(*) from zf_czrzb"), 1);
    }

    void deleteAndItsAuditRowStandOrFallTogether_data() { testdb::addEngineRows(); }
    void deleteAndItsAuditRowStandOrFallTogether()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(Connection);
        TenantRegister reg(db);
        QString error;
        QVERIFY(reg.add(NewTenant{named(QStringLiteral("王五")), QDate(2024, 1, 2), QString()}, &error));
        // With commits on zf_fkxxb refused, remove must report an error and leave neither the
        // deletion nor an audit row behind.
        QVERIFY(testdb::refuseCommits(db, QStringLiteral("zf_fkxxb")));
        QVERIFY(!reg.remove(iidOf(db, "王五"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(count(db, "select count(*) from zf_fkxxb"), 1);
        QCOMPARE(count(db, "select count(*) from zf_czrzb"), 0);
    }

    void optionListsOfferTheFixedEntriesThenTheLearntOnes()
    {
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        const QSqlDatabase db = scratch.open(Connection);
        TenantRegister reg(db);
        QString error;
        // The five adds include a repeat, an empty value and 汉族, which already heads the fixed
        // list. The 44 expected entries begin with the fixed list and end with 哈尼族 then 彝族, each
        // once.
        for (const char *nation : {"彝族", "汉族", "", "彝族", "哈尼族"}) {
            TenantTexts t;
            t.mz = QString::fromUtf8(nation);
            QVERIFY(reg.add(NewTenant{t, QDate(2024, 1, 2), QString()}, &error));
        }
        const std::optional<QStringList> nations = reg.optionList("mz", TenantRegister::nations(), &error);
        QVERIFY2(nations, qPrintable(error));
        QCOMPARE(nations->size(), 44);
        QCOMPARE(nations->mid(0, 2), (QStringList{"汉族", "蒙古族"}));
        QCOMPARE(nations->mid(42), (QStringList{"哈尼族", "彝族"}));
        // Every stored xb is empty here, so the sex list is exactly the fixed pair.
        QCOMPARE(reg.optionList("xb", TenantRegister::sexes(), &error), QStringList({"男", "女"}));
        // A column argument that is not a plain column name must give no list at all, an empty
        // optional, and no error-free result.
        QVERIFY(!reg.optionList("fkxm; drop table zf_fkxxb", {}, &error));
    }

    void idNumberWarning_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("warned");
        // Only 18-character numbers are checked: a wrong check character, an impossible birth date
        // or a birth date after today draws the warning. Lowercase x is accepted, and the 15-digit
        // form, non-numeric text and empty input pass without a warning.
        QTest::newRow("right") << "11010519491231002X" << false;
        QTest::newRow("right, small x") << "11010519491231002x" << false;
        QTest::newRow("wrong check character") << "110105194912310021" << true;
        QTest::newRow("no such birth date") << "110105194902300020" << true;
        // This birth date, 2024-03-16, is one day after the date TestClock pins below, so this row
        // depends on that clock.
        QTest::newRow("born tomorrow") << "110105202403160016" << true;
        QTest::newRow("15 digits, old card") << "110105491231002" << false;
        QTest::newRow("not an identity number") << "A1234567890123456B" << false;
        QTest::newRow("empty") << "" << false;
    }
    void idNumberWarning()
    {
        QFETCH(QString, number);
        QFETCH(bool, warned);
        TestClock clock(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        const QString warning = tenants::idNumberWarning(number);
        QCOMPARE(!warning.isEmpty(), warned);
        if (warned)
            QCOMPARE(warning, QStringLiteral("证件号码“%1”的校验位或出生日期不正确，请核对。").arg(number));
    }
};

LANTING_TEST(TestTenantRegister)
#include "tst_tenantregister.moc"
