/*
 * Keeps the room table zf_fjb and the option lists of zf_fjfzszb: the list statements, the checks
 * of the add and modify windows, and the writes. add writes new rooms with their creation values
 * (vacant, no lease dates, zero counters), and update changes the typed fields. Both then learn
 * the rooms' option values and commit only when every step succeeded. remove holds the room row,
 * checks again that it is vacant and unreserved, then deletes it and writes an audit entry in one
 * transaction. Option values are learnt one pair at a time through learnOption, or in a batch
 * through learnOptions.
 */
#include "rooms/roomregister.h"

#include "app/operatorcontext.h"
#include "data/query.h"
#include "data/roomlock.h"
#include "data/rowbatch.h"
#include "data/schema.h"
#include "data/textformat.h"

#include <QSqlError>

namespace rooms {

RoomRegister::RoomRegister(QSqlDatabase db) : m_db(std::move(db)) {}

Statement RoomRegister::allRooms()
{
    return {QStringLiteral(" select * from zf_fjb order by iid "), {}};
}

Statement RoomRegister::search(const QString &text)
{
    // Prefix match: the text "10" gives the pattern "10%", which matches number 101 or a name
    // beginning with 10. An empty text gives "%", which matches every room. The same pattern is
    // bound under both placeholder names.
    const QString pattern = text + QLatin1Char('%');
    return {QStringLiteral("select * from zf_fjb where (fjbh like :fjbh or fjmc like :fjmc)") +
                QStringLiteral(" order by iid "),
            {{QStringLiteral("fjbh"), pattern}, {QStringLiteral("fjmc"), pattern}}};
}

std::optional<Refusal> RoomRegister::missingField(const RoomTexts &texts)
{
    // Number and name are tested trimmed, so a box of blanks is refused. Type and letting kind are
    // tested exactly as they stand.
    if (texts.fjbh.trimmed().isEmpty())
        return Refusal{QStringLiteral("fjbh"), tr("房间编号不能为空！")};
    if (texts.fjmc.trimmed().isEmpty())
        return Refusal{QStringLiteral("fjmc"), tr("房间名称不能为空！")};
    if (texts.fjlx.isEmpty())
        return Refusal{QStringLiteral("fjlx"), tr("房间类型不能为空！")};
    if (texts.czlx.isEmpty())
        return Refusal{QStringLiteral("czlx"), tr("是否按月出租不能为空！")};
    return std::nullopt;
}

void RoomRegister::normalise(RoomTexts &texts)
{
    // Pointers let one loop change the six number texts in place. An empty rzjg becomes "0", but a
    // text of blanks is not empty and is left unchanged.
    for (QString *number : {&texts.fjmj, &texts.bjts, &texts.rzjg, &texts.yzjg, &texts.dbds, &texts.sbds}) {
        if (number->isEmpty())
            *number = QStringLiteral("0");
    }
    texts.fjbh = texts.fjbh.trimmed();
    texts.fjmc = texts.fjmc.trimmed();
}

std::optional<Refusal> RoomRegister::duplicateNumber(const QString &fjbh) const
{
    // The alias expr1001 names the count column, so number() can read it by name.
    Query query(m_db, QStringLiteral("select count(*) as expr1001 from zf_fjb where fjbh= :fjbh "));
    query.bind(QStringLiteral("fjbh"), fjbh);
    // A failed query also comes back as a refusal on fjbh, carrying the database's error text, so
    // the window stops just as it does for a duplicate.
    if (!query.exec() || !query.next())
        return Refusal{QStringLiteral("fjbh"), query.errorText()};
    if (query.number(QStringLiteral("expr1001")) != 0)
        return Refusal{QStringLiteral("fjbh"), tr("系统已存在相同的房间编号，不能保存！")};
    return std::nullopt;
}

namespace {
// A new room, vacant, as the add window and an import write it.
const schema::RowColumns NewRoomRow{QStringLiteral("zf_fjb"),
                                    {QStringLiteral("fjbh"), QStringLiteral("fjmc"),   QStringLiteral("fjlx"),
                                     QStringLiteral("fjmj"), QStringLiteral("fjzxqk"), QStringLiteral("fjsb"),
                                     QStringLiteral("fjyt"), QStringLiteral("bjts"),   QStringLiteral("rzjg"),
                                     QStringLiteral("yzjg"), QStringLiteral("dbds"),   QStringLiteral("sbds"),
                                     QStringLiteral("czlx"), QStringLiteral("fjzt"),   QStringLiteral("bzsm"),
                                     QStringLiteral("ksrq"), QStringLiteral("dqrq"),   QStringLiteral("yfsl"),
                                     QStringLiteral("sffj"), QStringLiteral("zqts"),   QStringLiteral("fjydzt")}};

// Binds the fourteen typed values under the update's placeholder names. Status, reservation mark,
// lease dates and counters are not bound, so update leaves them unchanged; fjbh serves only in the
// where clause.
void bindRoomValues(Query &query, const Room &room)
{
    query.bind(QStringLiteral("fjbh"), notNull(room.fjbh))
        .bind(QStringLiteral("fjmc"), notNull(room.fjmc))
        .bind(QStringLiteral("fjlx"), notNull(room.fjlx))
        .bind(QStringLiteral("fjmj"), room.fjmj.toVariant())
        .bind(QStringLiteral("fjzxqk"), notNull(room.fjzxqk))
        .bind(QStringLiteral("fjsb"), notNull(room.fjsb))
        .bind(QStringLiteral("fjyt"), notNull(room.fjyt))
        .bind(QStringLiteral("bjts"), room.bjts)
        .bind(QStringLiteral("rzjg"), room.rzjg.toVariant())
        .bind(QStringLiteral("yzjg"), room.yzjg.toVariant())
        .bind(QStringLiteral("dbds"), room.dbds.toVariant())
        .bind(QStringLiteral("sbds"), room.sbds.toVariant())
        .bind(QStringLiteral("czlx"), notNull(room.czlx))
        .bind(QStringLiteral("bzsm"), notNull(room.bzsm));
}

} // namespace

bool RoomRegister::add(const Room &room, QString *error)
{
    // A single room takes the batch path, so it gets the same transaction and the same option
    // learning.
    return add(QList<Room>{room}, error);
}

bool RoomRegister::add(const QList<Room> &rooms, QString *error)
{
    Transaction transaction(m_db);
    // A null variant typed as QDate, written to both ksrq and dqrq, since a new room has no lease.
    const QVariant noDate(QMetaType(QMetaType::QDate));
    QList<QVariantList> rows;
    rows.reserve(rooms.size());
    for (const Room &room : rooms) {
        // Values follow the 21 columns of NewRoomRow in order: fjzt and fjydzt are Vacant, ksrq
        // and dqrq have no date, yfsl and zqts are 0 and sffj is "是". Adding or moving a column
        // means changing both lists in step.
        rows.append({notNull(room.fjbh),
                     notNull(room.fjmc),
                     notNull(room.fjlx),
                     room.fjmj.toVariant(),
                     notNull(room.fjzxqk),
                     notNull(room.fjsb),
                     notNull(room.fjyt),
                     room.bjts,
                     room.rzjg.toVariant(),
                     room.yzjg.toVariant(),
                     room.dbds.toVariant(),
                     room.sbds.toVariant(),
                     notNull(room.czlx),
                     Vacant,
                     notNull(room.bzsm),
                     noDate,
                     noDate,
                     0,
                     QStringLiteral("是"),
                     0,
                     Vacant});
    }
    // Learning runs inside the same transaction. If it fails, the method returns before the
    // commit, so the inserted rooms are not committed either.
    if (!insertRows(m_db, NewRoomRow, rows, error) || !learnOptions(rooms, error))
        return false;
    return transaction.commit(error);
}

std::optional<QSet<QString>> RoomRegister::roomNumbers(QString *error) const
{
    // An empty register gives an empty set, which is a success; only a failed query gives nullopt.
    Query query(m_db, QStringLiteral("select fjbh from zf_fjb"));
    if (!query.exec(error))
        return std::nullopt;
    QSet<QString> numbers;
    while (query.next())
        numbers.insert(query.text(QStringLiteral("fjbh")));
    return numbers;
}

bool RoomRegister::update(const Room &room, QString *error)
{
    Transaction transaction(m_db);
    Query update(m_db, QStringLiteral("update zf_fjb set fjmc= :fjmc,fjlx= :fjlx,fjmj= :fjmj,fjzxqk= :fjzxqk,"
                                      "fjsb= :fjsb,fjyt= :fjyt,bjts= :bjts,rzjg= :rzjg,yzjg= :yzjg,dbds= :dbds,"
                                      "sbds= :sbds,czlx= :czlx,bzsm= :bzsm ") +
                           QStringLiteral(" where fjbh= :fjbh "));
    bindRoomValues(update, room);
    if (!update.exec(error) || !learnOptions({room}, error))
        return false;
    return transaction.commit(error);
}

bool RoomRegister::remove(const QString &fjbh, QString *error)
{
    // The window decided on the row it shows; another workstation may have let or reserved the room since.
    Transaction transaction(m_db, Transaction::Mode::Immediate);
    const RoomLock lock = lockRoom(m_db, fjbh, error);
    if (lock == RoomLock::NoSuchRoom)
        return true; // deleted elsewhere already
    if (lock == RoomLock::Failed)
        return false;
    // Read only after the lock, so fjzt and fjydzt reflect a letting or reservation made elsewhere
    // since the window showed the row.
    Query room(m_db, QStringLiteral("select * from zf_fjb where fjbh= :fjbh "));
    room.bind(QStringLiteral("fjbh"), fjbh);
    if (!room.exec(error) || !room.next())
        return false;
    if (!mayDelete(room.text(QStringLiteral("fjzt")), room.text(QStringLiteral("fjydzt")))) {
        if (error)
            *error = deleteRefusedMessage();
        return false;
    }
    // The details are taken from the row before it is deleted, because the audit entry needs them
    // afterwards.
    const QString details = tr("房间名称：%1；房间类型：%2；房间面积：%3；日租价格：%4；月租价格：%5")
                                .arg(room.text(QStringLiteral("fjmc")), room.text(QStringLiteral("fjlx")),
                                     textformat::amount(room.value(QStringLiteral("fjmj"))),
                                     textformat::amount(room.value(QStringLiteral("rzjg"))),
                                     textformat::amount(room.value(QStringLiteral("yzjg"))));
    // The && chain stops at the first failure, so the commit runs only after both the delete and
    // the audit entry have succeeded.
    return execute(m_db, QStringLiteral("delete from zf_fjb where fjbh= :fjbh "), {{QStringLiteral("fjbh"), fjbh}},
                   error) &&
           writeAudit(m_db, auditEntry(tr("删除房间"), fjbh, details), error) && transaction.commit(error);
}

bool RoomRegister::mayDelete(const QString &fjzt, const QString &fjydzt)
{
    // Both marks must equal Vacant exactly. For example, fjzt 空闲 with fjydzt 预定 refuses the
    // delete.
    return fjzt == Vacant && fjydzt == Vacant;
}

QString RoomRegister::deleteRefusedMessage()
{
    return tr("此房间正在出租或预租不能删除！");
}

QString RoomRegister::deleteQuestion(const QString &fjbh)
{
    return tr("您确定要删除房间号为：") + fjbh + tr(" 的房间吗？");
}

std::optional<RoomTexts> RoomRegister::lastRoom(QString *error) const
{
    // The newest room is the one with the highest iid, which the list's order by iid puts last.
    Query query(m_db, QStringLiteral("select * from zf_fjb order by iid desc"));
    if (!query.exec(error))
        return std::nullopt;
    RoomTexts texts;
    // With no room at all, an all-empty RoomTexts comes back; nullopt means only that the query
    // failed.
    if (!query.next())
        return texts;
    // Amount columns are formatted through textformat::amount, while bjts is copied as plain text.
    auto numberText = [&query](const char *column) { return textformat::amount(query.value(QLatin1String(column))); };
    texts.fjbh = query.text(QStringLiteral("fjbh"));
    texts.fjmc = query.text(QStringLiteral("fjmc"));
    texts.fjlx = query.text(QStringLiteral("fjlx"));
    texts.fjmj = numberText("fjmj");
    texts.fjzxqk = query.text(QStringLiteral("fjzxqk"));
    texts.fjsb = query.text(QStringLiteral("fjsb"));
    texts.fjyt = query.text(QStringLiteral("fjyt"));
    texts.bjts = query.text(QStringLiteral("bjts"));
    texts.rzjg = numberText("rzjg");
    texts.yzjg = numberText("yzjg");
    texts.dbds = numberText("dbds");
    texts.sbds = numberText("sbds");
    texts.czlx = query.text(QStringLiteral("czlx"));
    texts.bzsm = query.text(QStringLiteral("bzsm"));
    return texts;
}

const QStringList &RoomRegister::optionListCodes()
{
    // The order matches the values list in learnOptions: Type with fjlx, Decoration with fjzxqk,
    // Facilities with fjsb, Use with fjyt, Remark with bzsm, Name with fjmc. Changing one order
    // means changing the other.
    static const QStringList codes = {lists::Type, lists::Decoration, lists::Facilities,
                                      lists::Use,  lists::Remark,     lists::Name};
    return codes;
}

std::optional<QStringList> RoomRegister::optionList(const QString &code, QString *error) const
{
    Query query(m_db, QStringLiteral("select * from zf_fjfzszb where fzbz= :fzbz "));
    query.bind(QStringLiteral("fzbz"), code);
    if (!query.exec(error))
        return std::nullopt;
    QStringList entries;
    while (query.next())
        entries << query.text(QStringLiteral("fznr"));
    return entries;
}

bool RoomRegister::learnOption(const QString &code, const QString &text, QString *error)
{
    Query count(m_db, QStringLiteral("select count(*) as expr1001 from zf_fjfzszb where fzbz= :fzbz and fznr= :fznr "));
    // The text passes through notNull for both the count and the insert, so the pair that is
    // compared is the pair that gets written.
    count.bind(QStringLiteral("fzbz"), code).bind(QStringLiteral("fznr"), notNull(text));
    if (!count.exec() || !count.next()) {
        if (error)
            *error = count.errorText();
        return false;
    }
    // A pair already stored returns true without writing anything.
    if (count.number(QStringLiteral("expr1001")) != 0)
        return true;
    return insertOption(code, text, error);
}

bool RoomRegister::insertOption(const QString &code, const QString &text, QString *error)
{
    return execute(m_db, schema::OptionEntryRow.insertStatement(),
                   {{QStringLiteral("fzbz"), code}, {QStringLiteral("fznr"), notNull(text)}}, error);
}

bool RoomRegister::learnOptions(const QList<Room> &rooms, QString *error)
{
    // What the lists hold, read once: an import learns thousands of room names.
    Query stored(m_db, QStringLiteral("select fzbz, fznr from zf_fjfzszb"));
    if (!stored.exec(error))
        return false;
    // A set of (list, text) pairs makes the test for each room's value a lookup instead of a
    // query.
    QSet<QPair<QString, QString>> known;
    while (stored.next())
        known.insert({stored.text(QStringLiteral("fzbz")), stored.text(QStringLiteral("fznr"))});
    const QStringList &codes = optionListCodes();
    QList<QVariantList> learnt;
    for (const Room &room : rooms) {
        const QStringList values = {room.fjlx, room.fjzxqk, room.fjsb, room.fjyt, room.bzsm, room.fjmc};
        for (int i = 0; i < codes.size(); ++i) {
            // Empty values are learnt too. For example, a room with an empty fjsb adds the pair
            // (房间设施, "") once.
            const QPair<QString, QString> pair(codes.at(i), values.at(i));
            if (known.contains(pair))
                continue;
            // The pair is marked as known as soon as it is queued. Two rooms in one batch with the
            // same type therefore produce one new row, not two.
            known.insert(pair);
            learnt.append({pair.first, notNull(pair.second)});
        }
    }
    // All new pairs are written in one batch.
    return insertRows(m_db, schema::OptionEntryRow, learnt, error);
}

} // namespace rooms
