#pragma once

// A letting office of realistic size for the query benchmarks: rooms in mixed states with their tenants, settled
// documents with their lines over the last `days` days, the pending server copies of many workstations and the
// rental history. Every statement is set-based (generate_series on PostgreSQL, a recursive count on SQLite), so
// the default volume takes about 15 s on PostgreSQL. Header only.
#include "common/benchdatabase.h"

#include <QDate>

namespace benchsupport {

struct ChargeVolume
{
    int rooms = 5000;
    int documents = 250000;
    int lines = 1000000; // spread evenly over the documents
    int pendingLines = 100000;
    int workstations = 20;
    QDate lastDay = QDate::currentDate();
    int days = 730;
};

namespace chargevolume {

inline QString numbers(Engine engine)
{
    return engine == Engine::Postgres ? QStringLiteral("generate_series(0, cast(:last as integer)) as g(n)")
                                      : QStringLiteral("(with recursive s(n) as (select 0 union all select n + 1 "
                                                       "from s where n < :last) select n from s)");
}

// Room "F00001" for 0, zero-padded to five digits.
inline QString room(Engine engine, const QString &index)
{
    return engine == Engine::Postgres ? QStringLiteral("'F' || lpad(cast((%1) + 1 as text), 5, '0')").arg(index)
                                      : QStringLiteral("'F' || substr('00000' || ((%1) + 1), -5, 5)").arg(index);
}

// :lastDay minus a number of days, as the engine stores dates.
inline QString daysBefore(Engine engine, const QString &count)
{
    return engine == Engine::Postgres ? QStringLiteral("(cast(:lastDay as date) - cast(%1 as integer))").arg(count)
                                      : QStringLiteral("date(:lastDay, '-' || (%1) || ' days')").arg(count);
}

inline QString year(Engine engine, const QString &day)
{
    return engine == Engine::Postgres ? QStringLiteral("cast(extract(year from %1) as integer)").arg(day)
                                      : QStringLiteral("cast(strftime('%Y', %1) as integer)").arg(day);
}

inline QString month(Engine engine, const QString &day)
{
    return engine == Engine::Postgres ? QStringLiteral("cast(extract(month from %1) as integer)").arg(day)
                                      : QStringLiteral("cast(strftime('%m', %1) as integer)").arg(day);
}

// Six kinds in turn; every 13th line has an empty kind, as old data has.
inline QString kind(const QString &n)
{
    return QStringLiteral("case when (%1) % 13 = 12 then '' else (case (%1) % 6 when 0 then '房租租金' "
                          "when 1 then '电费' when 2 then '水费' when 3 then '押金' when 4 then '物业费' "
                          "else '卫生费' end) end")
        .arg(n);
}

} // namespace chargevolume

// Rooms: six in ten let, one in ten reserved, the rest free; tenant i lives in room i.
inline bool fillVolumeRooms(const BenchDatabase &db, const ChargeVolume &v, QString *error)
{
    using namespace chargevolume;
    const Engine e = db.engine();
    const QString n = QStringLiteral("n");
    const QString rooms =
        QStringLiteral(
            "insert into zf_fjb(fjbh,fjmc,fjlx,fjmj,fjzxqk,fjsb,fjyt,bjts,rzjg,yzjg,dbds,sbds,czlx,fjzt,fjydzt,bzsm,"
            "ksrq,dqrq,yjrq,yfsl,zqts,rs,fkiid,fkxm,sffj) "
            "select %1, (n / 100 + 1) || '号楼' || (n % 100 + 1) || '室', case when n % 2 = 0 then '单间' else "
            "'套间' end, 20 + n % 50, '简装', '空调', '住宅', 5, 60, 1200 + n % 7 * 100, n % 1000, n % 100, "
            "'是', case when n % 10 < 6 then '已租' else '空闲' end, "
            "case when n % 10 = 6 then '预定' else '空闲' end, '', "
            "case when n % 10 < 6 then %2 end, case when n % 10 < 6 then %3 end, "
            "case when n % 10 < 6 then %4 end, case when n % 10 < 6 then 12 else 0 end, 0, 1, "
            "case when n % 10 < 6 then n + 1 else 0 end, case when n % 10 < 6 then '租客' || (n + 1) else '' end, "
            "'是' from %5")
            .arg(room(e, n), daysBefore(e, QStringLiteral("n % 300")), daysBefore(e, QStringLiteral("n % 300 - 364")),
                 daysBefore(e, QStringLiteral("n % 300 - 359")), numbers(e));
    const QString tenants =
        QStringLiteral("insert into zf_fkxxb(fkxm,mz,zjlx,zjhm,xb,fkhj,dhhm,sjhm,zy,zzdw,bzsm,djrq,pyzjh,sfrz,picpath) "
                       "select '租客' || (n + 1), '汉', '身份证', '', '男', '', '', '', '', '', '', :lastDay, 'ZK', "
                       "case when n % 10 < 6 then '是' else '否' end, '' from %1")
            .arg(numbers(e));
    const QString reservations =
        QStringLiteral("insert into zf_ydb(fjbh,fjmc,ksrq,jsrq,yj,djrq,czy,tell,bz) "
                       "select %1, '', :lastDay, :lastDay, 500, :lastDay, 'admin', '', '' from %2 where n % 10 = 6")
            .arg(room(e, n), numbers(e));
    const QVariantMap params{{QStringLiteral("last"), v.rooms - 1}, {QStringLiteral("lastDay"), v.lastDay}};
    return execute(db.db(), rooms, params, error) && execute(db.db(), tenants, params, error) &&
           execute(db.db(), reservations, params, error);
}

// Settled lines, `lines / documents` to a document, and each document's row with the sums of its lines.
inline bool fillVolumeDocuments(const BenchDatabase &db, const ChargeVolume &v, QString *error)
{
    using namespace chargevolume;
    const Engine e = db.engine();
    const int perDocument = qMax(1, v.lines / qMax(1, v.documents));
    const QString document = QStringLiteral("(n / %1)").arg(perDocument);
    const QString day = daysBefore(e, QStringLiteral("%1 % %2").arg(document).arg(v.days));
    const QString amount = QStringLiteral("(n % 50 + 1) * 10.25");
    const QString lines =
        QStringLiteral(
            "insert into zf_fjsfmxb(zdlsh,sgdh,fjbh,fjmc,fjlx,sflx,fymc,scdbsl,bcdbsl,scsbsl,bcsbsl,sl,dj,ysfje,zkje,"
            "ssje,czy,jzrq,sfrq,nf,yf,fkiid,fkxm) "
            "select 'SF' || (1000000000 + %1), '', %2, '', '单间', %3, %3, n % 1000, n % 1000 + 20, n % 100, "
            "n % 100 + 3, 1, %4, %4, case when n % 10 = 0 then 5 else 0 end, "
            "%4 - case when n % 10 = 0 then 5 else 0 end, 'op' || (%1 % 5), %5, %5, %6, %7, %1 % %8 + 1, "
            "'租客' || (%1 % %8 + 1) from %9")
            .arg(document, room(e, QStringLiteral("%1 % %2").arg(document).arg(v.rooms)), kind(QStringLiteral("n")),
                 amount, day, year(e, day), month(e, day), QString::number(v.rooms), numbers(e));
    const QString documents =
        QStringLiteral("insert into zf_fjsfhzb(zdlsh,sgdh,fjbh,fjmc,fjlx,ysfje,zkje,ssje,czy,jzrq,nf,yf,fkxm,fkiid) "
                       "select zdlsh, '', fjbh, '', '单间', sum(ysfje), sum(zkje), sum(ssje), min(czy), min(jzrq), "
                       "min(nf), min(yf), min(fkxm), min(fkiid) from zf_fjsfmxb group by zdlsh, fjbh");
    return execute(db.db(), lines, {{QStringLiteral("last"), v.lines - 1}, {QStringLiteral("lastDay"), v.lastDay}},
                   error) &&
           execute(db.db(), documents, {}, error);
}

// The server copies of the pending lines of `workstations` workstations, each numbering its own local keys, in
// documents of four lines, dated over the last 60 days.
inline bool fillVolumePending(const BenchDatabase &db, const ChargeVolume &v, QString *error)
{
    using namespace chargevolume;
    const Engine e = db.engine();
    const int perWorkstation = qMax(1, v.pendingLines / qMax(1, v.workstations));
    const QString day = daysBefore(e, QStringLiteral("n / 4 % 60"));
    const QString pending =
        QStringLiteral(
            "insert into zf_fjsfmxlsb(zdlsh,sgdh,fjbh,fjmc,fjlx,sflx,fymc,scdbsl,bcdbsl,scsbsl,bcsbsl,sl,dj,ysfje,zkje,"
            "ssje,czy,jzrq,nf,yf,fkiid,fkxm,tzbz,bdiid,its,sjhm) "
            "select 'LS' || (1000000000 + n / 4), '', %1, '', '单间', %2, %2, n % 1000, n % 1000 + 20, n % 100, "
            "n % 100 + 3, 1, 35.5, 35.5, 0, 35.5, 'op' || (n % %3), %4, %5, %6, n / 4 % %7 + 1, "
            "'租客' || (n / 4 % %7 + 1), '0', n % %8 + 1, 0, '' from %9")
            .arg(room(e, QStringLiteral("n / 4 % %1").arg(v.rooms)), kind(QStringLiteral("n")),
                 QString::number(v.workstations), day, year(e, day), month(e, day), QString::number(v.rooms),
                 QString::number(perWorkstation), numbers(e));
    return execute(db.db(), pending,
                   {{QStringLiteral("last"), v.pendingLines - 1}, {QStringLiteral("lastDay"), v.lastDay}}, error);
}

// Four leases a room, one after the other, the last ending 300 days after its start.
inline bool fillVolumeHistory(const BenchDatabase &db, const ChargeVolume &v, QString *error)
{
    using namespace chargevolume;
    const Engine e = db.engine();
    const QString start = QStringLiteral("(n / %1) * 182 + n % 30").arg(v.rooms);
    const QString history =
        QStringLiteral("insert into zf_fjczbakb(fjbh,fjmc,fjlx,ksrq,dqrq,dbds,sbds,fkxm,fkiid,rs) "
                       "select %1, '', '单间', %2, %3, 0, 0, '租客' || (n % %4 + 1), n % %4 + 1, 1 from %5")
            .arg(room(e, QStringLiteral("n % %1").arg(v.rooms)), daysBefore(e, start),
                 daysBefore(e, start + QStringLiteral(" - 181")), QString::number(v.rooms), numbers(e));
    return execute(db.db(), history,
                   {{QStringLiteral("last"), v.rooms * 4 - 1}, {QStringLiteral("lastDay"), v.lastDay}}, error);
}

// Fills an empty server database with the whole volume, in one transaction, then vacuums and analyses it as a
// restore does (and autovacuum would, later).
inline bool fillChargeVolume(const BenchDatabase &db, const ChargeVolume &v, QString *error)
{
    Transaction transaction(db.db());
    return fillVolumeRooms(db, v, error) && fillVolumeDocuments(db, v, error) && fillVolumePending(db, v, error) &&
           fillVolumeHistory(db, v, error) && transaction.commit(error) &&
           (db.engine() != Engine::Postgres || execute(db.db(), QStringLiteral("vacuum analyze"), {}, error));
}

} // namespace benchsupport
