/*
 * Writes settled documents into zf_fjsfhzb and their lines into zf_fjsfmxb for the charge query
 * tests, against a fixed today so the default range does not move. Both lists keep their fields as
 * text. seed converts the amounts into Decimals and the dates into QDates as it binds them, writes
 * absent years and months as typed nulls, and stops at the first failed insert.
 */
#pragma once

#include "data/decimal.h"
#include "data/query.h"

#include <QDate>

// Settled documents and lines around the query windows' default range: with today 2026-12-12 the last 30 days
// run from 2026-11-12 to 2026-12-12, and one row lies on each side of it. Amounts are in fen (and a tenth)
// so that a sum through binary fractions would show.
namespace chargeseed {

inline QDate today()
{
    // Fixed so that the 30-day window, and the rows just outside it, stay the same on every run.
    return {2026, 12, 12};
}

inline QDate day(const char *iso)
{
    // Text that is not an ISO date gives an invalid QDate.
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

struct Document
{
    // Amounts and dates stay as text until seed converts them.
    const char *zdlsh, *fjbh, *fjmc, *fkxm, *jzrq, *ysfje, *zkje, *ssje;
    // An invalid QVariant here is written as a null year or month.
    QVariant nf, yf;
};

struct Line
{
    const char *zdlsh, *fjbh, *fjmc, *fkxm, *sfrq, *fymc, *ssje;
    QVariant nf, yf;
};

// In order of entry; the lists order them by room, year, month, iid.
inline const QList<Document> &documents()
{
    // SF1 lies one day before the window and SF5 one day after today, and both carry a discount.
    // SF3 has no year or month.
    static const QList<Document> rows = {
        {"SF1", "A101", "东区1号", "张三", "2026-11-11", "100.01", "0.01", "100", 2026, 11},
        {"SF2", "A101", "东区1号", "张三", "2026-11-12", "200.05", "0", "200.05", 2026, 12},
        {"SF3", "B201", "西区1号", "李四", "2026-12-01", "0.1", "0", "0.1", QVariant(), QVariant()},
        {"SF4", "B201", "西区1号", "李四", "2026-12-12", "0.2", "0", "0.2", 2026, 12},
        {"SF5", "C301", "A座3号", "王五", "2026-12-13", "33.33", "0.03", "33.3", 2026, 12},
    };
    return rows;
}

inline const QList<Line> &lines()
{
    // SF8 falls a day before the window and SF7 a day after it. SF6 has an empty charge name, and
    // its year and month are 0 rather than null.
    static const QList<Line> rows = {
        {"SF2", "A101", "东区1号", "张三", "2026-11-12", "房租租金", "1500", QVariant(), QVariant()},
        {"SF2", "A101", "东区1号", "张三", "2026-11-12", "电费", "12.34", 2026, 11},
        {"SF6", "A101", "东区1号", "张三", "2026-12-12", "", "0.01", 0, 0},
        {"SF7", "B201", "西区1号", "李四", "2026-12-13", "水费", "5.5", 2026, 12},
        {"SF8", "B201", "西区1号", "李四", "2026-11-11", "水费", "3.3", 2026, 10},
    };
    return rows;
}

inline QVariant amount(const char *text)
{
    // Text that Decimal cannot parse becomes a default-constructed Decimal instead of failing the
    // seed.
    return Decimal::parse(QLatin1String(text)).value_or(Decimal()).toVariant();
}

inline bool seed(const QSqlDatabase &db, QString *error)
{
    for (const Document &d : documents()) {
        // The sale number, room kind, operator and payer iid are fixed in the SQL. A missing year
        // or month is bound as a null of int type, so the column gets a typed null.
        if (!execute(db,
                     QStringLiteral("insert into zf_fjsfhzb(zdlsh,sgdh,fjbh,fjmc,fjlx,ysfje,zkje,ssje,czy,jzrq,nf,yf,"
                                    "fkxm,fkiid) values(:zdlsh,'',:fjbh,:fjmc,'单间',:ysfje,:zkje,:ssje,'admin',"
                                    ":jzrq,:nf,:yf,:fkxm,1)"),
                     {{"zdlsh", QString::fromUtf8(d.zdlsh)},
                      {"fjbh", QString::fromUtf8(d.fjbh)},
                      {"fjmc", QString::fromUtf8(d.fjmc)},
                      {"ysfje", amount(d.ysfje)},
                      {"zkje", amount(d.zkje)},
                      {"ssje", amount(d.ssje)},
                      {"jzrq", day(d.jzrq)},
                      {"nf", d.nf.isValid() ? d.nf : QVariant(QMetaType(QMetaType::Int))},
                      {"yf", d.yf.isValid() ? d.yf : QVariant(QMetaType(QMetaType::Int))},
                      {"fkxm", QString::fromUtf8(d.fkxm)}},
                     error))
            return false;
    }
    for (const Line &l : lines()) {
        // One line stands for a whole charge. Its name goes into both sflx and fymc, its amount
        // into dj, ysfje and ssje with quantity 1 and no discount, and its day into both jzrq and
        // sfrq.
        if (!execute(db,
                     QStringLiteral("insert into zf_fjsfmxb(zdlsh,sgdh,fjbh,fjmc,fjlx,sflx,fymc,dj,sl,ysfje,zkje,ssje,"
                                    "czy,jzrq,nf,yf,fkiid,fkxm,sfrq) values(:zdlsh,'',:fjbh,:fjmc,'单间',:fymc,:fymc,"
                                    ":ssje,1,:ssje,0,:ssje,'admin',:sfrq,:nf,:yf,1,:fkxm,:sfrq)"),
                     {{"zdlsh", QString::fromUtf8(l.zdlsh)},
                      {"fjbh", QString::fromUtf8(l.fjbh)},
                      {"fjmc", QString::fromUtf8(l.fjmc)},
                      {"fymc", QString::fromUtf8(l.fymc)},
                      {"ssje", amount(l.ssje)},
                      {"sfrq", day(l.sfrq)},
                      {"nf", l.nf.isValid() ? l.nf : QVariant(QMetaType(QMetaType::Int))},
                      {"yf", l.yf.isValid() ? l.yf : QVariant(QMetaType(QMetaType::Int))},
                      {"fkxm", QString::fromUtf8(l.fkxm)}},
                     error))
            return false;
    }
    return true;
}

} // namespace chargeseed
