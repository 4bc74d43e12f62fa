/*
 * Writes each document into zf_fjsfhzb and then one zf_fjsfmxb line per named amount under it.
 * Each line takes its document's room, number and operator, and is paid on the document's day.
 */
#pragma once

#include "reportrows.h"

// Settled documents of two operators on two days, with their lines: the day-end report's tests.
namespace dayenddata {

inline bool seed(const QSqlDatabase &db, QString *error)
{
    // document: room, number, operator, day, due, discount, received; then its lines: name and amount
    struct Document
    {
        QStringList summary;
        QList<QPair<QString, QString>> lines;
    };
    // SF1 appears for two operators and two rooms. SF2's three lines, 0.1 + 0.2 + 29.71, make
    // exactly its 30.01. The first document's due of 1215.5 is its 1200 received plus the 15.5
    // discount.
    const QList<Document> documents = {
        {{"fjbh=101", "zdlsh=SF1", "sgdh=8801", "fjmc=东区101室", "fkxm=张三", "czy=clerk", "jzrq=2024-05-31",
          "ysfje=1215.5", "zkje=15.5", "ssje=1200"},
         {{"房租租金", "1200"}, {"卫生费", "15.5"}}},
        {{"fjbh=102", "zdlsh=SF2", "sgdh=", "fjmc=东区102室", "fkxm=李四", "czy=clerk", "jzrq=2024-05-31",
          "ysfje=30.01", "zkje=0", "ssje=30.01"},
         {{"电费", "0.1"}, {"电费", "0.2"}, {"电费", "29.71"}}},
        {{"fjbh=101", "zdlsh=SF0", "czy=clerk", "jzrq=2024-05-30", "ysfje=50", "zkje=0", "ssje=50"}, {{"电费", "50"}}},
        {{"fjbh=103", "zdlsh=SF3", "czy=admin", "jzrq=2024-05-31", "ysfje=99", "zkje=0", "ssje=99"}, {{"水费", "99"}}},
        {{"fjbh=104", "zdlsh=SF1", "czy=admin", "jzrq=2024-05-31", "ysfje=7", "zkje=0", "ssje=7"}, {{"卫生费", "7"}}},
    };
    for (const Document &document : documents) {
        if (!reportrows::insert(db, "zf_fjsfhzb", document.summary, error))
            return false;
        // The room and the number are read by position, so every summary must start with fjbh and
        // then zdlsh.
        const QString fjbh = document.summary.at(0), zdlsh = document.summary.at(1);
        const QString czy = document.summary.filter("czy=").first();
        // mid(5) drops "jzrq=", so each line's sfrq is its document's day, while every line's jzrq
        // is the same fixed date.
        const QString day = document.summary.filter("jzrq=").first().mid(5);
        for (const auto &[name, amount] : document.lines) {
            if (!reportrows::insert(db, "zf_fjsfmxb",
                                    {fjbh, zdlsh, czy, "fymc=" + name, "ssje=" + amount, "ysfje=" + amount,
                                     "jzrq=2024-05-01", "sfrq=" + day},
                                    error))
                return false;
        }
    }
    return true;
}

} // namespace dayenddata
