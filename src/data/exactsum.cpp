/*
 * Replaces SQLite's sum() on one connection with an exact version that works both as an aggregate
 * and as a window function. step and inverse both go through apply, which turns each non-null
 * value into millionths with addendOf and keeps a 128-bit running total in the context memory
 * SQLite provides. result serves as both the final and the current-value callback. It turns that
 * state into null, an integer, exact decimal text or an error. A failure sticks once it is set:
 * later rows only move the two counters.
 */
#include "data/exactsum.h"

#include "data/decimal.h"

#include <QSqlDriver>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>

namespace {

using Wide = __int128;

// Every value of a sum is below 2^83 millionths; a running total beyond this bound can no longer become a figure the
// program holds, and stopping there keeps the wide total from overflowing.
constexpr Wide RunningLimit = Wide(1) << 120;

// Which error message fail() reports; None is the zeroed state SQLite starts with.
enum class Failure { None, NotANumber, OutOfRange };

// What sum() has added of its group or window frame; SQLite hands it out zeroed on the first row. Its memory is
// only aligned to 8 bytes, so the wide total is kept as bytes.
struct Running
{
    // Goes up in step and down in inverse, so it reaches zero again when every row has left the
    // frame and result() gives null.
    qint64 values;    // not null
    // A TEXT value counts here even when it reads as a whole number, so sum('5') gives decimal
    // text rather than 5.
    qint64 fractions; // values that were no integer
    Failure failure;
    char millionths[sizeof(Wide)];

    // Copied out through memcpy because the bytes may not be aligned as a 128-bit integer needs.
    Wide total() const
    {
        Wide total = 0;
        std::memcpy(&total, millionths, sizeof total);
        return total;
    }
    void setTotal(Wide total) { std::memcpy(millionths, &total, sizeof total); }
};

struct Addend
{
    Wide millionths = 0;
    bool integer = false;
    Failure failure = Failure::None;
};

// Text always counts as a fraction. A parse failure is OutOfRange when Decimal::parse flags it,
// otherwise NotANumber.
Addend textAddend(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    bool outOfRange = false;
    const std::optional<Decimal> number =
        Decimal::parse(QString::fromUtf8(text, sqlite3_value_bytes(value)), &outOfRange);
    if (!number)
        return {0, false, outOfRange ? Failure::OutOfRange : Failure::NotANumber};
    return {number->millionths(), false, Failure::None};
}

Addend addendOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        // Scaled by Decimal::Scale in 128 bits, so no 64-bit integer can overflow here.
        return {Wide(sqlite3_value_int64(value)) * Decimal::Scale, true, Failure::None};
    case SQLITE_FLOAT: {
        const double number = sqlite3_value_double(value);
        const std::optional<Decimal> exact = Decimal::fromDouble(number);
        if (!exact)
            return {0, false, std::isnan(number) ? Failure::NotANumber : Failure::OutOfRange};
        return {exact->millionths(), false, Failure::None};
    }
    case SQLITE_TEXT:
        return textAddend(value);
    default:
        // Only BLOBs reach here, since apply returns early on NULL.
        return {0, false, Failure::NotANumber};
    }
}

// Adds (sign 1) or takes back (sign -1, a row leaving a window frame) one value.
void apply(sqlite3_context *context, sqlite3_value *value, int sign)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return;
    // SQLite zeroes this memory on the first call; null means the allocation failed.
    auto *running = static_cast<Running *>(sqlite3_aggregate_context(context, sizeof(Running)));
    if (!running) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const Addend addend = addendOf(value);
    // The counters move even after a failure, so result() still tells no rows apart from failed
    // ones.
    running->values += sign;
    running->fractions += addend.integer ? 0 : sign;
    // A failure is never cleared, not even by inverse when the offending row leaves the window
    // frame.
    if (running->failure != Failure::None)
        return;
    running->failure = addend.failure;
    const Wide total = running->total() + sign * addend.millionths;
    running->setTotal(total);
    // Checked after storing, so the stored total is the last one that was added.
    if (total > RunningLimit || total < -RunningLimit)
        running->failure = Failure::OutOfRange;
}

void step(sqlite3_context *context, int, sqlite3_value **values)
{
    apply(context, values[0], 1);
}

void inverse(sqlite3_context *context, int, sqlite3_value **values)
{
    apply(context, values[0], -1);
}

void fail(sqlite3_context *context, Failure failure)
{
    const QByteArray message = (failure == Failure::OutOfRange ? QStringLiteral("合计超出了可以保存的数值范围")
                                                               : QStringLiteral("要合计的数据中有不是数字的值"))
                                   .toUtf8();
    sqlite3_result_error(context, message.constData(), int(message.size()));
}

// Called with size 0, the context is null when step never ran, which gives SQL's null for an empty
// group.
void result(sqlite3_context *context)
{
    const auto *running = static_cast<const Running *>(sqlite3_aggregate_context(context, 0));
    if (!running || running->values == 0) {
        sqlite3_result_null(context);
        return;
    }
    if (running->failure != Failure::None) {
        fail(context, running->failure);
        return;
    }
    const Wide total = running->total();
    // Every value was an integer, so dividing by Scale is exact: 2 and 3 give 5×Scale, which
    // becomes 5.
    if (running->fractions == 0) {
        const Wide units = total / Decimal::Scale;
        if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
            fail(context, Failure::OutOfRange);
        else
            sqlite3_result_int64(context, sqlite3_int64(units));
        return;
    }
    // The millionths must fit in a qint64 because Decimal::fromMillionths takes one.
    const bool inRange = total <= std::numeric_limits<qint64>::max() && total >= -std::numeric_limits<qint64>::max();
    if (!inRange) {
        fail(context, Failure::OutOfRange);
        return;
    }
    const QByteArray text = Decimal::fromMillionths(qint64(total))->toExactString().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text before the local QByteArray goes away.
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

} // namespace

// error must not be null: both failure paths write to it.
bool installExactSum(const QSqlDatabase &db, QString *error)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Only a QSQLITE driver hands out a handle of this type name; a null connection pointer is
    // refused as well.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0 || !*static_cast<sqlite3 *const *>(handle.constData())) {
        *error = QStringLiteral("无法在数据库连接上安装精确合计：不是 SQLite 连接");
        return false;
    }
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Registered as "sum" with one argument, it takes the place of the built-in sum for this
    // connection only. result is both xFinal and xValue, and inverse makes it usable over window
    // frames.
    if (sqlite3_create_window_function(connection, "sum", 1, flags, nullptr, step, result, result, inverse, nullptr) !=
        SQLITE_OK) {
        *error =
            QStringLiteral("无法在数据库连接上安装精确合计：%1").arg(QString::fromUtf8(sqlite3_errmsg(connection)));
        return false;
    }
    return true;
}
