/*
 * Reads the unit prices of zf_sdfdjb and writes the two ini options held by ProgramSettings. When
 * a save fails, the stored prices and the in-memory settings are kept in step.
 */
#include "admin/programoptions.h"

#include "app/programsettings.h"
#include "data/query.h"

ProgramOptions::ProgramOptions(const QSqlDatabase &db) : m_db(db) {}

std::optional<ProgramOptions::UnitPrices> ProgramOptions::unitPrices(QString *error) const
{
    Query query(m_db, QStringLiteral("select * from zf_sdfdjb "));
    if (!query.exec(error))
        return std::nullopt;
    // An empty table is not an error: it gives default-constructed prices.
    if (!query.next())
        return UnitPrices();
    return UnitPrices{Decimal::fromVariant(query.value(QStringLiteral("dfdj"))),
                      Decimal::fromVariant(query.value(QStringLiteral("sfdj")))};
}

bool ProgramOptions::feePerArea(const ProgramSettings &settings)
{
    // Matches "是" exactly; any other text, "否" included, gives false.
    return settings.strmj == QStringLiteral("是");
}

bool ProgramOptions::printsMeterReadings(const ProgramSettings &settings)
{
    return settings.strdysd == QLatin1String("1");
}

bool ProgramOptions::save(ProgramSettings &settings, bool perArea, bool meterReadings, QString *error) const
{
    const QString unwritable = QStringLiteral("无法写入配置文件%1").arg(settings.IniPath);
    Transaction transaction(m_db);
    // Both prices are set to a default Decimal, whatever they were before; the update has no where
    // clause, so it affects every row.
    if (!execute(m_db, QStringLiteral("update zf_sdfdjb set dfdj= :dfdj,sfdj= :sfdj "),
                 {{QStringLiteral("dfdj"), Decimal().toVariant()}, {QStringLiteral("sfdj"), Decimal().toVariant()}},
                 error))
        return false;
    // The ini file is written only after the prices are committed; a file that cannot be written stops the
    // save before that.
    if (!settings.isWritable()) {
        if (error)
            *error = unwritable;
        return false;
    }
    if (!transaction.commit(error))
        return false;
    // The former texts are kept so that a failed write puts the settings object back to its values
    // before the save.
    const QString formerArea = settings.strmj;
    const QString formerReadings = settings.strdysd;
    settings.strmj = perArea ? QStringLiteral("是") : QStringLiteral("否");
    settings.strdysd = meterReadings ? QStringLiteral("1") : QStringLiteral("0");
    if (!settings.write()) {
        settings.strmj = formerArea;
        settings.strdysd = formerReadings;
        if (error)
            *error = unwritable;
        return false;
    }
    return true;
}
