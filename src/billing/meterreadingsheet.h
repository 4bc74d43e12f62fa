#pragma once

#include "billing/chargeline.h"
#include "billing/pendinglines.h"
#include "billing/roomcharges.h"

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace billing {

// Which let rooms the sheet lists: of one use ("房间用途"), and whose number begins with the prefix; empty texts
// keep to nothing.
struct SheetFilter
{
    QString use;
    QString prefix;
};

// Where one meter of a room starts, as the charges window would find it for the sheet's year, and the room's
// recent consumption of the kind that an unusual reading is measured by.
struct SheetMeter
{
    LastReading last;
    std::optional<RoomCharges::Average> recent;
};

// A let room of the sheet.
struct SheetRoom
{
    QString fjbh, fjmc, fjlx, fjyt, fkxm;
    int fkiid = 0;
    SheetMeter water, electricity;

    const SheetMeter &meter(const QString &kind) const { return kind == Water ? water : electricity; }
};

// The unit prices of "水费" and "电费" in the charge item list, as texts; empty for an item the list lacks.
struct SheetPrices
{
    QString water, electricity;

    const QString &price(const QString &kind) const { return kind == Water ? water : electricity; }
};

// What the operator typed on one row.
struct SheetReadings
{
    QString water, electricity;

    const QString &reading(const QString &kind) const { return kind == Water ? water : electricity; }
    bool isEmpty() const { return water.trimmed().isEmpty() && electricity.trimmed().isEmpty(); }
};

// The period the lines are charged for.
struct SheetPeriod
{
    int year = 0;
    int month = 0;
};

// What a row's meter shows beside the reading typed.
struct SheetFigures
{
    QString last;        // "上月度数"
    QString consumption; // "实际用量", empty while nothing usable is typed
    QString amount;      // "金额"
    QString notKept;     // why a figure cannot be kept, else empty
};

// Why the sheet cannot be saved as it stands: the row and meter that take the focus, and the message.
struct SheetProblem
{
    int row = -1;
    QString kind; // Water or Electricity
    QString message;
};

// The operator who saves the sheet, and the day.
struct SheetSaver
{
    QString code;   // czy
    QString userId; // for the document numbers
    QDate today;
};

// The meter readings of every let room at once (抄表): the rooms with their last readings as the charges window
// finds them, the lines a filled row gives (water and electricity, checked by the charges window's own rules), and
// the save of all of them as pending lines in one go.
class MeterReadingSheet
{
    Q_DECLARE_TR_FUNCTIONS(MeterReadingSheet)
public:
    MeterReadingSheet(QSqlDatabase local, QSqlDatabase server);

    // The let rooms of the filter in order of number, each with the last readings for the year. A handful of
    // statements for the whole building, whatever its size.
    std::optional<QList<SheetRoom>> rooms(const SheetFilter &filter, int year, QString *error = nullptr) const;
    std::optional<SheetPrices> prices(QString *error = nullptr) const;
    // The uses the let rooms have, for the filter.
    std::optional<QStringList> roomUses(QString *error = nullptr) const;

    // The figures of a row's meter for what is typed.
    static SheetFigures figures(const SheetRoom &room, const QString &kind, const QString &reading,
                                const SheetPrices &prices);
    // The lines of every filled row (water first, then electricity), or the first problem in the order of the
    // rows. A row must have both readings or none.
    static std::variant<QList<PendingLine>, SheetProblem> readRows(const QList<SheetRoom> &rooms,
                                                                   const QList<SheetReadings> &readings,
                                                                   const SheetPrices &prices,
                                                                   const SheetPeriod &period);
    // One question for the whole sheet, naming every line whose consumption lies above three times its room's
    // recent mean; nothing when none does.
    static std::optional<QString> consumptionQuestion(const QList<SheetRoom> &rooms, const QList<PendingLine> &lines);

    // Writes the lines as pending lines, server and local copies, all in one transaction or none; each room's
    // lines under the room's next document number, and only while the room is still let to the sheet's tenant.
    // The number of lines written, or nothing with the reason.
    std::optional<int> save(QList<PendingLine> lines, const SheetSaver &by, QString *error = nullptr) const;

    static QString roomMessage(const QString &fjbh, const QString &message);

private:
    bool readMeters(QList<SheetRoom> &rooms, const Statement &letRooms, int year, QString *error) const;
    bool lettingsHold(const QList<PendingLine> &lines, QString *error) const;

    QSqlDatabase m_local;
    QSqlDatabase m_server;
};

} // namespace billing
