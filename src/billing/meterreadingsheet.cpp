/*
 * Builds the meter-reading sheet from the server and turns what the operator types into pending
 * charge lines. The let rooms of a filter are listed, and readMeters gives each room, per meter
 * kind, its last settled reading for the sheet's year and its recent mean; prices reads the water
 * and electricity unit prices. Typed readings go through ChargeLine, the charges window's own
 * rules: figures for each row as it is typed, readRows for the lines of the whole sheet,
 * consumptionQuestion for unusual use. save takes each room's document number before any write,
 * then hands every line to PendingLines in one transaction, which also checks that each room is
 * still let to the sheet's tenant.
 */
#include "billing/meterreadingsheet.h"

#include "data/conditions.h"
#include "data/documentnumber.h"
#include "data/query.h"
#include "data/refusal.h"
#include "data/textformat.h"

#include <QHash>
#include <QSet>

namespace billing {
namespace {

// Caps the lines the consumption question names: with 25 unusual lines, 20 are named and a last
// line gives the count of 25.
constexpr int MostQuestionLines = 20;

Decimal amountOf(const Query &query, const char *column)
{
    return Decimal::fromVariant(query.value(QLatin1String(column)));
}

// The let rooms of the filter: any state but free, as the room status board shows them.
Conditions letRooms(const SheetFilter &filter)
{
    Conditions conditions;
    // coalesce and trim make a null or blank status count as not free, so such rooms are listed; a
    // status of 空闲 with spaces around it counts as free.
    conditions.add(QStringLiteral("coalesce(trim(fjzt), '') <> :free"),
                   {{QStringLiteral("free"), QStringLiteral("空闲")}});
    // An empty use adds no condition.
    if (!filter.use.isEmpty())
        conditions.add(QStringLiteral("fjyt = :fjyt"), {{QStringLiteral("fjyt"), filter.use}});
    conditions.beginsWith(QStringLiteral("fjbh"), filter.prefix);
    return conditions;
}

// What the meter panel of the charges window would hold for the room's meter and the reading typed.
MeterTexts meterTexts(const SheetRoom &room, const QString &kind, const QString &reading, const SheetPrices &prices,
                      const SheetPeriod &period)
{
    // Year and month are given as texts because the charges window's meter panel holds texts;
    // consumption is derived from the last and the typed reading, e.g. last 120 and typed 135 give
    // 15, and the amount from that consumption and the price.
    MeterTexts texts;
    texts.year = QString::number(period.year);
    texts.month = QString::number(period.month);
    texts.lastReading = ChargeLine::lastReadingTexts(room.meter(kind).last).reading;
    texts.thisReading = reading.trimmed();
    texts.price = prices.price(kind);
    texts.consumption = ChargeLine::consumption(texts.lastReading, texts.thisReading).text;
    texts.amount = ChargeLine::meterAmount(texts.consumption, texts.price).text;
    return texts;
}

QString kindCaption(const QString &kind)
{
    return kind == Water ? QCoreApplication::translate("MeterReadingSheet", "水表")
                         : QCoreApplication::translate("MeterReadingSheet", "电表");
}

} // namespace

MeterReadingSheet::MeterReadingSheet(QSqlDatabase local, QSqlDatabase server)
    : m_local(std::move(local)), m_server(std::move(server))
{
}

std::optional<QList<SheetRoom>> MeterReadingSheet::rooms(const SheetFilter &filter, int year, QString *error) const
{
    // The same conditions feed both this listing and the meter statement, so readMeters sees the
    // rooms of the filter.
    const Conditions conditions = letRooms(filter);
    const Statement statement =
        conditions.statement(QStringLiteral("select fjbh, fjmc, fjlx, fjyt, fkiid, fkxm, dbds, sbds from zf_fjb"),
                             QStringLiteral(" order by fjbh"));
    Query query(m_server, statement.sql);
    query.bind(statement.params);
    if (!query.exec(error))
        return std::nullopt;
    QList<SheetRoom> rooms;
    while (query.next()) {
        SheetRoom room;
        room.fjbh = query.text(QStringLiteral("fjbh"));
        room.fjmc = query.text(QStringLiteral("fjmc"));
        room.fjlx = query.text(QStringLiteral("fjlx"));
        room.fjyt = query.text(QStringLiteral("fjyt"));
        room.fkiid = query.number(QStringLiteral("fkiid"));
        room.fkxm = query.text(QStringLiteral("fkxm"));
        // Without a settled line of the kind the meter starts from the reading at rent-out.
        room.electricity.last.reading = amountOf(query, "dbds");
        room.water.last.reading = amountOf(query, "sbds");
        rooms << room;
    }
    // The room list goes in as a subquery of numbers, so the meters of every listed room come in
    // one statement.
    if (!readMeters(rooms, conditions.statement(QStringLiteral("select fjbh from zf_fjb")), year, error))
        return std::nullopt;
    return rooms;
}

// The settled meter lines of every listed room at once: per room and kind the last one of a period up to the year
// (the charges window's last reading) and the last six (its recent mean). A room with settled lines of a kind but
// none up to the year has no last reading, as the charges window empties its fields.
bool MeterReadingSheet::readMeters(QList<SheetRoom> &rooms, const Statement &letRooms, int year, QString *error) const
{
    // Two numberings per room and kind: newest counts lines from the highest key down, and
    // newestOfYear puts lines with nf up to the year first. A row is kept when it is among the
    // last RecentPeriods lines or is first of newestOfYear. E.g. lines with nf 3, 4, 5 in rising
    // key and a year of 4: the nf 5 line has newest 1, the nf 4 line has newestOfYear 1.
    Query query(m_server, QStringLiteral("select fjbh, sflx, nf, sl, bcdbsl, bcsbsl, dj, newest, newestOfYear from ("
                                         "select fjbh, sflx, nf, sl, bcdbsl, bcsbsl, dj, "
                                         "row_number() over (partition by fjbh, sflx order by iid desc) as newest, "
                                         "row_number() over (partition by fjbh, sflx order by "
                                         "case when nf <= :sheetYear then 0 else 1 end, iid desc) as newestOfYear "
                                         "from zf_fjsfmxb where sflx in (:water, :electricity) and fjbh in (%1)) lines "
                                         "where newest <= :periods or newestOfYear = 1 order by fjbh, sflx, newest")
                              .arg(letRooms.sql));
    query.bind(letRooms.params)
        .bind(QStringLiteral("sheetYear"), year)
        .bind(QStringLiteral("water"), Water)
        .bind(QStringLiteral("electricity"), Electricity)
        .bind(QStringLiteral("periods"), RoomCharges::RecentPeriods);
    if (!query.exec(error))
        return false;
    QHash<QString, SheetRoom *> byNumber;
    for (SheetRoom &room : rooms)
        byNumber.insert(room.fjbh, &room);
    QHash<QPair<QString, QString>, QList<Decimal>> recent;
    while (query.next()) {
        SheetRoom *room = byNumber.value(query.text(QStringLiteral("fjbh")));
        const QString kind = query.text(QStringLiteral("sflx"));
        if (!room)
            continue;
        // Any kind other than Water is taken as electricity; the statement only selects these two
        // kinds.
        SheetMeter &meter = kind == Water ? room->water : room->electricity;
        if (query.number(QStringLiteral("newestOfYear")) == 1) {
            // When every line of the kind lies after the year, the first of newestOfYear is still
            // a later line, so this test empties the last reading instead; a null nf is treated
            // the same. Either way the rent-out reading set in rooms() is replaced.
            const bool ofYear = !query.isNull(QStringLiteral("nf")) && query.number(QStringLiteral("nf")) <= year;
            meter.last = ofYear
                             ? LastReading{amountOf(query, kind == Water ? "bcsbsl" : "bcdbsl"), amountOf(query, "dj")}
                             : LastReading{};
        }
        // A row kept only because it is first of newestOfYear may lie beyond the recent window and
        // is not counted in the mean.
        if (query.number(QStringLiteral("newest")) <= RoomCharges::RecentPeriods)
            recent[{room->fjbh, kind}] << amountOf(query, "sl");
    }
    // Every key here came from a listed room, since unlisted rooms are skipped before recent is
    // filled, so the pointer is not null.
    for (auto it = recent.cbegin(); it != recent.cend(); ++it) {
        SheetRoom *room = byNumber.value(it.key().first);
        (it.key().second == Water ? room->water : room->electricity).recent = RoomCharges::averageOf(it.value());
    }
    return true;
}

std::optional<SheetPrices> MeterReadingSheet::prices(QString *error) const
{
    const RoomCharges items(m_server, QString());
    SheetPrices prices;
    for (const QString &kind : {Water, Electricity}) {
        QString reason;
        const std::optional<ChargeItem> item = items.item(kind, &reason);
        // A missing item with an empty reason is not an error: its price stays an empty text.
        if (!item && !reason.isEmpty()) {
            fail(error, reason);
            return std::nullopt;
        }
        (kind == Water ? prices.water : prices.electricity) = item ? item->dj.toString() : QString();
    }
    return prices;
}

std::optional<QStringList> MeterReadingSheet::roomUses(QString *error) const
{
    const Statement statement =
        letRooms({}).statement(QStringLiteral("select distinct fjyt from zf_fjb"), QStringLiteral(" order by fjyt"));
    Query query(m_server, statement.sql);
    query.bind(statement.params);
    if (!query.exec(error))
        return std::nullopt;
    QStringList uses;
    while (query.next()) {
        const QString use = query.text(QStringLiteral("fjyt")).trimmed();
        // Trimmed and de-duplicated in code, since distinct keeps values that differ only in
        // surrounding spaces.
        if (!use.isEmpty() && !uses.contains(use))
            uses << use;
    }
    return uses;
}

SheetFigures MeterReadingSheet::figures(const SheetRoom &room, const QString &kind, const QString &reading,
                                        const SheetPrices &prices)
{
    SheetFigures figures;
    figures.last = ChargeLine::lastReadingTexts(room.meter(kind).last).reading;
    const ComputedFigure consumption = ChargeLine::consumption(figures.last, reading.trimmed());
    const ComputedFigure amount = ChargeLine::meterAmount(consumption.text, prices.price(kind));
    figures.consumption = consumption.text;
    figures.amount = amount.text;
    // The consumption's message wins; only when consumption is kept does the amount's message take
    // its place.
    figures.notKept = consumption.isNotKept() ? consumption.message : amount.message;
    return figures;
}

std::variant<QList<PendingLine>, SheetProblem> MeterReadingSheet::readRows(const QList<SheetRoom> &rooms,
                                                                           const QList<SheetReadings> &readings,
                                                                           const SheetPrices &prices,
                                                                           const SheetPeriod &period)
{
    QList<PendingLine> lines;
    // Rooms and readings are matched by position; rows past the end of the shorter list are
    // ignored.
    for (int row = 0; row < rooms.size() && row < readings.size(); ++row) {
        const SheetRoom &room = rooms.at(row);
        // A row with both readings blank gives no line, while one filled and one blank is refused
        // below with the blank meter as focus.
        if (readings.at(row).isEmpty())
            continue;
        for (const QString &kind : {Water, Electricity}) {
            const QString reading = readings.at(row).reading(kind).trimmed();
            const auto problem = [&](const QString &message) {
                return SheetProblem{row, kind, roomMessage(room.fjbh, kindCaption(kind) + tr("：") + message)};
            };
            if (reading.isEmpty())
                return problem(tr("本月度数不能为空！"));
            QString notANumber;
            // The text must be a figure before readMeter sees it, so a non-number gets the sheet's
            // own message.
            if (!textformat::parseFigure(tr("本月度数"), reading, &notANumber))
                return problem(notANumber);
            const std::variant<PendingLine, Refusal> read =
                ChargeLine::readMeter(kind, meterTexts(room, kind, reading, prices, period));
            if (const auto *refusal = std::get_if<Refusal>(&read))
                return problem(refusal->message);
            // The room's own fields are filled in after readMeter, which sees only the meter
            // texts.
            PendingLine line = std::get<PendingLine>(read);
            line.fjbh = room.fjbh;
            line.fjmc = room.fjmc;
            line.fjlx = room.fjlx;
            line.fkiid = room.fkiid;
            line.fkxm = room.fkxm;
            lines << line;
        }
    }
    // Each filled row gives two lines, water first, then electricity.
    return lines;
}

std::optional<QString> MeterReadingSheet::consumptionQuestion(const QList<SheetRoom> &rooms,
                                                              const QList<PendingLine> &lines)
{
    QHash<QString, const SheetRoom *> byNumber;
    for (const SheetRoom &room : rooms)
        byNumber.insert(room.fjbh, &room);
    QStringList unusual;
    for (const PendingLine &line : lines) {
        const SheetRoom *room = byNumber.value(line.fjbh);
        // Lines of rooms not in the list are skipped; the line's own kind picks the meter whose
        // recent mean it is measured by.
        if (!room || !ChargeLine::consumptionQuestion(line, room->meter(line.sflx).recent))
            continue;
        const RoomCharges::Average &recent = *room->meter(line.sflx).recent;
        unusual << tr("房间%1 %2：本次用量%3，最近%4期平均%5")
                       .arg(line.fjbh, line.sflx, line.sl.toString(), QString::number(recent.periods),
                            recent.mean.toString());
    }
    if (unusual.isEmpty())
        return std::nullopt;
    // The count is kept before the list is cut, so the question states the full number even when
    // only 20 lines are named.
    const qsizetype count = unusual.size();
    if (count > MostQuestionLines) {
        unusual = unusual.mid(0, MostQuestionLines);
        unusual << tr("……（共%1项）").arg(count);
    }
    return tr("以下%1项的实际用量超过了本房间最近几期平均用量的三倍：\n%2\n您确定要保存吗？")
        .arg(count)
        .arg(unusual.join(QLatin1Char('\n')));
}

std::optional<int> MeterReadingSheet::save(QList<PendingLine> lines, const SheetSaver &by, QString *error) const
{
    // An empty sheet is refused before any call to the server.
    if (lines.isEmpty()) {
        fail(error, tr("抄表单上没有填写本月度数的房间，没有保存任何记录。"));
        return std::nullopt;
    }
    // Every value is read before the first write: the numbers first, then both copies in one go.
    QHash<QString, QString> numbers;
    // All lines of a room share one number: the first line of a room takes the next number and
    // later ones reuse it, so rooms A, A, B, B take two numbers.
    for (PendingLine &line : lines) {
        if (!numbers.contains(line.fjbh)) {
            const std::optional<QString> number = NextDocumentNumber(m_server, line.fjbh, by.today, by.userId, error);
            if (!number)
                return std::nullopt;
            numbers.insert(line.fjbh, *number);
        }
        line.zdlsh = numbers.value(line.fjbh);
        line.czy = by.code;
        line.jzrq = by.today;
    }
    // PendingLines runs this check after the copies are written and before either commit, so one
    // room no longer let stops every line of the sheet.
    const ServerWork stillLet = [this, &lines](QString *reason) { return lettingsHold(lines, reason); };
    const std::optional<QList<int>> keys = PendingLines(m_local, m_server).add(lines, stillLet, error);
    if (!keys)
        return std::nullopt;
    // The count of local keys, one per line written.
    return int(keys->size());
}

// Another workstation may have ended or cancelled a letting since the sheet was opened: no line of the sheet is
// written for a tenant who no longer lives there, and none of the others either, so that the sheet is saved whole.
bool MeterReadingSheet::lettingsHold(const QList<PendingLine> &lines, QString *error) const
{
    // Each room is checked once, although it has a water and an electricity line.
    QSet<QString> checked;
    for (const PendingLine &line : lines) {
        if (checked.contains(line.fjbh))
            continue;
        checked.insert(line.fjbh);
        // The first room whose letting does not hold stops the check with its reason.
        if (!RoomCharges::lettingHolds(m_server, line.fjbh, line.fkiid, error))
            return false;
    }
    return true;
}

QString MeterReadingSheet::roomMessage(const QString &fjbh, const QString &message)
{
    return tr("房间%1的%2").arg(fjbh, message);
}

} // namespace billing
