#pragma once

#include "billing/billingfixture.h"

#include <QDate>

// The billing fixture with the rooms of a board: every state a tile can show, on a clock of 6 May 2024.
struct BoardFixture : BillingFixture
{
    static inline const QDate Today{2024, 5, 6};

    using BillingFixture::BillingFixture;

    bool addRoom(const QString &fjbh, const QString &fjyt, const QString &fjzt, const QString &fjydzt = "空闲",
                 const QVariant &yjrq = QVariant(), int fkiid = 0, const QString &fkxm = QString())
    {
        return exec(server,
                    "insert into zf_fjb(fjbh,fjmc,fjlx,fjmj,fjsb,fjyt,bjts,rzjg,yzjg,czlx,fjzt,fjydzt,yjrq,fkiid,fkxm,"
                    "rs,ksrq,dqrq) values(:fjbh,:fjmc,'单间',20.5,'空调',:fjyt,5,60,1200,'是',:fjzt,:fjydzt,:yjrq,"
                    ":fkiid,:fkxm,2,'2024-04-01','2024-05-31')",
                    {{"fjbh", fjbh},
                     {"fjmc", "东区" + fjbh},
                     {"fjyt", fjyt},
                     {"fjzt", fjzt},
                     {"fjydzt", fjydzt},
                     {"yjrq", yjrq.isValid() ? yjrq : QVariant(QMetaType(QMetaType::QDate))},
                     {"fkiid", fkiid},
                     {"fkxm", fkxm}});
    }
    bool addReservation(const QString &fjbh)
    {
        return exec(server, "insert into zf_ydb(fjbh,fjmc,tell,bz) values(:fjbh,'东区','13900001111','下午到')",
                    {{"fjbh", fjbh}});
    }
    // A pending check-out line of the room, its server copy only (another workstation's).
    bool addCheckOutLine(const QString &fjbh)
    {
        return exec(server,
                    "insert into zf_fjsfmxlsb(zdlsh,fjbh,sflx,fymc,ssje,tzbz,bdiid) "
                    "values('SF24050600100001',:fjbh,'房租租金','房租租金',100,'1',1)",
                    {{"fjbh", fjbh}});
    }

    // The local copy of addCheckOutLine's line: the room was checked out on this workstation.
    bool addLocalCopyOfCheckOutLine(const QString &fjbh)
    {
        return exec(local,
                    "insert into zf_fjsfmxlsb(zdlsh,fjbh,sflx,fymc,ssje,tzbz) "
                    "values('SF24050600100001',:fjbh,'房租租金','房租租金',100,'1')",
                    {{"fjbh", fjbh}});
    }

    // Settled documents of R2's tenant (key 7): 150.5 due less 20 discount, and 60 in full, 190.5 received in
    // all though their lines hold 210.5; and documents of an earlier tenant of R2 and of another room.
    bool addSettledDocuments()
    {
        return exec(server, "insert into zf_fjsfmxb(zdlsh,fjbh,fymc,ysfje,ssje,fkiid) values"
                            "('SF1','R2','房租租金',100.25,100.25,7),('SF1','R2','押金',50.25,50.25,7),"
                            "('SF2','R2','电费',60,60,7),('SF3','R2','房租租金',999,999,3),"
                            "('SF4','R3','房租租金',500,500,7)") &&
               exec(server, "insert into zf_fjsfhzb(zdlsh,fjbh,ysfje,zkje,ssje,fkiid) values"
                            "('SF1','R2',150.5,20,130.5,7),('SF2','R2',60,0,60,7),('SF3','R2',999,0,999,3),"
                            "('SF4','R3',500,0,500,7)");
    }

    // Every room state of the board, with the tile each one should give ("number|caption|state|warning").
    bool addEveryState()
    {
        return addRoom("R1", "住宅", "空闲") && addRoom("R2", "住宅", "已租", "空闲", Today.addDays(-1), 7, "张三") &&
               addRoom("R3", " 住宅 ", "已租", "空闲", Today.addDays(5), 8, "李四") &&
               addRoom("R4", "商铺", "空闲", "预定") && addReservation("R4") &&
               // a reserved mark whose reservation is gone
               addRoom("R5", "商铺", "空闲", "预定") && addRoom("R6", "住宅", "已租", "空闲", Today, 9, "王五") &&
               addCheckOutLine("R6") && addRoom("R7", QString(), "空闲") &&
               // freed long ago: an old warning date marks nothing
               addRoom("R8", "住宅", "空闲", "空闲", Today.addDays(-30)) &&
               addRoom("A 101", "商铺", "已租", "空闲", Today.addDays(10), 10, "赵六");
    }
    static QStringList everyStateTiles()
    {
        return {"R1|R1 住宅|空闲|0", "R2|R2 住宅|已租|1", "R3|R3 住宅|已租|0",
                "R4|R4 商铺|预定|0", "R5|R5 商铺|空闲|0", "R6|R6 住宅|退租中|1",
                "R7|R7|空闲|0",      "R8|R8 住宅|空闲|0", "A 101|A 101 商铺|已租|0"};
    }
};
