/*
 * Writes rooms into zf_fjb, leases into zf_fjczbakb and settled lines into zf_fjsfmxb, in that
 * order. It stops at the first failed insert and keeps the error that insert left.
 */
#pragma once

#include "reportrows.h"

// Rooms in every state, their leases and their settled electricity and water lines, for the rental and meter
// queries.
namespace rentaldata {

inline bool seed(const QSqlDatabase &db, QString *error)
{
    // Across the four lettered rooms, every pairing of the two status columns' values occurs once.
    // A%5 has a percent sign in its number.
    const QList<QStringList> rooms = {
        {"fjbh=A1", "fjmc=东区A1", "fjzt=已租", "fjydzt=空闲"}, {"fjbh=B2", "fjmc=a栋2", "fjzt=空闲", "fjydzt=预定"},
        {"fjbh=A3", "fjmc=东区A3", "fjzt=空闲", "fjydzt=空闲"}, {"fjbh=C4", "fjmc=西区C4", "fjzt=已租", "fjydzt=预定"},
        {"fjbh=A%5", "fjmc=百分", "fjzt=空闲", "fjydzt=空闲"},
    };
    for (const QStringList &room : rooms) {
        if (!reportrows::insert(db, QStringLiteral("zf_fjb"), room, error))
            return false;
    }
    // A1 has two leases, one ending 2024-04-30 and the next starting 2024-05-01. C4 and A%5 have
    // none.
    const QList<QStringList> leases = {
        {"fjbh=B2", "fjmc=a栋2", "ksrq=2024-03-01", "dqrq=2024-03-31", "fkxm=李四", "rs=1"},
        {"fjbh=A1", "fjmc=东区A1", "ksrq=2024-05-01", "dqrq=2024-05-31", "fkxm=张三", "rs=2"},
        {"fjbh=A1", "fjmc=东区A1", "ksrq=2024-01-01", "dqrq=2024-04-30", "fkxm=张三", "rs=2"},
        {"fjbh=A3", "fjmc=东区A3", "ksrq=2024-02-01", "dqrq=2024-02-29", "fkxm=王五", "rs=3"},
    };
    for (const QStringList &lease : leases) {
        if (!reportrows::insert(db, QStringLiteral("zf_fjczbakb"), lease, error))
            return false;
    }
    const QList<QStringList> lines = {
        {"fjbh=A1", "fjmc=东区A1", "fymc=电费", "nf=2024", "yf=7", "fkxm=张三", "ssje=12.34"},
        {"fjbh=A1", "fjmc=东区A1", "fymc=电费", "nf=2023", "yf=7", "fkxm=张三", "ssje=0.01"},
        {"fjbh=B2", "fjmc=a栋2", "fymc=电费", "nf=2024", "yf=3", "fkxm=李四", "ssje=100.10"},
        {"fjbh=A1", "fjmc=东区A1", "fymc=水费", "nf=2024", "yf=7", "fkxm=张三", "ssje=8.80"},
        {"fjbh=A3", "fjmc=东区A3", "fymc=电费", "nf=0", "yf=0", "fkxm=王五", "ssje=1.11"},
        {"fjbh=C4", "fjmc=西区C4", "fymc=物业管理费", "nf=2024", "yf=7", "fkxm=赵六", "ssje=50"},
    };
    for (const QStringList &line : lines) {
        // sflx is copied from fymc. Entry 2 must therefore be the "fymc=" entry, whose
        // five-character prefix mid(5) drops.
        if (!reportrows::insert(db, QStringLiteral("zf_fjsfmxb"), line + QStringList{"sflx=" + line.at(2).mid(5)},
                                error))
            return false;
    }
    return true;
}

} // namespace rentaldata
