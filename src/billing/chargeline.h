#pragma once

#include "billing/computedfigure.h"
#include "billing/pendinglines.h"
#include "billing/roomcharges.h"
#include "data/refusal.h"

#include <QCoreApplication>
#include <QString>
#include <optional>
#include <variant>

namespace billing {

// The names the charges window registers its entry fields under; a refusal names its field by them.
namespace chargefields {
inline const QString Item = QStringLiteral("xmmc");
// The ordinary panel.
inline const QString Sgdh = QStringLiteral("sgdh");
inline const QString Price = QStringLiteral("dj");
inline const QString Quantity = QStringLiteral("sl");
inline const QString Amount = QStringLiteral("je");
inline const QString Year = QStringLiteral("nf");
inline const QString Month = QStringLiteral("yf");
// The meter panel.
inline const QString MeterSgdh = QStringLiteral("meterSgdh");
inline const QString LastReading = QStringLiteral("scds");
inline const QString ThisReading = QStringLiteral("bcds");
inline const QString Consumption = QStringLiteral("sjyl");
inline const QString MeterPrice = QStringLiteral("meterDj");
inline const QString MeterAmount = QStringLiteral("meterJe");
inline const QString MeterYear = QStringLiteral("meterNf");
inline const QString MeterMonth = QStringLiteral("meterYf");
} // namespace chargefields

// What the ordinary panel of the charges window holds, as typed.
struct OrdinaryTexts
{
    QString sgdh;
    QString price;    // dj
    QString quantity; // sl
    QString amount;   // je
    QString year;     // nf
    QString month;    // yf
};

// What the meter panel holds, as typed.
struct MeterTexts
{
    QString year;
    QString month;
    QString sgdh;
    QString lastReading; // 上月度数
    QString thisReading; // 本月度数
    QString consumption; // 实际用量
    QString price;
    QString amount;
};

// What the meter panel shows of the last reading: "上月度数", and "单价" where the reading says what it was.
struct LastReadingTexts
{
    QString reading;
    // Nothing leaves the price as typed.
    std::optional<QString> price;
};

// The rules of a new charge line of the charges window: the checks of the typed texts in their order, each with its
// message and the field that takes the focus, and the figures the panels compute. The line comes back with what the
// texts and the item say; the room, tenant, operator, date and document number are the caller's to fill.
class ChargeLine
{
    Q_DECLARE_TR_FUNCTIONS(ChargeLine)
public:
    // "项目名称" must name an item before anything is read.
    static std::optional<Refusal> checkItemName(const QString &name);

    // An item of the list, or a name typed that is not in it (item nothing: no sflx). Empty year and month read as
    // 0, an empty quantity as 1.
    static std::variant<PendingLine, Refusal> readOrdinary(const QString &name, const std::optional<ChargeItem> &item,
                                                           const OrdinaryTexts &texts);
    // Water or electricity from the readings; every field is required, and this reading may not lie below the last.
    static std::variant<PendingLine, Refusal> readMeter(const QString &name, const MeterTexts &texts);

    // The question to ask before saving a meter line whose consumption lies above three times the room's recent
    // mean; nothing when there were no recent periods or the consumption is usual.
    static std::optional<QString> consumptionQuestion(const PendingLine &line,
                                                      const std::optional<RoomCharges::Average> &recent);
    static QString readingBelowLastMessage();

    // "电费" or "水费" for a meter item's name.
    static QString meterKind(const QString &name);

    // The checks of the "上月度数" button before the last reading is looked up again.
    static std::optional<Refusal> checkReadingPeriod(const MeterTexts &texts);
    // The year whose last reading the meter panel shows; nothing, without a word, when the year is no integer.
    static std::optional<int> readingYear(const MeterTexts &texts);
    static LastReadingTexts lastReadingTexts(const LastReading &last);

    // "金额" of "单价" × "数量", "实际用量" of "本月度数" − "上月度数", and the meter panel's "金额" of "实际用量" ×
    // "单价". Nothing while a text is empty or no number; a figure that cannot be kept says why. A save is refused
    // while one of its panel's figures cannot be kept, whatever "金额" holds.
    static ComputedFigure amount(const QString &price, const QString &quantity);
    static ComputedFigure consumption(const QString &lastReading, const QString &thisReading);
    static ComputedFigure meterAmount(const QString &consumption, const QString &price);
};

} // namespace billing
