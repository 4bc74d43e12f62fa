/*
 * Tests the static rules of billing::ChargeLine on plain texts, with no window. Each panel's texts
 * start from a fixed sound set, and named fields are overwritten by "field=value" assignments. The
 * texts are then read into a PendingLine or a Refusal and compared as one string. Data-driven
 * slots cover each panel's check order and messages, the digit and range limits, the
 * unusual-consumption question, the period check for the last reading and the figures computed
 * while typing. outcome and refused flatten results to text, so expected values are written as
 * strings.
 */
#include "billing/chargeline.h"
#include "common/testregistry.h"
#include "data/textformat.h"

#include <QtTest>

using billing::ChargeLine;
using billing::MeterTexts;
using billing::OrdinaryTexts;
using billing::PendingLine;

namespace {

namespace fields = billing::chargefields;

// Sound texts of each panel with the typed assignments ("dj=1.2.3", named as the window names its fields) made.
template <typename Texts>
Texts typed(Texts texts, const QList<std::pair<QString, QString Texts::*>> &members, const QStringList &assignments)
{
    for (const QString &assignment : assignments) {
        // The name is the text before the first '='. The value is everything after it, so "dj="
        // sets an empty text and "x=a=b" would set "a=b".
        const QString name = assignment.section(u'=', 0, 0);
        for (const auto &[field, member] : members) {
            // A name that matches no listed field changes nothing, and that field keeps its sound
            // default.
            if (field == name)
                texts.*member = assignment.section(u'=', 1);
        }
    }
    return texts;
}

OrdinaryTexts ordinaryTexts(const QStringList &assignments)
{
    // The defaults are sgdh NO.8, price 15, quantity 3, amount 45, year 2024 and month 05. Since
    // 15×3 is 45, the untouched texts give a consistent line.
    return typed(OrdinaryTexts{"NO.8", "15", "3", "45", "2024", "05"},
                 {{fields::Sgdh, &OrdinaryTexts::sgdh},
                  {fields::Price, &OrdinaryTexts::price},
                  {fields::Quantity, &OrdinaryTexts::quantity},
                  {fields::Amount, &OrdinaryTexts::amount},
                  {fields::Year, &OrdinaryTexts::year},
                  {fields::Month, &OrdinaryTexts::month}},
                 assignments);
}

MeterTexts meterTexts(const QStringList &assignments)
{
    // The defaults are 2024-05, NO.9, last reading 1200, this reading 1350, consumption 150, price
    // 0.6 and amount 90. 1350−1200 is 150 and 150×0.6 is 90, so the untouched texts pass.
    return typed(MeterTexts{"2024", "05", "NO.9", "1200", "1350", "150", "0.6", "90"},
                 {{fields::MeterYear, &MeterTexts::year},
                  {fields::MeterMonth, &MeterTexts::month},
                  {fields::MeterSgdh, &MeterTexts::sgdh},
                  {fields::LastReading, &MeterTexts::lastReading},
                  {fields::ThisReading, &MeterTexts::thisReading},
                  {fields::Consumption, &MeterTexts::consumption},
                  {fields::MeterPrice, &MeterTexts::price},
                  {fields::MeterAmount, &MeterTexts::amount}},
                 assignments);
}

// "field: message" of a refusal; "sflx|fymc|sgdh|scdbsl|bcdbsl|scsbsl|bcsbsl|sl|dj|ysfje|zkje|ssje|nf|yf" of a line.
QString outcome(const std::variant<PendingLine, Refusal> &read)
{
    if (const auto *refusal = std::get_if<Refusal>(&read))
        return refusal->field + QStringLiteral(": ") + refusal->message;
    const PendingLine &line = std::get<PendingLine>(read);
    QStringList values{line.sflx, line.fymc, line.sgdh};
    // The four reading columns come before sl, so a meter line shows its readings in its kind's
    // pair while an ordinary line shows four zeros.
    for (const Decimal &value :
         {line.scdbsl, line.bcdbsl, line.scsbsl, line.bcsbsl, line.sl, line.dj, line.ysfje, line.zkje, line.ssje})
        values << value.toString();
    // An unset year or month shows as -1. The row with empty nf and yf expects 0, so readOrdinary
    // sets them to 0 rather than leaving them unset.
    values << QString::number(line.nf.value_or(-1)) << QString::number(line.yf.value_or(-1));
    return values.join(u'|');
}

QString refused(const QString &field, const QString &message)
{
    return field + QStringLiteral(": ") + message;
}

QString refused(const std::optional<Refusal> &refusal)
{
    // An empty optional renders as "none", the text that passing checks compare against.
    return refusal ? refused(refusal->field, refusal->message) : QStringLiteral("none");
}

} // namespace

// The rules of a new charge line without the window: the checks of each panel in their order with their messages
// and fields, the line they give, the meter checks, the last reading and the figures computed while typing.
class TestChargeLine : public QObject
{
    Q_OBJECT

private slots:
    void anItemNameIsRequired()
    {
        // An empty name is refused on the Item field, and a non-empty one passes.
        QCOMPARE(refused(ChargeLine::checkItemName(QString())), refused(fields::Item, "项目名称不能为空！"));
        QCOMPARE(refused(ChargeLine::checkItemName(QStringLiteral("卫生费"))), QStringLiteral("none"));
    }

    // The empty price and amount come first, then each text in the order of the panel; the amount is taken as
    // typed, not recomputed.
    void ordinaryLine_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("expected");
        // With je typed as 40, the line keeps 40 although 15×3 is 45. The listed item gives sflx
        // 卫生项.
        QTest::newRow("as typed") << QStringList{"je=40"} << true << "卫生项|卫生费|NO.8|0|0|0|0|3|15|40|0|40|2024|5";
        // Without a ChargeItem, the sflx position of the line is empty.
        QTest::newRow("a name not in the list has no kind")
            << QStringList() << false << "|卫生费|NO.8|0|0|0|0|3|15|45|0|45|2024|5";
        // An empty quantity becomes 1, and an empty year or month becomes 0.
        QTest::newRow("empty quantity, year and month")
            << QStringList{"sl=", "nf=", "yf="} << true << "卫生项|卫生费|NO.8|0|0|0|0|1|15|45|0|45|0|0";
        QTest::newRow("no price") << QStringList{"dj="} << true << refused(fields::Price, "单价不能为空！");
        QTest::newRow("no price before no amount")
            << QStringList{"dj=", "je="} << true << refused(fields::Price, "单价不能为空！");
        QTest::newRow("no amount") << QStringList{"je="} << true << refused(fields::Amount, "金额 不能为空！");
        QTest::newRow("an empty amount before a price that is no number")
            << QStringList{"dj=1.2.3", "je="} << true << refused(fields::Amount, "金额 不能为空！");
        // sl=x is malformed as well, so this row shows that the price is parsed before the
        // quantity.
        QTest::newRow("two points in the price") << QStringList{"dj=1.2.3", "sl=x"} << true
                                                 << refused(fields::Price, textformat::notANumberMessage("1.2.3"));
        // je=x is also malformed, so the quantity is reported before the amount.
        QTest::newRow("a lone minus as quantity")
            << QStringList{"sl=-", "je=x"} << true << refused(fields::Quantity, textformat::notANumberMessage("-"));
        QTest::newRow("an amount out of range")
            << QStringList{"je=10000000000000"} << true
            << refused(fields::Amount, textformat::numberOutOfRangeMessage("10000000000000"));
        // 1234567890123.456789 has nineteen digits, more than the figure can hold.
        QTest::newRow("a price with more digits than are kept")
            << QStringList{"dj=1234567890123.456789", "sl=x"} << true
            << refused(fields::Price, textformat::figureNotKeptMessage("单价", "1234567890123.456789"));
        QTest::newRow("a quantity with more digits than are kept")
            << QStringList{"sl=0.1234567890123456"} << true
            << refused(fields::Quantity, textformat::figureNotKeptMessage("数量", "0.1234567890123456"));
        QTest::newRow("an amount with more digits than are kept")
            << QStringList{"je=1234567890.123456"} << true
            << refused(fields::Amount, textformat::figureNotKeptMessage("金额", "1234567890.123456"));
        // 1234567890.12345 has fifteen digits and passes. The rows on either side with sixteen
        // digits are refused.
        QTest::newRow("fifteen digits are kept")
            << QStringList{"je=1234567890.12345"} << true
            << "卫生项|卫生费|NO.8|0|0|0|0|3|15|1234567890.12345|0|1234567890.12345|2024|5";
        QTest::newRow("a year that is no integer") << QStringList{"nf=2024.5", "yf=x"} << true
                                                   << refused(fields::Year, textformat::notANumberMessage("2024.5"));
        QTest::newRow("a month that is no integer")
            << QStringList{"yf=五"} << true << refused(fields::Month, textformat::notANumberMessage("五"));
        // The window empties an amount that cannot be kept; whatever the field holds then, the save says why.
        QTest::newRow("a product beyond the range, an older amount shown")
            << QStringList{"dj=99999999", "sl=99999", "je=999899990001"} << true
            << refused(fields::Amount, "金额" + textformat::numberOutOfRangeMessage("99999999×99999"));
        // 1234567.654321×1234.5 shows as 1524073769.259275, sixteen digits. Unlike the empty
        // amount with a malformed price above, here the unkept product is reported instead of the
        // empty amount.
        QTest::newRow("a product of 16 digits before an empty amount")
            << QStringList{"dj=1234567.654321", "sl=1234.5", "je="} << true
            << refused(fields::Amount, textformat::figureNotKeptMessage("金额", "1524073769.259275"));
        QTest::newRow("an amount typed with 16 digits")
            << QStringList{"je=1234567890.123456"} << true
            << refused(fields::Amount, textformat::figureNotKeptMessage("金额", "1234567890.123456"));
    }
    void ordinaryLine()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, listed);
        QFETCH(QString, expected);
        // listed chooses between the known item 卫生费 of kind 卫生项 at 15 and no item at all. The name
        // passed is 卫生费 in both cases.
        const std::optional<billing::ChargeItem> item =
            listed ? std::optional(billing::ChargeItem{"卫生费", "卫生项", Decimal(15)}) : std::nullopt;
        QCOMPARE(outcome(ChargeLine::readOrdinary(QStringLiteral("卫生费"), item, ordinaryTexts(typed))), expected);
    }

    // Every field is required, in the order the window checks them; then each text in that order; a reading below
    // the last is refused only once every text is a number. The readings go to the kind's columns.
    void meterLine_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("expected");
        const QString electricity = billing::Electricity;
        QTest::newRow("electricity") << electricity << QStringList()
                                     << "电费|电费|NO.9|1200|1350|0|0|150|0.6|90|0|90|2024|5";
        // Water readings land in scsbsl and bcsbsl, leaving the electricity pair at 0. 26−20 is 6,
        // and the amount 15 is kept as typed although 6×0.6 would be 3.6.
        QTest::newRow("water") << QString(billing::Water) << QStringList{"scds=20", "bcds=26", "sjyl=6", "meterJe=15"}
                               << "水费|水费|NO.9|0|0|20|26|6|0.6|15|0|15|2024|5";
        // A reading equal to the last is accepted with zero consumption. Only a lower one is
        // refused.
        QTest::newRow("the same reading again") << electricity << QStringList{"bcds=1200", "sjyl=0", "meterJe=0"}
                                                << "电费|电费|NO.9|1200|1200|0|0|0|0.6|0|0|0|2024|5";
        const QList<std::pair<QString, QString>> required = {
            {fields::LastReading, "上月度数不能为空！"}, {fields::MeterYear, "年份不能为空！"},
            {fields::MeterMonth, "月份不能为空！"},      {fields::ThisReading, "本月度数不能为空！"},
            {fields::Consumption, "实际用量不能为空！"}, {fields::MeterPrice, "单价不能为空！"},
            {fields::MeterAmount, "金额不能为空！"}};
        // The empty assignments of every required field, in check order. allEmpty.mid(i) keeps
        // field i and every field after it.
        QStringList allEmpty;
        for (const auto &[field, message] : required)
            allEmpty << field + u'=';
        for (qsizetype i = 0; i < required.size(); ++i) {
            const auto &[field, message] = required.at(i);
            // Each field gets a row where it is empty on its own.
            QTest::addRow("no %s", qPrintable(field))
                << electricity << QStringList{field + u'='} << refused(field, message);
            // With every later field empty as well, this one still comes first.
            QTest::addRow("no %s before the rest", qPrintable(field))
                << electricity << allEmpty.mid(i) << refused(field, message);
        }
        // One malformed text per field, for example "0,6" with a comma or "9o" with a letter.
        const QList<std::pair<QString, QString>> numbers = {
            {fields::LastReading, "1.2.3"}, {fields::MeterYear, "2024x"}, {fields::MeterMonth, "5.5"},
            {fields::ThisReading, "-"},     {fields::Consumption, "."},   {fields::MeterPrice, "0,6"},
            {fields::MeterAmount, "9o"}};
        QStringList allBad;
        for (const auto &[field, text] : numbers)
            allBad << field + u'=' + text;
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            const auto &[field, text] = numbers.at(i);
            // allBad.mid(i) makes field i and every later field bad, so the row shows field i is
            // reported before each later one.
            QTest::addRow("%s is no number, before the rest", qPrintable(field))
                << electricity << allBad.mid(i) << refused(field, textformat::notANumberMessage(text));
        }
        // Each text has at least sixteen significant digits; 1200.1234567890123 has seventeen.
        const QList<std::tuple<QString, QString, QString>> tooLong = {
            {fields::LastReading, "上月度数", "1200.1234567890123"},
            {fields::ThisReading, "本月度数", "99999999.99999999"},
            {fields::Consumption, "实际用量", "150.0000000000001"},
            {fields::MeterPrice, "单价", "0.6000000000000001"},
            {fields::MeterAmount, "金额", "90.00000000000001"}};
        for (const auto &[field, caption, text] : tooLong) {
            QTest::addRow("%s with more digits than are kept", qPrintable(field))
                << electricity << QStringList{field + u'=' + text}
                << refused(field, textformat::figureNotKeptMessage(caption, text));
        }
        // 1199.99 is just below the default last reading of 1200, and every other text is sound,
        // so this check is reached.
        QTest::newRow("a reading below the last")
            << electricity << QStringList{"bcds=1199.99"}
            << refused(fields::ThisReading, ChargeLine::readingBelowLastMessage());
        // The readings differ by 9000000000000−(−300000000000) = 9300000000000, refused on the
        // consumption field while that field still holds the default 150.
        QTest::newRow("a consumption beyond the range, an older one shown")
            << electricity << QStringList{"scds=-300000000000", "bcds=9000000000000"}
            << refused(fields::Consumption,
                       "实际用量" + textformat::numberOutOfRangeMessage("9000000000000−-300000000000"));
        // This is the same sixteen-digit product as in the ordinary panel. It is refused on the
        // amount while the amount field still holds the default 90.
        QTest::newRow("a meter amount of 16 digits, an older one shown")
            << electricity << QStringList{"sjyl=1234567.654321", "meterDj=1234.5"}
            << refused(fields::MeterAmount, textformat::figureNotKeptMessage("金额", "1524073769.259275"));
        // sjyl is set to 0, so the sixteen digits of the reading itself are what is refused, on
        // its own field.
        QTest::newRow("a reading typed with 16 digits")
            << electricity << QStringList{"scds=0", "bcds=1234567890.123456", "sjyl=0"}
            << refused(fields::ThisReading, textformat::figureNotKeptMessage("本月度数", "1234567890.123456"));
        // For example, bcds 99 is below 1200, but the "x" amount is what gets reported.
        QTest::newRow("a bad amount before a reading below the last")
            << electricity << QStringList{"bcds=99", "meterJe=x"}
            << refused(fields::MeterAmount, textformat::notANumberMessage("x"));
    }
    void meterLine()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, typed);
        QFETCH(QString, expected);
        QCOMPARE(outcome(ChargeLine::readMeter(item, meterTexts(typed))), expected);
    }

    // A consumption above three times the mean of the recent periods asks first; at the limit it does not.
    void unusualConsumptionAsks_data()
    {
        QTest::addColumn<QString>("consumption");
        QTest::addColumn<int>("periods");
        QTest::addColumn<QString>("question");
        // With a mean of 100 the limit is 300, so 300 asks nothing and 300.01 asks.
        QTest::newRow("at the limit") << "300" << 6 << "";
        QTest::newRow("just above") << "300.01" << 6
                                    << "本次实际用量300.01超过了本房间最近6期平均用量100的三倍，您确定要保存吗？";
        // Without an average, nothing is asked, however large the consumption.
        QTest::newRow("no recent periods") << "100000" << 0 << "";
        QTest::newRow("a negative consumption") << "-1000" << 6 << "";
    }
    void unusualConsumptionAsks()
    {
        QFETCH(QString, consumption);
        QFETCH(int, periods);
        QFETCH(QString, question);
        PendingLine line;
        // Every row holds a text that parses, so the optional is dereferenced without a check.
        line.sl = *Decimal::parse(consumption);
        std::optional<billing::RoomCharges::Average> recent;
        // The average is 100 over the given number of periods, with 100 per period in the total:
        // 600 over 6, for example.
        if (periods > 0)
            recent = billing::RoomCharges::Average{Decimal(100), periods, Decimal(100 * periods)};
        QCOMPARE(ChargeLine::consumptionQuestion(line, recent).value_or(QString()), question);
    }

    // "上月度数" needs the year and the month, and a year that is an integer; the reading found fills the panel.
    void lastReading()
    {
        QCOMPARE(refused(ChargeLine::checkReadingPeriod(meterTexts({}))), QStringLiteral("none"));
        // The default texts pass. With both year and month empty, the year is reported first.
        QCOMPARE(refused(ChargeLine::checkReadingPeriod(meterTexts({"meterNf=", "meterYf="}))),
                 refused(fields::MeterYear, "年份不能为空！"));
        QCOMPARE(refused(ChargeLine::checkReadingPeriod(meterTexts({"meterYf="}))),
                 refused(fields::MeterMonth, "月份不能为空！"));
        QCOMPARE(refused(ChargeLine::checkReadingPeriod(meterTexts({"meterNf=20x4"}))),
                 refused(fields::MeterYear, textformat::notANumberMessage("20x4")));
        // Spaces around the year are trimmed, so " 2023 " gives 2023, while 20x4 gives nothing.
        QCOMPARE(ChargeLine::readingYear(meterTexts({"meterNf= 2023 "})).value_or(-1), 2023);
        QVERIFY(!ChargeLine::readingYear(meterTexts({"meterNf=20x4"})));

        // A settled line gives its reading and price; the room's reading at rent-out leaves the price as typed;
        // settled lines but none up to the year empty both.
        const auto shown = [](std::optional<Decimal> reading, std::optional<Decimal> price) {
            const billing::LastReadingTexts texts = ChargeLine::lastReadingTexts({reading, price});
            return texts.reading + u'|' + texts.price.value_or(QStringLiteral("as typed"));
        };
        QCOMPARE(shown(Decimal(250), Decimal::parse("0.6")), QStringLiteral("250|0.6"));
        QCOMPARE(shown(Decimal(100), std::nullopt), QStringLiteral("100|as typed"));
        // When nothing is found the price is an empty text rather than "as typed", so both fields
        // are emptied.
        QCOMPARE(shown(std::nullopt, std::nullopt), QStringLiteral("|"));
    }

    // Exactly, in the shortest form, once both texts are filled; a text that is no number gives nothing, so that
    // the field stays as it is; a figure that cannot be kept, or one of an operand that cannot, says why, so that
    // the field is emptied; a reading below the last gives a negative consumption.
    void computesFigures_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected");
        // 0.1×3 gives 0.3, not the 0.30000000000000004 that doubles would give.
        QTest::newRow("0.1 × 3") << "amount"
                                 << "0.1"
                                 << "3"
                                 << "0.3";
        // 2×85.5 gives 171, with no trailing ".0".
        QTest::newRow("the property fee by area") << "amount"
                                                  << "2"
                                                  << "85.5"
                                                  << "171";
        QTest::newRow("an empty quantity") << "amount"
                                           << "2"
                                           << ""
                                           << "none";
        // A malformed operand gives None rather than a message, so the field is left as it is.
        QTest::newRow("a price that is no number") << "amount"
                                                   << "1.2.3"
                                                   << "3"
                                                   << "none";
        QTest::newRow("a product beyond the range") << "amount"
                                                    << "99999999"
                                                    << "99999"
                                                    << "金额" + textformat::numberOutOfRangeMessage("99999999×99999");
        QTest::newRow("a product of 16 digits")
            << "amount"
            << "1234567.654321"
            << "1234.5" << textformat::figureNotKeptMessage("金额", "1524073769.259275");
        // 123456789.123456 has fifteen digits and passes through ×1 unchanged.
        QTest::newRow("15 digits are kept") << "amount"
                                            << "123456789.123456"
                                            << "1"
                                            << "123456789.123456";
        // The price is judged before the product, so a quantity of 0 does not save a price that is
        // out of range.
        QTest::newRow("a price beyond the range") << "amount"
                                                  << "10000000000000"
                                                  << "0"
                                                  << "单价" + textformat::numberOutOfRangeMessage("10000000000000");
        // An operand that cannot be kept is refused under its own caption, 数量, not under 金额.
        QTest::newRow("a quantity of 16 digits")
            << "amount"
            << "1"
            << "1234567890.123456" << textformat::figureNotKeptMessage("数量", "1234567890.123456");
        QTest::newRow("consumption") << "consumption"
                                     << "1200"
                                     << "1350"
                                     << "150";
        // 1200−1350 gives −150. Here the sign is kept, and refusing a reading below the last is
        // left to the save.
        QTest::newRow("a reading below the last") << "consumption"
                                                  << "1350"
                                                  << "1200"
                                                  << "-150";
        // An empty reading gives None, like the empty quantity above.
        QTest::newRow("no reading yet") << "consumption"
                                        << "1200"
                                        << ""
                                        << "none";
        QTest::newRow("a consumption beyond the range")
            << "consumption"
            << "-300000000000"
            << "9000000000000"
            << "实际用量" + textformat::numberOutOfRangeMessage("9000000000000−-300000000000");
        // 150×0.6 is 90, the default meter amount.
        QTest::newRow("the meter amount") << "meterAmount"
                                          << "150"
                                          << "0.6"
                                          << "90";
        QTest::newRow("a meter amount of 16 digits")
            << "meterAmount"
            << "1234567.654321"
            << "1234.5" << textformat::figureNotKeptMessage("金额", "1524073769.259275");
    }
    void computesFigures()
    {
        QFETCH(QString, figure);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        // Any figure name other than amount or consumption selects meterAmount.
        const ComputedFigure result = figure == "amount"        ? ChargeLine::amount(first, second)
                                      : figure == "consumption" ? ChargeLine::consumption(first, second)
                                                                : ChargeLine::meterAmount(first, second);
        // Each kind compares a different member: None compares the marker "none", Figure compares
        // text, and NotKept compares message, which also carries the out-of-range messages in this
        // data.
        switch (result.kind) {
        case ComputedFigure::Kind::None:
            QCOMPARE(QStringLiteral("none"), expected);
            break;
        case ComputedFigure::Kind::Figure:
            QCOMPARE(result.text, expected);
            break;
        case ComputedFigure::Kind::NotKept:
            QCOMPARE(result.message, expected);
            break;
        }
    }
};

LANTING_TEST(TestChargeLine)
#include "tst_chargeline.moc"
