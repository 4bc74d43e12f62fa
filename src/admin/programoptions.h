#pragma once

#include "data/decimal.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

class ProgramSettings;

// The two program options of the ini file that the parameters window switches, and the water and
// electricity unit prices of zf_sdfdjb kept beside them.
class ProgramOptions
{
public:
    explicit ProgramOptions(const QSqlDatabase &db);

    struct UnitPrices
    {
        Decimal electricity; // dfdj
        Decimal water;       // sfdj
    };
    // The prices of zf_sdfdjb (0 without a row), or nothing with the reason when they cannot be read.
    std::optional<UnitPrices> unitPrices(QString *error = nullptr) const;

    // strmj "是": the property management fee is charged per square metre of room area.
    static bool feePerArea(const ProgramSettings &settings);
    // strdysd "1": receipts print the water and electricity meter readings.
    static bool printsMeterReadings(const ProgramSettings &settings);

    // Resets both unit prices to 0, sets both options and writes the ini file at once, after the prices are
    // committed. On a failure the options, the ini file and the prices keep their former values.
    bool save(ProgramSettings &settings, bool perArea, bool meterReadings, QString *error = nullptr) const;

private:
    QSqlDatabase m_db;
};
