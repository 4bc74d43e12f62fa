#pragma once

#include "data/conditions.h"
#include "data/decimal.h"
#include "data/refusal.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>
#include <variant>

namespace finance {

inline const QString Income = QStringLiteral("收入");
inline const QString Expense = QStringLiteral("支出");

// What the entry dialog holds for one entry, as typed.
struct CashTexts
{
    QString description; // sm
    QString amount;      // je
    QString date;        // rq
};

// One row of zf_cwb. Expenses carry negative amounts, so the sum of a period is its balance.
struct CashEntry
{
    QString bz;
    QString sm;
    QDate rq;
    Decimal je;
    QString czy;
};

// The list of the finance window: one kind with the descriptions that begin with a text, or every entry; the
// dates inclusive when given.
struct CashFilter
{
    enum class Kind { Income, Expense, All };
    Kind kind = Kind::All;
    QString description;
    QDate from;
    QDate until;

    Statement entries() const;
};

// The income and expense book (zf_cwb) and its remembered descriptions (zf_cwsmb).
class CashBook
{
    Q_DECLARE_TR_FUNCTIONS(CashBook)
public:
    explicit CashBook(QSqlDatabase db);

    // The entry of that kind from the typed texts, or why not (the field is "je" or "rq"). An expense must be
    // below 0.
    static std::variant<CashEntry, Refusal> read(const QString &kind, const CashTexts &texts,
                                                 const QString &operatorCode);

    // Writes the entry and remembers its description under its kind (once), together.
    bool save(const CashEntry &entry, QString *error = nullptr) const;
    // Deletes the entry of that key, with an audit row.
    bool remove(int iid, QString *error = nullptr) const;
    // The remembered descriptions of a kind, in the order they were first used.
    std::optional<QStringList> descriptions(const QString &kind, QString *error = nullptr) const;
    // Income plus expense between the dates (inclusive, each only when valid).
    std::optional<Decimal> balance(const QDate &from, const QDate &until, QString *error = nullptr) const;

    // Every entry, in the order of entry.
    static Statement allEntries();
    static QString deleteQuestion() { return tr("您确定要删除此条记录吗？"); }

private:
    QSqlDatabase m_db;
};

} // namespace finance
