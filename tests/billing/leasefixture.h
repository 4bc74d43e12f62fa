/*
 * Extends BillingFixture with the lease data the lease tests share. It adds two tenants in
 * zf_fkxxb, the let room A-101 held by 张三, the free room B-202, and a TestClock at 10:30 on 6 May
 * 2024. Its readers render rows of zf_fjb, zf_fjczbakb, zf_fkxxb and zf_fjsfmxlsb as column=value
 * texts through rowTexts. everything joins these readers for both databases, so one comparison
 * covers them all. juneRenewal and leaving build a renewal and a check-out of A-101 against this
 * data.
 */
#pragma once

#include "billing/billingfixture.h"
#include "billing/checkout.h"
#include "billing/renewal.h"
#include "billing/rowtext.h"
#include "common/testclock.h"

// A server with the let room A-101 (张三 from 2024-05-01 to 2024-05-31, warning 5 days, 60 a day, 1200 a month),
// the free room B-202, the tenants 张三 (living in A-101) and 李四, and a clock on 6 May 2024.
struct LeaseFixture : BillingFixture
{
    static inline const QString Room = QStringLiteral("A-101");
    static inline const QString FreeRoom = QStringLiteral("B-202");
    static inline const QString Code = QStringLiteral("clerk");
    static inline const QString UserId = QStringLiteral("002");

    explicit LeaseFixture(Engine engine) : BillingFixture(engine)
    {
        // Tenants go in first because the database assigns their iids. Those iids are read back by
        // name and given to A-101 as fkiid.
        require(exec(server, QStringLiteral("insert into zf_fkxxb(fkxm,sfrz) values('张三','是')")) &&
                    exec(server, QStringLiteral("insert into zf_fkxxb(fkxm,sfrz) values('李四','否')")),
                QStringLiteral("tenants"));
        tenant = count(server, QStringLiteral("select iid from zf_fkxxb where fkxm='张三'"));
        otherTenant = count(server, QStringLiteral("select iid from zf_fkxxb where fkxm='李四'"));
        // B-202 is inserted with fjzt and fjydzt 空闲, fkiid 0, zero readings and no ksrq or dqrq.
        require(addLetRoom(Room, QStringLiteral("张三"), tenant) &&
                    exec(server,
                         QStringLiteral("insert into zf_fjb(fjbh,fjmc,fjlx,bjts,rzjg,yzjg,dbds,sbds,czlx,fjzt,fjydzt,"
                                        "yfsl,zqts,rs,fkiid) values(:fjbh,'西区202室','单间',7,60,1200,0,0,'是',"
                                        "'空闲','空闲',0,0,0,0)"),
                         {{QStringLiteral("fjbh"), FreeRoom}}),
                QStringLiteral("rooms"));
    }

    static QString rows(const QSqlDatabase &db, const QString &sql, std::initializer_list<const char *> columns)
    {
        return rowTexts(db, sql, columns);
    }
    QString room(const QString &fjbh = Room) const
    {
        // fjbh goes into the text through arg, not as a bound value. Callers pass Room or
        // FreeRoom.
        return rows(server, QStringLiteral("select * from zf_fjb where fjbh='%1'").arg(fjbh),
                    {"fjzt", "fkxm", "fkiid", "ksrq", "dqrq", "yjrq", "dbds", "sbds", "yfsl", "zqts", "rs"});
    }
    QString history() const
    {
        // Ordering by iid keeps the text in a stable order between two reads.
        return rows(server, QStringLiteral("select * from zf_fjczbakb order by iid"),
                    {"fjbh", "ksrq", "dqrq", "dbds", "sbds", "fkxm", "fkiid", "rs"});
    }
    QString tenants() const
    {
        return rows(server, QStringLiteral("select * from zf_fkxxb order by iid"), {"fkxm", "sfrz"});
    }
    // This is static and takes the database, so the same columns can be read from either the
    // server or the local side.
    static QString pending(const QSqlDatabase &db)
    {
        return rows(db, QStringLiteral("select * from zf_fjsfmxlsb order by iid"),
                    {"zdlsh", "sgdh", "fjbh", "sflx", "fymc", "dj", "sl", "ysfje", "zkje", "ssje", "czy", "jzrq",
                     "fkxm", "fkiid", "tzbz"});
    }
    // Everything a lease action may write, on both databases.
    QString everything() const
    {
        // Six blocks in a fixed order, joined by newlines. A failing query puts its error text in
        // place of its block.
        return QStringList{room(), room(FreeRoom), history(), tenants(), pending(server), pending(local)}.join(u'\n');
    }

    int tenant = 0;
    int otherTenant = 0;
    // The clock's day, 6 May 2024, falls inside A-101's lease from 1 to 31 May.
    TestClock clock{QDateTime(QDate(2024, 5, 6), QTime(10, 30))};
};

// A month from 1 June 2024, the day after the lease ends, at 1200 less 100.
inline billing::Renewal juneRenewal(const LeaseFixture &f)
{
    billing::Renewal renewal;
    billing::RentOut &lease = renewal.lease;
    lease.fjbh = LeaseFixture::Room;
    lease.fjmc = QStringLiteral("东区A-101室");
    lease.fjlx = QStringLiteral("单间");
    lease.sgdh = QStringLiteral("NO.7");
    lease.fkxm = QStringLiteral("张三");
    lease.fkiid = f.tenant;
    // rs 3 differs from the 2 that A-101 was let with, so a renewal that takes over the new count
    // shows in room().
    lease.rs = 3;
    lease.ksrq = QDate(2024, 6, 1);
    lease.count = 1;
    // dqrq comes from billing::leaseEnd for one month from 1 June rather than a fixed date, so it
    // matches whatever end that function computes.
    lease.dqrq = billing::leaseEnd(lease.ksrq, 1, billing::LeaseUnit::ByMonth);
    lease.ysfje = Decimal(1200);
    lease.zkje = Decimal(100);
    // ssje 1100 is ysfje 1200 less zkje 100. The readings 150 and 30 are above the 100 and 20
    // taken at rent-out.
    lease.ssje = Decimal(1100);
    lease.dbds = Decimal(150);
    lease.sbds = Decimal(30);
    // currentEnd is the existing lease's last day, one day before the new ksrq.
    renewal.currentEnd = QDate(2024, 5, 31);
    return renewal;
}

// Leaving on 20 May with the rent received and the deposit handed back as given.
inline billing::CheckOut leaving(const LeaseFixture &f, int rent, int refund)
{
    billing::CheckOut checkOut;
    checkOut.fjbh = LeaseFixture::Room;
    checkOut.fjmc = QStringLiteral("东区A-101室");
    checkOut.fjlx = QStringLiteral("单间");
    checkOut.sgdh = QStringLiteral("NO.9");
    checkOut.fkxm = QStringLiteral("张三");
    checkOut.fkiid = f.tenant;
    checkOut.ksrq = QDate(2024, 5, 1);
    // dqrq 20 May is the leaving day, eleven days before currentEnd of 31 May.
    checkOut.dqrq = QDate(2024, 5, 20);
    checkOut.currentEnd = QDate(2024, 5, 31);
    checkOut.ysfje = Decimal(rent);
    // rent sets both ysfje and ssje, so the check-out carries no discount.
    checkOut.ssje = Decimal(rent);
    checkOut.depositRefund = Decimal(refund);
    return checkOut;
}
