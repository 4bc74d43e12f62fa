/*
 * Reads and writes the single receipt-header row of zf_dyszb. read fills a ReceiptHeader and falls
 * back to its defaults. save updates the row or inserts it, then stores the picture on its own,
 * all in one transaction.
 */
#include "admin/receiptheader.h"

#include "data/query.h"
#include "data/schema.h"

ReceiptHeader ReceiptHeader::read(const QSqlDatabase &db, QString *error)
{
    ReceiptHeader header;
    Query query(db, QStringLiteral("select * from zf_dyszb "));
    // On a failed query or an empty table the defaults come back; only the failure sets error.
    if (!query.exec(error))
        return header;
    if (!query.next())
        return header;
    header.gsmc = query.text(QStringLiteral("gsmc"));
    header.gsdh = query.text(QStringLiteral("gsdh"));
    header.gsdz = query.text(QStringLiteral("gsdz"));
    header.gsqt = query.text(QStringLiteral("gsqt"));
    header.marginSet = !query.isNull(QStringLiteral("zleft"));
    // A null zleft gives DefaultMargin with marginSet false, so the window can tell a stored 2
    // from an empty margin.
    header.zleft = header.marginSet ? query.number(QStringLiteral("zleft")) : DefaultMargin;
    header.ckdtp = query.text(QStringLiteral("ckdtp"));
    return header;
}

bool ReceiptHeader::save(const QSqlDatabase &db, QString *error) const
{
    const QVariantMap values = {{QStringLiteral("gsmc"), gsmc},
                                {QStringLiteral("gsdh"), gsdh},
                                {QStringLiteral("gsdz"), gsdz},
                                {QStringLiteral("gsqt"), gsqt},
                                {QStringLiteral("zleft"), zleft}};
    Transaction transaction(db);
    Query update(db, QStringLiteral("update zf_dyszb set gsmc= :gsmc,gsdh= :gsdh,gsdz= :gsdz,gsqt= :gsqt,"
                                    "zleft= :zleft "));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        update.bind(it.key(), it.value());
    if (!update.exec(error))
        return false;
    // A database without the row would otherwise keep nothing of what was saved.
    if (update.raw().numRowsAffected() == 0 && !execute(db, schema::ReceiptHeaderRow.insertStatement(), values, error))
        return false;
    // ckdtp is written by its own update once the row is sure to exist, because the insert's
    // values do not carry it.
    if (!execute(db, QStringLiteral("update zf_dyszb set ckdtp= :ckdtp "), {{QStringLiteral("ckdtp"), notNull(ckdtp)}},
                 error))
        return false;
    return transaction.commit(error);
}
