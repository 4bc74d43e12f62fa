/*
 * Holds the pending charge lines that the arrears tests filter and write off, and writes them into
 * zf_fjsfmxlsb. lines() returns one static list, so the tests can also count the seeded rows. seed
 * adds the same operator and room kind to every line and stops at the first failed insert.
 */
#pragma once

#include "reportrows.h"

// Pending server copies of several workstations, with amounts in fen and dates on the bounds of the tests' range
// 2024-04-30 … 2024-05-31.
namespace arrearsdata {

// iid order: the list order.
inline const QList<QStringList> &lines()
{
    // The edge cases are in the data: years and months given as 0 or "null", kinds left empty or
    // "null", a room number holding a percent sign, a negative amount, and a Z1 line of room 101
    // beside the Z1 lines of room 10.
    static const QList<QStringList> rows = {
        {"fjbh=10", "fjmc=东区10室", "zdlsh=Z1", "sflx=电费", "fymc=电费", "nf=2024", "yf=3", "jzrq=2024-03-05",
         "ysfje=10.01", "ssje=10.01", "bdiid=1"},
        {"fjbh=101", "fjmc=东区101室", "zdlsh=Z2", "sflx=电费", "fymc=电费", "nf=2024", "yf=5", "jzrq=2024-05-31",
         "ysfje=20.10", "ssje=19.99", "bdiid=1"},
        {"fjbh=102", "fjmc=东区102室", "zdlsh=Z3", "sflx=水费", "fymc=水费", "nf=2024", "yf=3", "jzrq=2024-03-01",
         "ysfje=5.50", "ssje=5.50", "bdiid=1"},
        {"fjbh=210", "fjmc=西区210室", "zdlsh=Z4", "sflx=电费", "fymc=电费", "nf=2023", "yf=3", "jzrq=2023-03-10",
         "ysfje=7.77", "ssje=7.77", "bdiid=1"},
        {"fjbh=10", "fjmc=东区10室", "zdlsh=Z1", "sflx=电费", "fymc=电费", "nf=0", "yf=0", "jzrq=2024-04-01",
         "ysfje=0.03", "ssje=0.03", "bdiid=2"},
        {"fjbh=10", "fjmc=东区10室", "zdlsh=Z1", "sflx=房租租金", "fymc=房租租金", "nf=null", "yf=null",
         "jzrq=2024-05-01", "ysfje=1200", "ssje=1200", "bdiid=3"},
        {"fjbh=101", "fjmc=东区101室", "zdlsh=Z2", "sflx=", "fymc=卫生费", "nf=2024", "yf=5", "jzrq=2024-05-31",
         "ysfje=15.50", "ssje=15.50", "bdiid=2"},
        {"fjbh=102", "fjmc=东区102室", "zdlsh=Z3", "sflx=null", "fymc=停车费", "nf=2024", "yf=4", "jzrq=2024-04-30",
         "ysfje=30", "ssje=30", "bdiid=2"},
        {"fjbh=10%", "fjmc=百分室", "zdlsh=Z9", "sflx=押金", "fymc=押金", "nf=null", "yf=null", "jzrq=2024-04-30",
         "ysfje=-500", "ssje=-500", "bdiid=1"},
        {"fjbh=102", "fjmc=东区102室", "zdlsh=Z3", "sflx=卫生费", "fymc=卫生费", "nf=2024", "yf=4", "jzrq=2024-04-29",
         "ysfje=15.50", "ssje=15.50", "bdiid=3"},
        {"fjbh=101", "fjmc=东区101室", "zdlsh=Z1", "sflx=物业管理费", "fymc=物业管理费", "nf=2024", "yf=6",
         "jzrq=2024-06-01", "ysfje=8", "ssje=8", "bdiid=3"},
    };
    // A reference to one static list, so callers comparing counts see the same rows that seed
    // wrote.
    return rows;
}

inline bool seed(const QSqlDatabase &db, QString *error)
{
    for (const QStringList &line : lines()) {
        // The error text is the one reportrows::insert leaves, and no later line is tried.
        if (!reportrows::insert(db, QStringLiteral("zf_fjsfmxlsb"), line + QStringList{"czy=admin", "fjlx=单间"},
                                error))
            return false;
    }
    return true;
}

} // namespace arrearsdata
