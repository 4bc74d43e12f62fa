/*
 * Writes a workbook by passing the rows as JSON to a Python script that uses xlwt; the encoding in
 * cellJson and the decoding in the script must agree.
 */
#include "common/sheetwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {
// The path arrives as argv[1] and the rows as argv[2]; null cells are skipped, and objects with a
// date key become formatted date cells.
const char Script[] = R"(
import datetime, json, sys, xlwt
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Sheet1')
date = xlwt.easyxf(num_format_str='YYYY-MM-DD')
for r, row in enumerate(json.loads(sys.argv[2])):
    for c, cell in enumerate(row):
        if cell is None:
            continue
        if isinstance(cell, dict):
            sheet.write(r, c, datetime.date.fromisoformat(cell['date']), date)
        else:
            sheet.write(r, c, cell)
book.save(sys.argv[1])
)";

QJsonValue cellJson(const QVariant &cell)
{
    if (cell.isNull())
        return QJsonValue::Null;
    switch (cell.metaType().id()) {
    case QMetaType::Int:
        return cell.toInt();
    case QMetaType::Double:
        return cell.toDouble();
    // Dates travel as an object holding their ISO text, so the script can tell them apart from
    // plain strings.
    case QMetaType::QDate:
        return QJsonObject{{QStringLiteral("date"), cell.toDate().toString(Qt::ISODate)}};
    default:
        return cell.toString();
    }
}
} // namespace

bool writeForeignWorkbook(const QString &path, const QList<QVariantList> &rows, QString *error)
{
    QJsonArray sheet;
    for (const QVariantList &row : rows) {
        QJsonArray cells;
        for (const QVariant &cell : row)
            cells.append(cellJson(cell));
        sheet.append(cells);
    }
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(Script), path,
                  QString::fromUtf8(QJsonDocument(sheet).toJson(QJsonDocument::Compact))});
    // Only a run that ends within 60 seconds with exit code 0 counts; otherwise the error carries
    // the process error and Python's stderr.
    if (python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
        return true;
    if (error)
        *error = QStringLiteral("xlwt could not write %1 (package python3-xlwt): %2 %3")
                     .arg(path, python.errorString(), QString::fromUtf8(python.readAllStandardError()));
    return false;
}
