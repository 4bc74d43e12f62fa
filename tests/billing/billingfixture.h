/*
 * Builds a pair of scratch databases for billing tests: a server of the engine asked for and a
 * local one that is always SQLite, each opened under its own connection name, with both
 * connections closed on destruction. Helpers run statements through the shared execute and turn an
 * error into a fixture failure that shows the statement and the error text. Others read one
 * scalar, insert a let room into zf_fjb and build a PendingLine with fixed defaults. The copies
 * helpers render the zf_fjsfmxlsb rows of one fjbh on either side as pipe-joined texts, so tests
 * can compare the local and server lists directly.
 */
#pragma once

#include "billing/pendinglines.h"
#include "common/fixturesetup.h"
#include "common/testdb.h"
#include "data/query.h"
#include "data/textformat.h"

#include <QStringList>

// A server database of either engine and the local database of one workstation, with rooms, items and lines as
// the billing road finds them.
struct BillingFixture : FixtureSetup
{
    explicit BillingFixture(Engine engine, const QString &serverName = QStringLiteral("billing_server"),
                            const QString &localName = QStringLiteral("billing_local"))
        : serverScratch(engine), localScratch(Engine::Sqlite), m_serverName(serverName), m_localName(localName)
    {
        // If either scratch database is invalid, the constructor returns before opening anything,
        // so server and local stay default-constructed QSqlDatabase handles.
        if (!require(serverScratch.isValid() && localScratch.isValid(), QStringLiteral("no scratch database")))
            return;
        server = serverScratch.open(serverName);
        local = localScratch.open(localName);
        require(server.isOpen() && local.isOpen(), QStringLiteral("a connection did not open"));
    }
    ~BillingFixture()
    {
        // The handles are reset before the names are closed, so this fixture holds no copy of
        // either connection while closeConnection runs.
        server = QSqlDatabase();
        local = QSqlDatabase();
        closeConnection(m_serverName);
        closeConnection(m_localName);
    }

    bool exec(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {})
    {
        QString error;
        // The || short-circuits: fail runs only when execute reports an error, and it gets the
        // statement followed by the error. The call's result is then fail's result.
        return execute(db, sql, params, &error) || fail(sql + QStringLiteral(": ") + error);
    }
    static int count(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {})
    {
        // The first value of the statement is read as an integer. LeaseFixture uses this to read
        // single ids, such as a tenant's iid, as well as counts.
        return scalar(db, sql, params).toInt();
    }

    // A let room with its tenant, the meter readings at rent-out 100 and 20.
    bool addLetRoom(const QString &fjbh, const QString &fkxm = QStringLiteral("张三"), int fkiid = 7)
    {
        QString error;
        return insertLetRoom(server, fjbh, fkxm, fkiid, &error) || fail(QStringLiteral("let room: ") + error);
    }
    static bool insertLetRoom(const QSqlDatabase &db, const QString &fjbh, const QString &fkxm, int fkiid,
                              QString *error)
    {
        // This is static so it works on any connection. The row is fixed apart from fjbh, fjmc
        // (built from fjbh), fkiid and fkxm: dbds 100, sbds 20 and dates from 2024-05-01 to
        // 2024-05-31.
        return execute(
            db,
            QStringLiteral("insert into zf_fjb(fjbh,fjmc,fjlx,fjmj,bjts,rzjg,yzjg,dbds,sbds,czlx,fjzt,fjydzt,"
                           "bzsm,yfsl,zqts,rs,fkiid,fkxm,ksrq,dqrq) values(:fjbh,:fjmc,'单间',85.5,5,60,1200,"
                           "100,20,'是','已租','空闲','合同备注',1,30,2,:fkiid,:fkxm,'2024-05-01',"
                           "'2024-05-31')"),
            {{QStringLiteral("fjbh"), fjbh},
             {QStringLiteral("fjmc"), QStringLiteral("东区%1室").arg(fjbh)},
             {QStringLiteral("fkiid"), fkiid},
             {QStringLiteral("fkxm"), fkxm}},
            error);
    }

    // An ordinary line of the room: one unit at the price.
    static billing::PendingLine line(const QString &fjbh, const QString &fymc, int amount,
                                     const QString &zdlsh = QStringLiteral("SF24050600100001"))
    {
        billing::PendingLine line;
        line.zdlsh = zdlsh;
        // sgdh is derived from the amount, so 45 gives "NO.45". Because sl is 1, dj, ysfje and
        // ssje all equal amount, and sflx and fymc both take fymc.
        line.sgdh = QStringLiteral("NO.%1").arg(amount);
        line.fjbh = fjbh;
        line.fjmc = QStringLiteral("东区%1室").arg(fjbh);
        line.fjlx = QStringLiteral("单间");
        line.sflx = fymc;
        line.fymc = fymc;
        line.sl = Decimal(1);
        line.dj = Decimal(amount);
        line.ysfje = Decimal(amount);
        line.ssje = Decimal(amount);
        line.czy = QStringLiteral("admin");
        // jzrq, nf and yf are fixed to 6 May 2024. fkiid 7 and fkxm 张三 match the defaults of
        // addLetRoom.
        line.jzrq = QDate(2024, 5, 6);
        line.nf = 2024;
        line.yf = 5;
        line.fkiid = 7;
        line.fkxm = QStringLiteral("张三");
        return line;
    }

    // "local iid|server iid|zdlsh|fymc|ssje" of the room's copies on each side, in order of entry; a pair that
    // does not match shows up as a difference between the two lists.
    QStringList localCopies(const QString &fjbh) const
    {
        return copies(local, QStringLiteral("iid"), QStringLiteral("bdiid"), fjbh);
    }
    QStringList serverCopies(const QString &fjbh) const
    {
        // On the server the keys swap places: the server's bdiid is listed first and its own iid
        // second. This keeps the column order of both sides the same and sorts each list by its
        // first column.
        return copies(server, QStringLiteral("bdiid"), QStringLiteral("iid"), fjbh);
    }
    static QStringList copies(const QSqlDatabase &db, const QString &localKey, const QString &serverKey,
                              const QString &fjbh)
    {
        // The order column goes into the text through arg because a column name cannot be bound.
        // fjbh is a bound parameter.
        Query query(db, QStringLiteral("select * from zf_fjsfmxlsb where fjbh= :fjbh order by %1").arg(localKey));
        query.bind(QStringLiteral("fjbh"), fjbh);
        if (!query.exec())
            return {query.errorText()};
        QStringList rows;
        // ssje goes through textformat::amount, the same formatter rowTexts uses for numbers.
        while (query.next())
            rows << QStringList{query.text(localKey), query.text(serverKey), query.text(QStringLiteral("zdlsh")),
                                query.text(QStringLiteral("fymc")),
                                textformat::amount(query.value(QStringLiteral("ssje")))}
                        .join(QLatin1Char('|'));
        return rows;
    }

    // Members are destroyed in reverse order, so the handles below go before the scratch databases
    // they were opened from.
    testdb::ScratchDatabase serverScratch;
    testdb::ScratchDatabase localScratch;
    QSqlDatabase server;
    QSqlDatabase local;

private:
    // The destructor needs the names to close the connections.
    QString m_serverName;
    QString m_localName;
};
