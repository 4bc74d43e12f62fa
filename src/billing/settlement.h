#pragma once

#include "billing/pendinglines.h"
#include "data/decimal.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace billing {

// The three amounts of the settlement dialog, read as numbers.
struct SettlementAmounts
{
    Decimal due;      // 应收金额: the sum of the lines
    Decimal discount; // 折扣金额
    Decimal received; // 实收金额
};

// Who settles: the code stamped into czy and the user id inside the document number.
struct SettlingOperator
{
    QString code;
    QString userId;
};

// Turns the pending lines of a room into one settled document.
class Settlement
{
    Q_DECLARE_TR_FUNCTIONS(Settlement)
public:
    Settlement(QSqlDatabase local, QSqlDatabase server);

    // Before the dialog opens: the room's local lines, renumbered on both copies to the number of the first one,
    // how many came from a check-out, and their sum. Local lines whose server copy is gone are dropped first.
    struct Preparation
    {
        QList<PendingLine> lines;
        QString zdlsh;
        int checkOutLines = 0;
        Decimal due;
        int dropped = 0;
        int restored = 0; // this workstation's server copies that had lost their local copy, listed again
    };
    std::optional<Preparation> prepare(const QString &fjbh, QString *error = nullptr) const;

    struct Settled
    {
        QString zdlsh;          // the number the document was settled under
        bool roomFreed = false; // the lines came from a check-out
        QString warning;        // settled, but the local copies could not be removed (they go next time)
    };
    // One server transaction: locks the room, draws the document number, writes the settled lines and the
    // summary row, frees the room after a check-out and deletes the server copies; then the local copies go.
    // Refused, with nothing written, when the amount due is not the sum of the lines, a server copy is gone, or
    // the room is no longer let to the tenant of the lines (*lettingGone then tells). When the server's commit
    // fails, the server is asked whether the document stands all the same (its reply may have been lost): settled
    // when it does; when it cannot be asked, *outcomeUnknown is set and the reason says what to do.
    std::optional<Settled> settle(const QList<PendingLine> &lines, const SettlementAmounts &amounts,
                                  const SettlingOperator &by, QString *error = nullptr, bool *lettingGone = nullptr,
                                  bool *outcomeUnknown = nullptr) const;

    // The question before settling with a discount above the amount due, which leaves a negative amount received;
    // nothing for any other amounts.
    static std::optional<QString> discountQuestion(const SettlementAmounts &amounts);

    static QString nothingToSettleMessage();
    static QString droppedLinesNotice(int count);
    static QString restoredLinesNotice(int count);
    static QString unknownOutcomeMessage(const QString &zdlsh, const QString &reason);

private:
    enum class Outcome { Written, NotWritten, Unknown };
    Outcome documentOutcome(const QString &zdlsh, const QList<PendingLine> &lines, const SettlementAmounts &amounts,
                            const SettlingOperator &by) const;
    bool writeDocument(const QString &zdlsh, const QList<PendingLine> &lines, const SettlementAmounts &amounts,
                       const SettlingOperator &by, QString *error) const;
    bool freeRoom(const QString &fjbh, QString *error) const;
    bool lettingHolds(const QList<PendingLine> &lines, QString *error, bool *gone) const;

    QSqlDatabase m_local;
    QSqlDatabase m_server;
};

} // namespace billing
