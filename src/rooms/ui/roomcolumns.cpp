/*
 * Maps field names of the rooms table to translated column titles and builds grid column lists in
 * the order the caller names them. The titles are marked with QT_TRANSLATE_NOOP in the context
 * "roomcolumns" and translated only at lookup, so the table holds source texts and the current
 * language is used each time. column pairs one field with its title; columns applies it to each
 * name in turn.
 */
#include "rooms/ui/roomcolumns.h"

#include <QCoreApplication>
#include <QHash>

namespace roomcolumns {
namespace {
QString title(const char *field)
{
    // Built once, on first use; nineteen fields have a title.
    static const QHash<QString, const char *> titles = {
        {QStringLiteral("fjbh"), QT_TRANSLATE_NOOP("roomcolumns", "房间编号")},
        {QStringLiteral("fjmc"), QT_TRANSLATE_NOOP("roomcolumns", "房间名称")},
        {QStringLiteral("fjlx"), QT_TRANSLATE_NOOP("roomcolumns", "房间类型")},
        {QStringLiteral("fjmj"), QT_TRANSLATE_NOOP("roomcolumns", "房间面积")},
        {QStringLiteral("fjzxqk"), QT_TRANSLATE_NOOP("roomcolumns", "装修情况")},
        {QStringLiteral("fjsb"), QT_TRANSLATE_NOOP("roomcolumns", "房间设施")},
        {QStringLiteral("fjyt"), QT_TRANSLATE_NOOP("roomcolumns", "房间用途")},
        {QStringLiteral("bjts"), QT_TRANSLATE_NOOP("roomcolumns", "报警天数")},
        {QStringLiteral("rzjg"), QT_TRANSLATE_NOOP("roomcolumns", "日租价格")},
        {QStringLiteral("yzjg"), QT_TRANSLATE_NOOP("roomcolumns", "月租价格")},
        {QStringLiteral("dbds"), QT_TRANSLATE_NOOP("roomcolumns", "电表度数")},
        {QStringLiteral("sbds"), QT_TRANSLATE_NOOP("roomcolumns", "水表度数")},
        {QStringLiteral("czlx"), QT_TRANSLATE_NOOP("roomcolumns", "出租类型")},
        {QStringLiteral("fjzt"), QT_TRANSLATE_NOOP("roomcolumns", "房间状态")},
        {QStringLiteral("bzsm"), QT_TRANSLATE_NOOP("roomcolumns", "备注说明")},
        {QStringLiteral("ksrq"), QT_TRANSLATE_NOOP("roomcolumns", "合同开始日期")},
        {QStringLiteral("dqrq"), QT_TRANSLATE_NOOP("roomcolumns", "合同到期日期")},
        {QStringLiteral("yfsl"), QT_TRANSLATE_NOOP("roomcolumns", "月份数量")},
        {QStringLiteral("zqts"), QT_TRANSLATE_NOOP("roomcolumns", "租期天数")},
    };
    // An unknown field gives nullptr: debug builds stop on the assertion with the field name,
    // other builds use the field name itself as the title, so "iid" would be titled "iid".
    const char *text = titles.value(QLatin1String(field));
    Q_ASSERT_X(text, "roomcolumns", field);
    return text ? QCoreApplication::translate("roomcolumns", text) : QString::fromLatin1(field);
}
} // namespace

DataGrid::Column column(const char *field)
{
    return {QLatin1String(field), title(field)};
}

QList<DataGrid::Column> columns(std::initializer_list<const char *> fields)
{
    // Order and duplicates follow the argument exactly; an empty list gives no columns.
    QList<DataGrid::Column> list;
    for (const char *field : fields)
        list.append(column(field));
    return list;
}

} // namespace roomcolumns
