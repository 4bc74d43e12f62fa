/*
 * Turns the typed texts of the charges window's two panels into a pending charge line, or into the
 * first refusal, which names the field that takes the focus. readOrdinary and readMeter check in a
 * fixed order. Computed figures that cannot be kept come first, then required texts that are
 * empty, then parsing through TextReader, which keeps only its first failure. The remaining
 * functions serve the meter panel: the question before saving an unusual consumption, the
 * last-reading display, and the three computed figures built with computeFigure.
 */
#include "billing/chargeline.h"

#include "billing/computedfigure.h"
#include "data/textformat.h"

namespace billing {
namespace {

namespace fields = chargefields;

// Reads typed texts in the order of the checks and keeps the first refusal; once refused, later reads change
// nothing. An empty text (blanks only) reads as the given value. A number with more significant digits than every
// engine keeps is refused under the field's caption.
class TextReader
{
public:
    // Once a refusal is held, later reads return emptyValue without parsing, so a caller can read
    // every field in a row and test refusal() once.
    Decimal number(const QString &field, const QString &caption, const QString &text, Decimal emptyValue = Decimal())
    {
        // Text of blanks only is not an error here; in readOrdinary, for example, a blank quantity
        // reads as 1.
        if (m_refusal || text.trimmed().isEmpty())
            return emptyValue;
        QString message;
        if (const std::optional<Decimal> value = textformat::parseFigure(caption, text, &message))
            return *value;
        // The message comes from parseFigure, which is given the caption to name.
        m_refusal = Refusal{field, message};
        return emptyValue;
    }

    int integer(const QString &field, const QString &text)
    {
        if (m_refusal || text.trimmed().isEmpty())
            return 0;
        if (const std::optional<int> value = textformat::parseInteger(text))
            return *value;
        // An integer that does not parse is refused with the text quoted by notANumberMessage.
        m_refusal = Refusal{field, textformat::notANumberMessage(text)};
        return 0;
    }

    const std::optional<Refusal> &refusal() const { return m_refusal; }

private:
    std::optional<Refusal> m_refusal;
};

// The first field of the list whose text is empty, refused with its message.
std::optional<Refusal> firstEmpty(const QList<std::pair<Refusal, QString>> &required)
{
    // The list's order is the check order. If both price and amount are empty, the refusal is on
    // price. Only a truly empty text counts here, not blanks.
    for (const auto &[refusal, text] : required) {
        if (text.isEmpty())
            return refusal;
    }
    return std::nullopt;
}

// A computed figure with the fields of its operands and its result.
struct FigureFields
{
    ComputedFigure figure;
    QString first, second, result;
};

// The first figure of the list that cannot be kept, refused on the field of what cannot be kept.
std::optional<Refusal> firstNotKept(const QList<FigureFields> &figures)
{
    // Figures that were kept, or not computed, are skipped. The failing part picks which of the
    // three field names the refusal carries.
    for (const FigureFields &each : figures) {
        if (!each.figure.isNotKept())
            continue;
        switch (each.figure.notKept) {
        case ComputedFigure::Part::First:
            return Refusal{each.first, each.figure.message};
        case ComputedFigure::Part::Second:
            return Refusal{each.second, each.figure.message};
        case ComputedFigure::Part::Result:
            return Refusal{each.result, each.figure.message};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Refusal> ChargeLine::checkItemName(const QString &name)
{
    if (name.isEmpty())
        return Refusal{fields::Item, tr("项目名称不能为空！")};
    return std::nullopt;
}

std::variant<PendingLine, Refusal> ChargeLine::readOrdinary(const QString &name, const std::optional<ChargeItem> &item,
                                                            const OrdinaryTexts &texts)
{
    // An amount that cannot be kept is emptied as it is computed; that is said rather than that it is empty.
    if (const std::optional<Refusal> refused =
            firstNotKept({{amount(texts.price, texts.quantity), fields::Price, fields::Quantity, fields::Amount}}))
        return *refused;
    // Only price and amount are required; quantity, year and month may be left empty.
    if (const std::optional<Refusal> empty = firstEmpty({{{fields::Price, tr("单价不能为空！")}, texts.price},
                                                         {{fields::Amount, tr("金额 不能为空！")}, texts.amount}}))
        return *empty;
    TextReader read;
    PendingLine line;
    line.dj = read.number(fields::Price, tr("单价"), texts.price);
    // With no quantity typed, a price of 12 gives a line with quantity 1.
    line.sl = read.number(fields::Quantity, tr("数量"), texts.quantity, Decimal(1));
    line.ysfje = read.number(fields::Amount, tr("金额"), texts.amount);
    line.nf = read.integer(fields::Year, texts.year);
    line.yf = read.integer(fields::Month, texts.month);
    if (read.refusal())
        return *read.refusal();
    // The amount received starts equal to the amount due.
    line.ssje = line.ysfje;
    line.sgdh = texts.sgdh;
    // A typed name that is not in the item list leaves sflx empty.
    line.sflx = item ? item->sflx : QString();
    line.fymc = name;
    return line;
}

std::variant<PendingLine, Refusal> ChargeLine::readMeter(const QString &name, const MeterTexts &texts)
{
    // Consumption is tested before the meter amount. Its operands are passed in the same order as
    // in consumption(), this reading first, so a failure of the first part is refused on 本月度数.
    if (const std::optional<Refusal> refused =
            firstNotKept({{consumption(texts.lastReading, texts.thisReading), fields::ThisReading, fields::LastReading,
                           fields::Consumption},
                          {meterAmount(texts.consumption, texts.price), fields::Consumption, fields::MeterPrice,
                           fields::MeterAmount}}))
        return *refused;
    if (const std::optional<Refusal> empty =
            firstEmpty({{{fields::LastReading, tr("上月度数不能为空！")}, texts.lastReading},
                        {{fields::MeterYear, tr("年份不能为空！")}, texts.year},
                        {{fields::MeterMonth, tr("月份不能为空！")}, texts.month},
                        {{fields::ThisReading, tr("本月度数不能为空！")}, texts.thisReading},
                        {{fields::Consumption, tr("实际用量不能为空！")}, texts.consumption},
                        {{fields::MeterPrice, tr("单价不能为空！")}, texts.price},
                        {{fields::MeterAmount, tr("金额不能为空！")}, texts.amount}}))
        return *empty;
    TextReader read;
    // Reads follow the panel's order, so an unparsable last reading refuses before the year is
    // looked at.
    const Decimal last = read.number(fields::LastReading, tr("上月度数"), texts.lastReading);
    const int year = read.integer(fields::MeterYear, texts.year);
    const int month = read.integer(fields::MeterMonth, texts.month);
    const Decimal current = read.number(fields::ThisReading, tr("本月度数"), texts.thisReading);
    PendingLine line;
    line.sl = read.number(fields::Consumption, tr("实际用量"), texts.consumption);
    line.dj = read.number(fields::MeterPrice, tr("单价"), texts.price);
    line.ysfje = read.number(fields::MeterAmount, tr("金额"), texts.amount);
    if (read.refusal())
        return *read.refusal();
    // This is compared only after everything parsed. For example, last 120 and this 115 is refused
    // on 本月度数.
    if (current < last)
        return Refusal{fields::ThisReading, readingBelowLastMessage()};
    const QString kind = meterKind(name);
    // The kind picks the pair of fields that receives the readings: scdbsl and bcdbsl for
    // electricity, scsbsl and bcsbsl for water.
    const bool electricity = kind == Electricity;
    (electricity ? line.scdbsl : line.scsbsl) = last;
    (electricity ? line.bcdbsl : line.bcsbsl) = current;
    line.ssje = line.ysfje;
    line.nf = year;
    line.yf = month;
    line.sgdh = texts.sgdh;
    // Water and electricity lines always carry their kind, so that the next month finds their reading.
    line.sflx = kind;
    line.fymc = name;
    return line;
}

std::optional<QString> ChargeLine::consumptionQuestion(const PendingLine &line,
                                                       const std::optional<RoomCharges::Average> &recent)
{
    if (!recent)
        return std::nullopt;
    // Compares sl × periods with sum × 3, that is, sl against three times the mean, without
    // dividing. With 3 periods summing 60: sl 61 gives 183 > 180 and asks; sl 60 gives 180 and
    // does not. If either product has no value, nothing is asked.
    const std::optional<Decimal> scaled = std::optional(line.sl) * std::optional(Decimal(recent->periods));
    const std::optional<Decimal> limit = std::optional(recent->sum) * std::optional(Decimal(3));
    if (!scaled || !limit || *scaled <= *limit)
        return std::nullopt;
    return tr("本次实际用量%1超过了本房间最近%2期平均用量%3的三倍，您确定要保存吗？")
        .arg(line.sl.toString(), QString::number(recent->periods), recent->mean.toString());
}

QString ChargeLine::readingBelowLastMessage()
{
    return tr("本月度数不能小于上月度数，请核对表数！");
}

QString ChargeLine::meterKind(const QString &name)
{
    // Only an exact match of Water gives Water. Every other name, empty included, gives
    // Electricity.
    return name == Water ? Water : Electricity;
}

std::optional<Refusal> ChargeLine::checkReadingPeriod(const MeterTexts &texts)
{
    // The month must only be nonempty; of the two, only the year is parsed.
    if (const std::optional<Refusal> empty = firstEmpty({{{fields::MeterYear, tr("年份不能为空！")}, texts.year},
                                                         {{fields::MeterMonth, tr("月份不能为空！")}, texts.month}}))
        return empty;
    TextReader read;
    read.integer(fields::MeterYear, texts.year);
    return read.refusal();
}

std::optional<int> ChargeLine::readingYear(const MeterTexts &texts)
{
    // Unlike checkReadingPeriod, an empty or unparsable year gives nothing and no refusal.
    return textformat::parseInteger(texts.year);
}

LastReadingTexts ChargeLine::lastReadingTexts(const LastReading &last)
{
    LastReadingTexts texts;
    // price stays unset, leaving the typed price, only when there is a reading but no price. With
    // no reading the price becomes empty text; a known price is shown.
    texts.reading = last.reading ? last.reading->toString() : QString();
    // Without a reading the price is emptied as well.
    if (last.price || !last.reading)
        texts.price = last.price ? last.price->toString() : QString();
    return texts;
}

ComputedFigure ChargeLine::amount(const QString &price, const QString &quantity)
{
    // Operand order decides which field a failure is blamed on: price first, quantity second.
    return computeFigure(price, quantity, Operation::Product, {tr("单价"), tr("数量"), tr("金额")});
}

ComputedFigure ChargeLine::consumption(const QString &lastReading, const QString &thisReading)
{
    // This reading minus last reading; for example, 150 − 120 gives 30.
    return computeFigure(thisReading, lastReading, Operation::Difference,
                         {tr("本月度数"), tr("上月度数"), tr("实际用量")});
}

ComputedFigure ChargeLine::meterAmount(const QString &consumption, const QString &price)
{
    return computeFigure(consumption, price, Operation::Product, {tr("实际用量"), tr("单价"), tr("金额")});
}

} // namespace billing
