/*
 * Builds a sample letting office in the server and local databases through the program's own room,
 * tenant, billing, reservation and cash book services. seed runs the Seeder steps in a fixed
 * order: office settings and a second operator, rooms, tenants, leases, unsettled charges, a
 * reservation, then cash entries. They are joined with &&, so the first failure stops the rest and
 * leaves its reason in the error string. Seeder owns a FixedClock that seed installs as the
 * program clock; let and charge move it to each record's day before writing. Rooms and tenants
 * come from static tables of UTF-8 text and are converted field by field.
 */
#include "sampleoffice.h"

#include "app/operatorcontext.h"
#include "billing/pendinglines.h"
#include "billing/rentout.h"
#include "billing/settlement.h"
#include "data/documentnumber.h"
#include "data/query.h"
#include "finance/cashbook.h"
#include "platform/clock.h"
#include "rooms/reservations.h"
#include "rooms/roomregister.h"
#include "tenants/tenantregister.h"

#include <QSqlRecord>

namespace sampleoffice {
namespace {

// One row of the rooms table; every field is text, and the numeric ones (fjmj, rzjg, yzjg) go
// through number(), so each must parse as a decimal.
struct SampleRoom
{
    const char *fjbh, *fjmc, *fjlx, *fjmj, *fjzxqk, *fjsb, *fjyt, *rzjg, *yzjg, *czlx;
};

// clang-format off
const SampleRoom rooms[] = {
    {"A-101", "东区101室", "单间", "25", "精装修", "空调 热水器 床 衣柜", "住宅", "80", "1200", "是"},
    {"A-102", "东区102室", "单间", "25", "精装修", "空调 热水器 床 衣柜", "住宅", "80", "1200", "是"},
    {"A-103", "东区103室", "套间", "48", "精装修", "空调 热水器 厨房", "住宅", "120", "1800", "是"},
    {"A-104", "东区104室", "套间", "48", "简装修", "空调 热水器 厨房", "住宅", "120", "1800", "是"},
    {"B-201", "西区201室", "单间", "20", "简装修", "空调 床", "住宅", "60", "1000", "是"},
    {"B-202", "西区202室", "单间", "20", "简装修", "空调 床", "住宅", "60", "1000", "是"},
    {"B-203", "西区203室", "标间", "22", "简装修", "空调 两张床", "住宅", "70", "950", "是"},
    {"B-204", "西区204室", "标间", "22", "简装修", "空调 两张床", "住宅", "70", "950", "是"},
    {"C-301", "北区301室", "标间", "18", "精装修", "空调 电视 两张床", "客房", "80", "2000", "否"},
    {"C-302", "北区302室", "标间", "18", "精装修", "空调 电视 两张床", "客房", "80", "2000", "否"},
    {"S-01", "临街铺面1号", "商铺", "60", "毛坯", "卷帘门", "商铺", "150", "3500", "是"},
    {"S-02", "临街铺面2号", "商铺", "60", "毛坯", "卷帘门", "商铺", "150", "3500", "是"},
};

struct SampleTenant
{
    // zjhm17 holds only the first 17 digits of the identity number; addTenants appends the
    // character computed by checkCharacter.
    const char *fkxm, *xb, *zjhm17, *fkhj, *sjhm, *zy, *zzdw;
};

// Made-up people; the identity numbers get their check character computed, so the register takes them as typed.
const SampleTenant tenants[] = {
    {"张伟", "男", "32010219850312401", "江苏省南京市玄武区", "13851000001", "工程师", "南京建工集团"},
    {"王芳", "女", "32050319900725202", "江苏省苏州市姑苏区", "13851000002", "教师", "新华小学"},
    {"李娜", "女", "34010419920108302", "安徽省合肥市蜀山区", "13851000003", "会计", "恒信会计事务所"},
    {"刘洋", "男", "37020219881120503", "山东省青岛市市南区", "13851000004", "销售", "海达贸易公司"},
    {"陈静", "女", "33010619950414604", "浙江省杭州市西湖区", "13851000005", "设计师", "云图设计工作室"},
    {"杨帆", "男", "42010619870930705", "湖北省武汉市武昌区", "13851000006", "司机", "顺风物流"},
    {"赵磊", "男", "41010519800215806", "河南省郑州市金水区", "13851000007", "个体经营", "磊鑫便利店"},
    {"黄敏", "女", "36010219931203907", "江西省南昌市东湖区", "13851000008", "护士", "市第一医院"},
    {"周杰", "男", "43010219960618108", "湖南省长沙市芙蓉区", "13851000009", "程序员", "星辰软件公司"},
};
// clang-format on

QChar checkCharacter(const QString &first17)
{
    // The argument must hold at least 17 digits, because each of the first 17 is read by index and
    // multiplied by its weight.
    static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += first17.at(i).digitValue() * weights[i];
    // The weighted sum mod 11 picks one character of the string. Example for the first tenant's
    // digits: the sum is 207, 207 % 11 = 9, and index 9 gives '3'.
    return QStringLiteral("10X98765432").at(sum % 11);
}

Decimal number(const char *text)
{
    // The parse result is dereferenced without a check, so every text passed in must be a valid
    // decimal.
    return *Decimal::parse(QString::fromUtf8(text));
}

// Keeps the server and local connections, the caller's error string and its own clock for the
// length of one seed call.
class Seeder
{
public:
    Seeder(QSqlDatabase server, QSqlDatabase local, QString *error) : m_server(server), m_local(local), m_error(error)
    {
    }

    // Rooms are added one at a time, and the loop stops at the first failure; rooms added before
    // it stay in the database.
    bool addRooms()
    {
        rooms::RoomRegister rooms(m_server);
        for (const SampleRoom &sample : sampleoffice::rooms) {
            rooms::Room room;
            room.fjbh = QString::fromUtf8(sample.fjbh);
            room.fjmc = QString::fromUtf8(sample.fjmc);
            room.fjlx = QString::fromUtf8(sample.fjlx);
            room.fjmj = number(sample.fjmj);
            room.fjzxqk = QString::fromUtf8(sample.fjzxqk);
            room.fjsb = QString::fromUtf8(sample.fjsb);
            room.fjyt = QString::fromUtf8(sample.fjyt);
            room.bjts = 7;
            room.rzjg = number(sample.rzjg);
            room.yzjg = number(sample.yzjg);
            room.czlx = QString::fromUtf8(sample.czlx);
            if (!rooms.add(room, m_error))
                return false;
        }
        return true;
    }

    // The tenants are collected into one list and handed to the register in a single add call.
    bool addTenants()
    {
        tenants::TenantRegister register_(m_server);
        QList<tenants::NewTenant> list;
        for (const SampleTenant &sample : sampleoffice::tenants) {
            tenants::NewTenant tenant;
            const QString first17 = QString::fromLatin1(sample.zjhm17);
            // The twelve texts are in the order the register expects, with empty strings for the
            // fields the sample leaves blank.
            tenant.texts = {QString::fromUtf8(sample.fkxm),
                            QStringLiteral("汉族"),
                            QStringLiteral("身份证"),
                            first17 + checkCharacter(first17),
                            QString::fromUtf8(sample.xb),
                            QString::fromUtf8(sample.fkhj),
                            QString(),
                            QString::fromLatin1(sample.sjhm),
                            QString::fromUtf8(sample.zy),
                            QString::fromUtf8(sample.zzdw),
                            QString(),
                            QString()};
            // All tenants are registered 120 days before today, which is before the earliest
            // seeded lease starts.
            tenant.djrq = today().addDays(-120);
            list << tenant;
        }
        return register_.add(list, m_error);
    }

    // Lets the room on its first day, as the operator would have done that day.
    bool let(const char *fjbh, const char *fkxm, const QDate &from, int count, bool byMonth, bool settle)
    {
        // Moves the installed clock to the lease's first day, so anything the save stamps with the
        // current time gets that day.
        m_clock.set(QDateTime(from, QTime(9, 30)));
        billing::RentOut lease;
        lease.fjbh = QString::fromUtf8(fjbh);
        // firstRow returns an empty record when the room is missing, and the name and type fields
        // then read as empty.
        const QSqlRecord room = firstRow(QStringLiteral("select * from zf_fjb where fjbh=:b"), {{"b", lease.fjbh}});
        lease.fjmc = room.value(QStringLiteral("fjmc")).toString();
        lease.fjlx = room.value(QStringLiteral("fjlx")).toString();
        lease.fkxm = QString::fromUtf8(fkxm);
        // The tenant is found by name, so sample names must be unique. A name with no match gives
        // an id of 0.
        lease.fkiid =
            scalar(m_server, QStringLiteral("select iid from zf_fkxxb where fkxm=:x"), {{"x", lease.fkxm}}).toInt();
        lease.ksrq = from;
        // By month, the lease ends the day before the same day count months later: 3 months from
        // the 1st ends on the last day of the third month. By day, it ends count days after the
        // start, so 5 days from the 14th ends on the 19th.
        lease.dqrq = byMonth ? from.addMonths(count).addDays(-1) : from.addDays(count);
        lease.count = count;
        lease.byMonth = byMonth;
        // The monthly or daily price is chosen to match byMonth. For A-101 that is 1200 times 12
        // months, a due of 14400, all of it recorded as paid.
        const Decimal price =
            Decimal::fromVariant(room.value(byMonth ? QStringLiteral("yzjg") : QStringLiteral("rzjg")));
        lease.ysfje = *(std::optional(price) * std::optional(Decimal(count)));
        lease.ssje = lease.ysfje;
        lease.dbds = Decimal(1000);
        lease.sbds = Decimal(100);
        const OperatorContext &by = currentOperator();
        if (!billing::RentOutSave(m_server, m_local).save(lease, by.OperatorCode, by.OperatorUserId, m_error))
            return false;
        // Only leases asked to settle run settleRoom. C-301 is let with settle false, so its first
        // charge stays open.
        return !settle || settleRoom(lease.fjbh);
    }

    bool settleRoom(const QString &fjbh)
    {
        billing::Settlement settlement(m_local, m_server);
        // prepare returns nothing on failure, and the reason is then already in m_error.
        const auto prepared = settlement.prepare(fjbh, m_error);
        if (!prepared)
            return false;
        const OperatorContext &by = currentOperator();
        // Succeeds only when settle returns a value. It settles every prepared line of the room at
        // once.
        return settlement
            .settle(prepared->lines, {prepared->due, Decimal(), prepared->due}, {by.OperatorCode, by.OperatorUserId},
                    m_error)
            .has_value();
    }

    // An unsettled charge on a let room, entered on the given day.
    bool charge(const char *fjbh, const char *fymc, const QString &kind, const char *quantity, const char *price,
                const QDate &on, std::pair<int, int> meter = {0, 0})
    {
        // Charges are stamped at 10:00 of their day, after the 9:30 of any lease opened the same
        // day.
        m_clock.set(QDateTime(on, QTime(10, 0)));
        const QSqlRecord room =
            firstRow(QStringLiteral("select * from zf_fjb where fjbh=:b"), {{"b", QString::fromUtf8(fjbh)}});
        billing::PendingLine line;
        const OperatorContext &by = currentOperator();
        // The document number comes from the server for this room, day and operator, and a failure
        // ends the charge before anything is written.
        const auto zdlsh = NextDocumentNumber(m_server, QString::fromUtf8(fjbh), on, by.OperatorUserId, m_error);
        if (!zdlsh)
            return false;
        line.zdlsh = *zdlsh;
        line.fjbh = QString::fromUtf8(fjbh);
        line.fjmc = room.value(QStringLiteral("fjmc")).toString();
        line.fjlx = room.value(QStringLiteral("fjlx")).toString();
        // The tenant is read from the room row, so the room must already be let; seed therefore
        // runs every charge after the leases.
        line.fkiid = room.value(QStringLiteral("fkiid")).toInt();
        line.fkxm = room.value(QStringLiteral("fkxm")).toString();
        line.sflx = kind;
        line.fymc = QString::fromUtf8(fymc);
        line.sl = number(quantity);
        line.dj = number(price);
        // The amount is quantity times price: 135 units at 0.8 give 108.
        line.ysfje = *(std::optional(line.sl) * std::optional(line.dj));
        line.ssje = line.ysfje;
        line.czy = by.OperatorCode;
        line.jzrq = on;
        line.nf = on.year();
        line.yf = on.month();
        // Meter readings are written only when the second reading is above 0, so the default {0,
        // 0} writes none. Any kind other than the electricity one fills the water columns, for
        // example {100, 109} for water.
        if (meter.second > 0) {
            const bool electricity = kind == QStringLiteral("电费");
            (electricity ? line.scdbsl : line.scsbsl) = Decimal(meter.first);
            (electricity ? line.bcdbsl : line.bcsbsl) = Decimal(meter.second);
        }
        // The line is written through the pending-line service with both connections, and only
        // success is kept.
        return billing::PendingLines(m_local, m_server).add(line, m_error).has_value();
    }

    bool reserve()
    {
        // The reservation starts four days after today and ends the day before six months later,
        // with 1000 paid ahead. It is dated two days before today.
        rooms::Reservation reservation{QStringLiteral("B-202"),
                                       QStringLiteral("西区202室"),
                                       today().addDays(4),
                                       today().addDays(4).addMonths(6).addDays(-1),
                                       Decimal(1000),
                                       QStringLiteral("13900001111"),
                                       QStringLiteral("黄敏，预付押金"),
                                       today().addDays(-2),
                                       currentOperator().OperatorCode};
        return rooms::Reservations(m_server).add(reservation, m_error);
    }

    bool cashBook()
    {
        finance::CashBook book(m_server);
        struct Entry
        {
            // bz refers to the finance::Income and finance::Expense strings; expenses are given as
            // negative amounts in je.
            const QString &bz;
            const char *sm, *je;
            int daysAgo;
        };
        const Entry entries[] = {
            {finance::Income, "停车位出租", "300", 40}, {finance::Expense, "公共区域电费", "-420.5", 35},
            {finance::Expense, "楼道保洁", "-600", 20}, {finance::Income, "广告位出租", "800", 15},
            {finance::Expense, "更换水龙头", "-85", 6}, {finance::Income, "停车位出租", "300", 3}};
        // Each entry is dated daysAgo days before today, and saving stops at the first failure.
        for (const Entry &entry : entries) {
            const finance::CashEntry row{entry.bz, QString::fromUtf8(entry.sm), today().addDays(-entry.daysAgo),
                                         number(entry.je), currentOperator().OperatorCode};
            if (!book.save(row, m_error))
                return false;
        }
        return true;
    }

    bool office()
    {
        // The statements run in order and stop at the first that fails. Besides the receipt header
        // and unit prices, they add three charge items and a second operator who has two functions
        // granted.
        return exec(QStringLiteral("update zf_dyszb set gsmc='澜庭物业管理有限公司', gsdh='025-86660000', "
                                   "gsdz='南京市鼓楼区澜庭路18号', gsqt='押金凭本收据退还，请妥善保管', zleft=2")) &&
               exec(QStringLiteral("update zf_sdfdjb set dfdj=0.8, sfdj=3.5")) &&
               exec(QStringLiteral("insert into zf_sfxmb(sfmc,sflx,dj) values('押金','押金',1000)")) &&
               exec(QStringLiteral("insert into zf_sfxmb(sfmc,sflx,dj) values('网络费','网络费',50)")) &&
               exec(QStringLiteral("insert into zf_sfxmb(sfmc,sflx,dj) values('卫生费','卫生费',20)")) &&
               exec(QStringLiteral("insert into userk(dm,loginuser,pd,userid) values('lixia','李霞','2468','002')")) &&
               exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) "
                                   "values('lixia','s_czxzgl','出租续租退租收费管理')")) &&
               exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) "
                                   "values('lixia','s_fkxxdj','房客信息登记')"));
    }

    // Puts the clock back to today at 10:30, the same time the caller shows.
    void backToToday() { m_clock.set(QDateTime(today(), QTime(10, 30))); }
    FixedClock &clock() { return m_clock; }

private:
    // Returns an empty record when the query fails or finds no row, and callers cannot tell these
    // two cases apart.
    QSqlRecord firstRow(const QString &sql, const QVariantMap &params)
    {
        Query query(m_server, sql);
        query.bind(params);
        if (!query.exec() || !query.next())
            return QSqlRecord();
        return query.raw().record();
    }
    bool exec(const QString &sql) { return execute(m_server, sql, {}, m_error); }

    QSqlDatabase m_server;
    QSqlDatabase m_local;
    QString *m_error;
    // Starts at 10:30 of today until let or charge moves it.
    FixedClock m_clock{QDateTime(today(), QTime(10, 30))};
};

} // namespace

QDate today()
{
    // A constant date, so every run seeds the same days and the pictures do not change with the
    // real date.
    return QDate(2026, 3, 16);
}

bool seed(const QSqlDatabase &server, const QSqlDatabase &local, QString *error)
{
    Seeder seeder(server, local, error);
    // The seeder's clock is installed before any step, so every service sees the time that let and
    // charge set. It is removed at the end, so a caller must install its own clock again
    // afterwards.
    Clock::install(&seeder.clock());
    const QDate now = today();
    // The order matters: tenants must exist before let looks them up, and rooms must be let before
    // charge reads their tenant. && stops at the first failing step.
    const bool ok =
        seeder.office() && seeder.addRooms() && seeder.addTenants() &&
        seeder.let("A-101", "张伟", QDate(2025, 10, 1), 12, true, true) &&
        seeder.let("A-102", "王芳", now.addDays(3).addMonths(-3), 3, true, true) &&
        seeder.let("A-103", "李娜", QDate(2025, 9, 10), 6, true, true) &&
        seeder.let("B-201", "刘洋", QDate(2026, 2, 1), 6, true, true) &&
        seeder.let("B-203", "陈静", QDate(2026, 3, 1), 1, true, true) &&
        seeder.let("C-301", "杨帆", now.addDays(-2), 5, false, false) &&
        seeder.let("S-01", "赵磊", QDate(2025, 6, 1), 12, true, true) &&
        seeder.charge("A-101", "电费", QStringLiteral("电费"), "135", "0.8", now.addDays(-1), {1000, 1135}) &&
        seeder.charge("A-101", "水费", QStringLiteral("水费"), "9", "3.5", now.addDays(-1), {100, 109}) &&
        seeder.charge("A-101", "网络费", QStringLiteral("网络费"), "1", "50", now.addDays(-1)) &&
        seeder.charge("S-01", "物业管理费", QStringLiteral("物业管理费"), "60", "8", now.addDays(-5)) &&
        seeder.reserve() && seeder.cashBook();
    // Runs whether or not the steps succeeded, so the clock is always reset and uninstalled.
    seeder.backToToday();
    Clock::install(nullptr);
    return ok;
}

} // namespace sampleoffice
