#pragma once

#include "billing/pendinglines.h"
#include "data/decimal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace billing {

// A charge line as the receipt prints it.
struct ReceiptLine
{
    QString fymc;
    Decimal dj, sl, ssje;
    Decimal scsbsl, bcsbsl, scdbsl, bcdbsl;
};

// Everything a receipt prints, taken once: from the settlement dialog before the document is written (so that
// the printout shows what was settled, whatever happens to the room afterwards), or from a stored document.
struct Receipt
{
    static constexpr int DefaultLeftMargin = 2;

    // The print settings of zf_dyszb.
    QString companyTitle, phone, address, other;
    int leftMargin = DefaultLeftMargin; // layout pixels
    QString fjbh, fjmc, fkxm;
    // As the dialog shows them.
    QString due, discount, received;
    QString receivedInCapitals; // 大写金额 of the received text; empty when it is no number
    QString sgdh, operatorCode, remark;
    QDateTime printedAt;
    QList<ReceiptLine> lines;
    bool reprint = false; // 补打

    // "yyyy-mm-dd H:mm:ss"
    QString printTime() const;
};

// An amount in the capitals of a cheque, every digit of it, so that it states the very figure printed beside it:
// 1150.5 gives "壹仟壹佰伍拾元伍角", 1200 gives "壹仟贰佰元整", 0 gives "零元整", 127.925 gives
// "壹佰贰拾柒元玖角贰分伍厘" (厘, 毫, 丝, 忽 below the fen), a refund begins with "负".
QString amountInCapitals(const Decimal &amount);

// Fills receipts from the server database.
class Receipts
{
    Q_DECLARE_TR_FUNCTIONS(Receipts)
public:
    explicit Receipts(QSqlDatabase server);

    struct DialogTexts
    {
        QString due, discount, received, remark;
    };
    // The receipt of a settlement: the room row and the print settings as they are now, the dialog's texts, the
    // hand-written number the summary row takes (that of the last line).
    std::optional<Receipt> forSettlement(const QString &fjbh, const QList<PendingLine> &lines, const DialogTexts &texts,
                                         const QString &operatorCode, QString *error = nullptr) const;
    // A settled document again, from what was stored, marked "补打".
    std::optional<Receipt> reprint(const QString &fjbh, const QString &zdlsh, QString *error = nullptr) const;

private:
    bool readSettings(Receipt &receipt, QString *error) const;

    QSqlDatabase m_db;
};

} // namespace billing
