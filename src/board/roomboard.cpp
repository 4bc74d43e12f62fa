/*
 * Reads the board's rooms from the server database and turns them into tile states, counts,
 * status-line texts and pop-ups. `tiles` and `tileOf` both run one statement through `readTiles`.
 * In that statement each row carries the room's status and reservation mark, whether a reservation
 * row exists, whether any check-out lines wait, and whether the warning date has come; `tileState`
 * reduces these to one state. `popUp` reads the full room row, derives its state and, for let
 * rooms only, reads the settled total before `popUpFor` lays out the lines. `checkOutPlace` asks
 * the server first and the local database only when needed.
 */
#include "board/roomboard.h"

#include "billing/pendinglines.h"
#include "data/query.h"
#include "data/refusal.h"
#include "data/textformat.h"

namespace board {
namespace {

const QString Free = QStringLiteral("空闲");

// The columns of a tile, in the order the statement gives them.
enum TileColumn { Number, Use, Status, Mark, ReservationHeld, CheckOutPending, Warning };

// Uses the current date and time when the value is null or does not convert to a valid date;
// otherwise it formats the stored value with `textformat::date`.
QString dateTimeText(const QVariant &value, const QDateTime &now)
{
    if (value.isNull() || !textformat::toDate(value).isValid())
        return textformat::date(now.date()) + QLatin1Char(' ') + textformat::time(now.time());
    return textformat::date(value);
}

} // namespace

QString caption(const QString &fjbh, const QString &fjyt)
{
    // The outer trim drops the separator when the use is blank: number "101" with an empty use
    // gives "101", not "101 ".
    return (fjbh.trimmed() + QLatin1Char(' ') + fjyt.trimmed()).trimmed();
}

// Any status other than free is Let, or Leaving when check-out lines wait. A free room is Reserved
// only when its mark is not free and its reservation row exists. For example, free status, a
// non-free mark and no row gives Free.
TileState tileState(const QString &fjzt, const QString &fjydzt, bool reservationHeld, bool checkOutPending)
{
    if (fjzt.trimmed() != Free)
        return checkOutPending ? TileState::Leaving : TileState::Let;
    // A mark left behind by a reservation that is gone no longer reserves the room.
    return fjydzt.trimmed() != Free && reservationHeld ? TileState::Reserved : TileState::Free;
}

QString stateName(TileState state)
{
    switch (state) {
    case TileState::Free:
        return QStringLiteral("空闲");
    case TileState::Let:
        return QStringLiteral("已租");
    case TileState::Reserved:
        return QStringLiteral("预定");
    case TileState::Leaving:
        return QStringLiteral("退租中");
    }
    return QString();
}

StateCounts countStates(const QList<TileRow> &rows)
{
    StateCounts counts;
    for (const TileRow &row : rows) {
        // The warning is counted on its own, beside the state, so it does not add to `total()`.
        counts.warning += row.warning ? 1 : 0;
        switch (row.state) {
        case TileState::Free:
            ++counts.free;
            break;
        case TileState::Let:
            ++counts.let;
            break;
        case TileState::Reserved:
            ++counts.reserved;
            break;
        case TileState::Leaving:
            ++counts.leaving;
            break;
        }
    }
    return counts;
}

QStringList countTexts(const StateCounts &counts)
{
    // The order here fixes the order of the returned texts: four states, then warning, then total.
    // `BoardStatusLine` fills its labels by position in that same order.
    const QList<QPair<TileState, int>> states = {{TileState::Free, counts.free},
                                                 {TileState::Let, counts.let},
                                                 {TileState::Reserved, counts.reserved},
                                                 {TileState::Leaving, counts.leaving}};
    QStringList texts;
    for (const auto &[state, count] : states)
        texts << RoomBoard::tr("%1 %2 间").arg(stateName(state)).arg(count);
    return texts << RoomBoard::tr("已到预警日期 %1 间").arg(counts.warning)
                 << RoomBoard::tr("共 %1 间").arg(counts.total());
}

QString readFailure(const QString &reason)
{
    return RoomBoard::tr("读取失败：") + reason;
}

PopUpText popUpFor(const BoardRoom &room, TileState state, const std::optional<Decimal> &settledTotal,
                   const QString &failure, const QDateTime &now)
{
    const auto text = [](const QVariant &value) { return textformat::amount(value); };
    // A reserved room shows only its number and name, with none of the price or tenant lines.
    if (state == TileState::Reserved)
        return {QStringLiteral("房间信息(预订)"),
                {QStringLiteral("当前房间号：") + room.fjbh, QStringLiteral("房间名称：") + room.fjmc},
                QSize(140, 150)};
    QStringList lines{QStringLiteral("当前房间号：") + room.fjbh,     QStringLiteral("房间名称：") + room.fjmc,
                      QStringLiteral("房间类型：") + room.fjlx,       QStringLiteral("房间用途：") + room.fjyt,
                      QStringLiteral("房间面积：") + text(room.fjmj), QStringLiteral("房间设施：") + room.fjsb,
                      QStringLiteral("日租价格：") + text(room.rzjg), QStringLiteral("月租价格：") + text(room.yzjg)};
    // A free room stops before the tenant lines, so the settled total is never shown for it.
    if (state == TileState::Free)
        return {QStringLiteral("房间信息(空闲)"), lines, QSize(140, 200)};
    lines << QStringLiteral("房客姓名：") + room.fkxm << QStringLiteral("住的人数：") + room.rs.toString()
          << QStringLiteral("租期开始时间：") + dateTimeText(room.ksrq, now)
          << QStringLiteral("租期结束时间：") + dateTimeText(room.dqrq, now)
          << QStringLiteral("已结算收费：") +
                 (settledTotal ? settledTotal->toString() + QStringLiteral("元") : readFailure(failure));
    return {QStringLiteral("房间信息(已租)"), lines, QSize(160, 230)};
}

RoomBoard::RoomBoard(QSqlDatabase server) : m_server(std::move(server)) {}

QString RoomBoard::tilesStatement(const QString &condition)
{
    // Reservations hold one row per room at most (a unique index), so the join adds no rows. The check-out mark is
    // written into the statement rather than bound: the planner then knows how few lines carry it and reads them
    // from the index on (tzbz, fjbh), also when the statement is prepared once and run again and again.
    return QStringLiteral("select r.fjbh, r.fjyt, r.fjzt, r.fjydzt, "
                          "case when y.fjbh is null then 0 else 1 end, "
                          "case when c.fjbh is null then 0 else 1 end, "
                          "case when r.yjrq <= :today then 1 else 0 end "
                          "from zf_fjb r left join zf_ydb y on y.fjbh = r.fjbh "
                          "left join (select fjbh from zf_fjsfmxlsb where tzbz = '%1' group by fjbh) c "
                          "on c.fjbh = r.fjbh %2 order by r.iid")
        .arg(billing::CheckOutMark, condition);
}

std::optional<QList<TileRow>> RoomBoard::readTiles(const QString &condition, const QString &name, const QString &value,
                                                   const QDate &today, QString *error) const
{
    Query query(m_server, tilesStatement(condition));
    // `:today` is always bound, while the condition's value is bound only when a condition is
    // given. `tiles` with an empty use passes no name and no where clause.
    query.bind(QStringLiteral("today"), today);
    if (!name.isEmpty())
        query.bind(name, value);
    // Set before `exec`; the rows are read once, front to back.
    query.raw().setForwardOnly(true);
    if (!query.exec(error))
        return std::nullopt;
    QList<TileRow> rows;
    QSqlQuery &raw = query.raw();
    // `size()` is -1 when the driver cannot report a row count, so space is reserved only for a
    // positive count.
    if (raw.size() > 0)
        rows.reserve(raw.size());
    while (raw.next()) {
        TileRow row;
        row.fjbh = raw.value(Number).toString();
        row.caption = caption(row.fjbh, raw.value(Use).toString());
        row.state = tileState(raw.value(Status).toString(), raw.value(Mark).toString(),
                              raw.value(ReservationHeld).toInt() != 0, raw.value(CheckOutPending).toInt() != 0);
        // The statement flags every room past its warning date, but free and reserved tiles never
        // carry the mark.
        row.warning =
            row.state != TileState::Free && row.state != TileState::Reserved && raw.value(Warning).toInt() != 0;
        rows.append(std::move(row));
    }
    return rows;
}

std::optional<QList<TileRow>> RoomBoard::tiles(const QString &use, const QDate &today, QString *error) const
{
    if (use.isEmpty())
        return readTiles(QString(), QString(), QString(), today, error);
    // The use is bound as a value rather than written into the statement text.
    return readTiles(QStringLiteral("where r.fjyt= :fjyt"), QStringLiteral("fjyt"), use, today, error);
}

std::optional<QList<TileRow>> RoomBoard::tileOf(const QString &fjbh, const QDate &today, QString *error) const
{
    return readTiles(QStringLiteral("where r.fjbh= :fjbh"), QStringLiteral("fjbh"), fjbh, today, error);
}

std::optional<QStringList> RoomBoard::uses(QString *error) const
{
    Query query(m_server, QStringLiteral("select * from zf_fjfzszb where fzbz= :fzbz order by iid"));
    query.bind(QStringLiteral("fzbz"), QStringLiteral("房间用途"));
    if (!query.exec(error))
        return std::nullopt;
    QStringList entries;
    while (query.next())
        entries << query.text(QStringLiteral("fznr"));
    return entries;
}

std::optional<QStringList> RoomBoard::roomNumbers(QString *error) const
{
    Query query(m_server, QStringLiteral("select fjbh from zf_fjb order by iid"));
    if (!query.exec(error))
        return std::nullopt;
    QStringList numbers;
    while (query.next())
        numbers << query.text(QStringLiteral("fjbh"));
    return numbers;
}

std::optional<BoardRoom> RoomBoard::room(const QString &fjbh, QString *error) const
{
    Query query(m_server, QStringLiteral("select r.*, case when y.fjbh is null then 0 else 1 end as ydcz "
                                         "from zf_fjb r left join zf_ydb y on y.fjbh = r.fjbh where r.fjbh= :fjbh "));
    query.bind(QStringLiteral("fjbh"), fjbh);
    if (!query.exec(error))
        return std::nullopt;
    // A missing row gives an empty reason, which callers read as no such room rather than a failed
    // read.
    if (!query.next()) {
        fail(error, QString());
        return std::nullopt;
    }
    BoardRoom room;
    const auto text = [&query](const char *column) { return query.text(QLatin1String(column)); };
    room.fjbh = text("fjbh");
    room.fjmc = text("fjmc");
    room.fjlx = text("fjlx");
    room.fjyt = text("fjyt");
    room.fjsb = text("fjsb");
    room.fjzt = text("fjzt");
    room.fjydzt = text("fjydzt");
    room.czlx = text("czlx");
    room.fkxm = text("fkxm");
    const auto value = [&query](const char *column) { return query.value(QLatin1String(column)); };
    room.fjmj = value("fjmj");
    room.rzjg = value("rzjg");
    room.yzjg = value("yzjg");
    room.rs = value("rs");
    room.ksrq = value("ksrq");
    room.dqrq = value("dqrq");
    // `fkiid` is the tenant key that `settledTotal` uses to select this tenant's documents of the
    // room.
    room.fkiid = query.number(QStringLiteral("fkiid"));
    room.reservationHeld = query.number(QStringLiteral("ydcz")) != 0;
    return room;
}

std::optional<Decimal> RoomBoard::settledTotal(const QString &fjbh, int fkiid, QString *error) const
{
    // What was received is on the documents: their lines keep the amounts due, the discount is the document's.
    Query query(m_server,
                QStringLiteral("select sum(ssje) as expr1001 from zf_fjsfhzb where fjbh= :fjbh and fkiid= :fkiid "));
    query.bind(QStringLiteral("fjbh"), fjbh).bind(QStringLiteral("fkiid"), fkiid);
    if (!query.exec(error))
        return std::nullopt;
    // A sum over no lines is null, which reads as 0.
    bool ok = true;
    // With no row, or a null sum, this reads as 0. `ok` turns false only when the sum does not fit
    // a `Decimal`, and then the range message is given instead.
    const Decimal total = Decimal::fromVariant(query.next() ? query.raw().value(0) : QVariant(), &ok);
    if (!ok) {
        fail(error, tr("已结算收费超出了可以显示的数值范围！"));
        return std::nullopt;
    }
    return total;
}

std::optional<PopUpText> RoomBoard::popUp(const QString &fjbh, const QDateTime &now, QString *error) const
{
    const std::optional<BoardRoom> found = room(fjbh, error);
    if (!found)
        return std::nullopt;
    // Check-out is not asked here, so a leaving room comes out as Let and gets the let pop-up with
    // its settled total.
    const TileState state = tileState(found->fjzt, found->fjydzt, found->reservationHeld, false);
    QString failure;
    const std::optional<Decimal> settled =
        state == TileState::Let ? settledTotal(fjbh, found->fkiid, &failure) : std::optional<Decimal>(Decimal());
    // The pop-up is still returned; its settled line shows the reason, and `error` carries it as
    // well.
    if (!settled)
        fail(error, failure);
    return popUpFor(*found, state, settled, failure, now);
}

std::optional<ReservationNote> RoomBoard::reservation(const QString &fjbh, QString *error) const
{
    Query query(m_server, QStringLiteral("select * from zf_ydb where fjbh= :fjbh   "));
    query.bind(QStringLiteral("fjbh"), fjbh);
    if (!query.exec(error))
        return std::nullopt;
    // A reservation row deleted since the tiles were read gives an empty note, not a failure.
    if (!query.next())
        return ReservationNote();
    return ReservationNote{query.text(QStringLiteral("tell")), query.text(QStringLiteral("bz"))};
}

std::optional<bool> checkOutPending(const QSqlDatabase &db, const QString &fjbh, QString *error)
{
    Query query(db, QStringLiteral("select count(*) as expr1001 from zf_fjsfmxlsb where fjbh= :fjbh and tzbz= :tzbz "));
    query.bind(QStringLiteral("fjbh"), fjbh).bind(QStringLiteral("tzbz"), billing::CheckOutMark);
    // `count(*)` always yields one row, so a missing row is treated like a failed query.
    if (!query.exec(error) || !query.next())
        return std::nullopt;
    return query.raw().value(0).toInt() > 0;
}

// Example: the server has check-out lines for the room but the local database has none, which
// gives OtherWorkstation. With no lines on the server, the local database is never asked.
std::optional<CheckOutPlace> checkOutPlace(const QSqlDatabase &server, const QSqlDatabase &local, const QString &fjbh,
                                           QString *error)
{
    const std::optional<bool> anywhere = checkOutPending(server, fjbh, error);
    if (!anywhere)
        return std::nullopt;
    if (!*anywhere)
        return CheckOutPlace::None;
    const std::optional<bool> here = checkOutPending(local, fjbh, error);
    if (!here)
        return std::nullopt;
    return *here ? CheckOutPlace::Here : CheckOutPlace::OtherWorkstation;
}

} // namespace board
