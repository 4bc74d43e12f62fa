/*
 * Builds receipts and spells amounts in Chinese capital numerals. amountInCapitals splits an
 * amount into whole yuan, spoken in groups of four digits, and the millionths below, spoken as one
 * digit per unit. Receipts reads the print settings first (the first row of zf_dyszb). It then
 * fills a Receipt in one of two ways: forSettlement uses the pending lines and the dialog's texts
 * before a settlement is written, and reprint reads back a stored summary and its detail lines.
 */
#include "billing/receipt.h"

#include "data/query.h"
#include "data/refusal.h"
#include "data/textformat.h"
#include "platform/clock.h"

namespace billing {
namespace {

// Indexed by digit value: Digits.at(d) is the character for d. DigitUnits is indexed by place
// within a group (0 ones to 3 thousands), and GroupUnits by group, lowest first.
const QString Digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString DigitUnits[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
const QString GroupUnits[] = {QString(), QStringLiteral("万"), QStringLiteral("亿"), QStringLiteral("万亿")};

// 0 to 9999, its zeros inside spoken once ("壹仟零伍拾"), trailing zeros silent.
QString groupInCapitals(int value)
{
    QString text;
    bool zero = false;
    // For 1050: place 3 gives "壹仟", place 2 sets zero, and place 1 gives "零伍拾". Zero is set only
    // once text exists, so 50 gives "伍拾" with no leading 零.
    for (int place = 3; place >= 0; --place) {
        int power = 1;
        for (int i = 0; i < place; ++i)
            power *= 10;
        const int digit = value / power % 10;
        if (digit == 0) {
            zero = zero || !text.isEmpty();
            continue;
        }
        if (zero)
            text += Digits.at(0);
        zero = false;
        text += Digits.at(digit) + DigitUnits[place];
    }
    return text;
}

QString yuanInCapitals(qint64 yuan)
{
    // Yuan 0 gives no groups and an empty text; the caller supplies "零元".
    QList<int> groups; // lowest first
    for (qint64 rest = yuan; rest > 0; rest /= 10000)
        groups << int(rest % 10000);
    QString text;
    bool zero = false;
    for (qsizetype g = groups.size() - 1; g >= 0; --g) {
        const int value = groups.at(g);
        if (value == 0) {
            zero = zero || !text.isEmpty();
            continue;
        }
        // A group below 1000 after a higher one needs a leading zero. For 10050 the groups are
        // [50, 1], giving "壹万" and then "零伍拾". A zero group between two non-zero groups yields a
        // single 零.
        if (zero || (!text.isEmpty() && value < 1000))
            text += Digits.at(0);
        zero = false;
        text += groupInCapitals(value) + GroupUnits[g];
    }
    return text;
}

// The millionths of a yuan in 角, 分, 厘, 毫, 丝 and 忽, a zero inside spoken once ("零伍分"), trailing zeros
// silent; after yuan a zero 角 is spoken as well.
QString fractionInCapitals(qint64 millionths, bool afterYuan)
{
    static const QString Units = QStringLiteral("角分厘毫丝忽");
    QString text;
    bool zero = false;
    // power steps down from a tenth of the scale, so each pass reads the next decimal digit. For
    // 50000 millionths, 角 reads 0 and 分 reads 5. After yuan this gives "零伍分"; alone it gives "伍分".
    qint64 power = Decimal::Scale;
    for (const QChar unit : Units) {
        power /= 10;
        const int digit = int(millionths / power % 10);
        if (digit == 0) {
            zero = zero || afterYuan || !text.isEmpty();
            continue;
        }
        if (zero)
            text += Digits.at(0);
        zero = false;
        text += Digits.at(digit);
        text += unit;
    }
    return text;
}

Decimal amountOf(const Query &query, const char *column)
{
    return Decimal::fromVariant(query.value(QLatin1String(column)));
}

QString capitalsOf(const QString &text)
{
    // Text that does not parse gives empty capitals rather than an error.
    const std::optional<Decimal> amount = Decimal::parse(text);
    return amount ? amountInCapitals(*amount) : QString();
}

} // namespace

QString amountInCapitals(const Decimal &amount)
{
    // The sign is set aside and "负" is prefixed at the end. For -12.5: yuan 12 gives "壹拾贰元", the
    // fraction gives "伍角", and the result is "负壹拾贰元伍角".
    const qint64 magnitude = amount.isNegative() ? -amount.millionths() : amount.millionths();
    const qint64 yuan = magnitude / Decimal::Scale;
    QString text = yuan > 0 ? yuanInCapitals(yuan) + QStringLiteral("元") : QString();
    const QString fraction = fractionInCapitals(magnitude % Decimal::Scale, yuan > 0);
    // With no fraction "整" closes the text, so zero becomes "零元整".
    if (fraction.isEmpty())
        text = (yuan > 0 ? text : QStringLiteral("零元")) + QStringLiteral("整");
    else
        text += fraction;
    return amount.isNegative() ? QStringLiteral("负") + text : text;
}

QString Receipt::printTime() const
{
    return textformat::date(printedAt.date()) + QLatin1Char(' ') + textformat::time(printedAt.time());
}

Receipts::Receipts(QSqlDatabase server) : m_db(std::move(server)) {}

bool Receipts::readSettings(Receipt &receipt, QString *error) const
{
    // Only the first row by iid is used. With no row the receipt keeps its defaults and reading
    // still succeeds.
    Query settings(m_db, QStringLiteral("select * from zf_dyszb order by iid"));
    if (!settings.exec(error))
        return false;
    if (!settings.next())
        return true;
    receipt.companyTitle = settings.text(QStringLiteral("gsmc"));
    receipt.phone = settings.text(QStringLiteral("gsdh"));
    receipt.address = settings.text(QStringLiteral("gsdz"));
    receipt.other = settings.text(QStringLiteral("gsqt"));
    // A null margin leaves the receipt's default left margin.
    if (!settings.isNull(QStringLiteral("zleft")))
        receipt.leftMargin = settings.number(QStringLiteral("zleft"));
    return true;
}

std::optional<Receipt> Receipts::forSettlement(const QString &fjbh, const QList<PendingLine> &lines,
                                               const DialogTexts &texts, const QString &operatorCode,
                                               QString *error) const
{
    Receipt receipt;
    if (!readSettings(receipt, error))
        return std::nullopt;
    // A room that has no row leaves fjmc and fkxm empty without failing.
    Query room(m_db, QStringLiteral("select * from zf_fjb where fjbh= :fjbh "));
    room.bind(QStringLiteral("fjbh"), fjbh);
    if (!room.exec(error))
        return std::nullopt;
    if (room.next()) {
        receipt.fjmc = room.text(QStringLiteral("fjmc"));
        receipt.fkxm = room.text(QStringLiteral("fkxm"));
    }
    receipt.fjbh = fjbh;
    receipt.due = texts.due;
    receipt.discount = texts.discount;
    receipt.received = texts.received;
    // The capitals come from the dialog's text as entered, so text that cannot be parsed prints no
    // capitals.
    receipt.receivedInCapitals = capitalsOf(texts.received);
    receipt.remark = texts.remark;
    // The summary row takes the number of the last line; preview and printout show that one.
    receipt.sgdh = lines.isEmpty() ? QString() : lines.constLast().sgdh;
    receipt.operatorCode = operatorCode;
    // The print time is always now, for settlements and reprints alike.
    receipt.printedAt = Clock::current().now();
    for (const PendingLine &line : lines)
        receipt.lines << ReceiptLine{line.fymc,   line.dj,     line.sl,     line.ssje,
                                     line.scsbsl, line.bcsbsl, line.scdbsl, line.bcdbsl};
    return receipt;
}

std::optional<Receipt> Receipts::reprint(const QString &fjbh, const QString &zdlsh, QString *error) const
{
    Receipt receipt;
    if (!readSettings(receipt, error))
        return std::nullopt;
    const QVariantMap keys{{QStringLiteral("zdlsh"), zdlsh}, {QStringLiteral("fjbh"), fjbh}};
    // A reprint needs the summary row of that number and room; if it is missing, that is an error,
    // unlike a missing room row in forSettlement.
    Query summary(m_db, QStringLiteral("select * from zf_fjsfhzb where zdlsh= :zdlsh and fjbh= :fjbh "));
    summary.bind(QStringLiteral("zdlsh"), zdlsh).bind(QStringLiteral("fjbh"), fjbh);
    if (!summary.exec(error))
        return std::nullopt;
    if (!summary.next()) {
        fail(error, tr("房间%1没有结帐单号为%2的收费单据！").arg(fjbh, zdlsh));
        return std::nullopt;
    }
    receipt.reprint = true;
    receipt.fjbh = fjbh;
    receipt.fjmc = summary.text(QStringLiteral("fjmc"));
    receipt.fkxm = summary.text(QStringLiteral("fkxm"));
    // Stored amounts are re-rendered through Decimal, so the receipt shows them in its format, not
    // the column's raw text.
    receipt.due = amountOf(summary, "ysfje").toString();
    receipt.discount = amountOf(summary, "zkje").toString();
    receipt.received = amountOf(summary, "ssje").toString();
    receipt.receivedInCapitals = amountInCapitals(amountOf(summary, "ssje"));
    receipt.sgdh = summary.text(QStringLiteral("sgdh"));
    // The operator is the one stored with the settlement, not the one reprinting.
    receipt.operatorCode = summary.text(QStringLiteral("czy"));
    receipt.printedAt = Clock::current().now();

    // The detail lines come from the settled table in order of entry, mirroring the order of the
    // pending lines used at settlement.
    Query lines(m_db, QStringLiteral("select * from zf_fjsfmxb where zdlsh= :zdlsh and fjbh= :fjbh order by iid "));
    lines.bind(QStringLiteral("zdlsh"), zdlsh).bind(QStringLiteral("fjbh"), fjbh);
    if (!lines.exec(error))
        return std::nullopt;
    while (lines.next())
        receipt.lines << ReceiptLine{lines.text(QStringLiteral("fymc")),
                                     amountOf(lines, "dj"),
                                     amountOf(lines, "sl"),
                                     amountOf(lines, "ssje"),
                                     amountOf(lines, "scsbsl"),
                                     amountOf(lines, "bcsbsl"),
                                     amountOf(lines, "scdbsl"),
                                     amountOf(lines, "bcdbsl")};
    return receipt;
}

} // namespace billing
