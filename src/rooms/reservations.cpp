/*
 * Keeps room reservations in zf_ydb together with the reservation mark fjydzt on zf_fjb. check
 * validates the typed texts in a fixed order and fills a Reservation. add repeats the database
 * checks under a room lock, inserts the reservation and marks the room reserved. remove clears the
 * room's mark, deletes the row and audits what was deleted. Both writes run in one transaction, so
 * the reservation row and the room mark change together.
 */
#include "rooms/reservations.h"

#include "app/operatorcontext.h"
#include "data/query.h"
#include "data/roomlock.h"
#include "data/textformat.h"

namespace rooms {

Reservations::Reservations(QSqlDatabase db) : m_db(std::move(db)) {}

Statement Reservations::all()
{
    return {QStringLiteral("select * from zf_ydb order by iid"), {}};
}

Statement Reservations::roomsBeginningWith(const QString &text)
{
    // A trailing % makes this a prefix match, so "A1" finds A1 and A12 alike.
    return {QStringLiteral("select * from zf_fjb where fjbh like :fjbh  order by iid "),
            {{QStringLiteral("fjbh"), QString(text + QLatin1Char('%'))}}};
}

Statement Reservations::allRooms()
{
    return {QStringLiteral("select * from zf_fjb  order by iid "), {}};
}

QString Reservations::noRoomFoundMessage()
{
    return tr("没有您需要查询的数据！");
}

QString Reservations::deleteQuestion()
{
    return tr("您确定要删除您选择的这条记录吗？");
}

std::optional<Refusal> Reservations::check(ReservationTexts &texts, Reservation *reservation) const
{
    // Required fields come first, then date formats, date order and phone, and only then the
    // database checks, so queries run only on complete input.
    if (texts.fjbh.isEmpty())
        return Refusal{QStringLiteral("fjbh"), tr("房间编号不能为空！")};
    if (texts.ksrq.isEmpty())
        return Refusal{QStringLiteral("ksrq"), tr("租期开始日期不能为空！")};
    if (texts.jsrq.isEmpty())
        return Refusal{QStringLiteral("jsrq"), tr("租期结束日期不能为空！")};
    const std::optional<QDate> start = textformat::parseDate(texts.ksrq);
    if (!start)
        return Refusal{QStringLiteral("ksrq"), tr("日期格式不对！")};
    const std::optional<QDate> end = textformat::parseDate(texts.jsrq);
    if (!end)
        return Refusal{QStringLiteral("jsrq"), tr("日期格式不对！")};
    // A period that ends before it starts would pre-fill the rent-out with a lease of negative length.
    if (*end < *start)
        return Refusal{QStringLiteral("jsrq"), tr("租期结束日期不能早于租期开始日期！")};
    if (texts.tell.isEmpty())
        return Refusal{QStringLiteral("tell"), tr("联系电话不能为空！")};
    // An empty deposit is written back into the caller's texts as "0".
    if (texts.yj.isEmpty())
        texts.yj = QStringLiteral("0");

    if (const std::optional<QString> message = numberRefusal(texts.fjbh))
        return Refusal{QStringLiteral("fjbh"), *message};

    // A null reservation means check only; nothing is filled in.
    if (reservation) {
        reservation->fjbh = texts.fjbh;
        reservation->fjmc = texts.fjmc;
        reservation->ksrq = *start;
        reservation->jsrq = *end;
        reservation->tell = texts.tell;
        reservation->bz = texts.bz;
    }
    return std::nullopt;
}

std::optional<QString> Reservations::numberRefusal(const QString &fjbh) const
{
    QString error;
    const QVariant held = scalar(m_db, QStringLiteral("select count(*) as expr1001  from zf_ydb where  fjbh= :fjbh "),
                                 {{QStringLiteral("fjbh"), fjbh}}, &error);
    if (!held.isValid())
        return error;
    // Any existing reservation of the room blocks a new one, whatever its dates.
    if (held.toInt() != 0)
        return tr("此房间存在预定记录,不能保存！");
    // A number that names no room would be stored without a name and mark no room.
    const QVariant rooms = scalar(m_db, QStringLiteral("select count(*) as expr1001 from zf_fjb where fjbh= :fjbh "),
                                  {{QStringLiteral("fjbh"), fjbh}}, &error);
    if (!rooms.isValid())
        return error;
    if (rooms.toInt() == 0)
        return tr("系统中没有房间编号为：") + fjbh + tr(" 的房间，不能保存！");
    return std::nullopt;
}

bool Reservations::add(const Reservation &reservation, QString *error)
{
    // The checks ran before; another workstation may have reserved the room since. With the room row held, the
    // count is final until this transaction ends.
    Transaction transaction(m_db, Transaction::Mode::Immediate);
    // Only a failed lock stops the add; any other lock result goes on to recheck.
    if (lockRoom(m_db, reservation.fjbh, error) == RoomLock::Failed)
        return false;
    if (const std::optional<QString> message = numberRefusal(reservation.fjbh)) {
        if (error)
            *error = *message;
        return false;
    }
    // Text fields pass through notNull, while dates and the deposit go in as they are.
    const QVariantMap row{
        {QStringLiteral("fjbh"), notNull(reservation.fjbh)}, {QStringLiteral("fjmc"), notNull(reservation.fjmc)},
        {QStringLiteral("ksrq"), reservation.ksrq},          {QStringLiteral("jsrq"), reservation.jsrq},
        {QStringLiteral("yj"), reservation.yj.toVariant()},  {QStringLiteral("djrq"), reservation.djrq},
        {QStringLiteral("czy"), notNull(reservation.czy)},   {QStringLiteral("tell"), notNull(reservation.tell)},
        {QStringLiteral("bz"), notNull(reservation.bz)}};
    if (!execute(m_db,
                 QStringLiteral("insert into zf_ydb(fjbh,fjmc,ksrq,jsrq,yj,djrq,czy,tell,bz)") +
                     QStringLiteral(" values(:fjbh,:fjmc,:ksrq,:jsrq,:yj,:djrq,:czy,:tell,:bz )"),
                 row, error))
        return false;
    if (!execute(m_db, QStringLiteral("update zf_fjb set fjydzt= :fjydzt where fjbh= :fjbh "),
                 {{QStringLiteral("fjydzt"), Reserved}, {QStringLiteral("fjbh"), reservation.fjbh}}, error))
        return false;
    return transaction.commit(error);
}

bool Reservations::remove(int iid, const QString &fjbh, QString *error)
{
    Transaction transaction(m_db);
    // The row is read before it is deleted so the audit can describe it.
    Query row(m_db, QStringLiteral("select * from zf_ydb where iid= :iid "));
    row.bind(QStringLiteral("iid"), iid);
    if (!row.exec(error))
        return false;
    // held is false when the iid is not found; the room is still reset and the delete still runs,
    // but no audit is written.
    const bool held = row.next();
    // The room cleared is the fjbh passed in, not the one stored in the reservation row.
    if (!execute(m_db, QStringLiteral("update zf_fjb set fjydzt= :fjydzt where fjbh= :fjbh "),
                 {{QStringLiteral("fjydzt"), Vacant}, {QStringLiteral("fjbh"), fjbh}}, error))
        return false;
    if (!execute(m_db, QStringLiteral("delete from zf_ydb where iid= :iid "), {{QStringLiteral("iid"), iid}}, error))
        return false;
    if (held) {
        const QString details =
            tr("房间名称：%1；租期：%2 至 %3；押金：%4；联系电话：%5；备注：%6；登记日期：%7；操作员：%8")
                .arg(row.text(QStringLiteral("fjmc")), textformat::date(row.value(QStringLiteral("ksrq"))),
                     textformat::date(row.value(QStringLiteral("jsrq"))),
                     textformat::amount(row.value(QStringLiteral("yj"))), row.text(QStringLiteral("tell")),
                     row.text(QStringLiteral("bz")), textformat::date(row.value(QStringLiteral("djrq"))),
                     row.text(QStringLiteral("czy")));
        // The audit entry names the room from the deleted row itself and is written inside the
        // same transaction.
        if (!writeAudit(m_db, auditEntry(tr("删除预定"), row.text(QStringLiteral("fjbh")), details), error))
            return false;
    }
    return transaction.commit(error);
}

} // namespace rooms
