#pragma once

#include "app/ui/windowcatalogue.h"
#include "billing/lease.h"
#include "billing/leasefacts.h"
#include "billing/ui/tenantfield.h"

#include <QDate>
#include <QObject>
#include <optional>

class DateField;
class LeaseGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The period as a save reads it from the rows, every field converted.
struct LeasePeriod
{
    int occupants = 1;
    int count = 0;
    QDate start, end;
};

// The upper rows of every lease window: the room (number, name, the price of the mode), "手工单号", the tenant and
// the occupants, the period (start, the count of months or days with "按月" / "按天", the end date), the term days
// and "按月租". They keep the room row as last read, and follow the period as the operator changes it: a new count
// or mode gives a new end date and term, a date left or picked a new term.
class LeaseTermRows : public QObject
{
    Q_OBJECT
public:
    LeaseTermRows(LeaseGrid &grid, const windowcatalogue::RoomArguments &room, TenantEntry tenant);

    // The room as the opener handed it over, with the tenant shown or chosen since.
    const windowcatalogue::RoomArguments &room() const { return m_room; }
    // The room row as last read.
    const billing::LeaseRoom &facts() const { return m_facts; }

    // Shows the room number and name and reads the room row; false (the operator told why) when it cannot be read.
    bool showRoom();
    // A let room as the renewal and check-out windows open it: the room, its tenant and occupants. Leaves the rows
    // filling, with no live computation, until fillingDone().
    bool showLetRoom();
    void fillingDone() { m_filling = false; }
    // Mode, price and the count list from the room row, as the opener sets them; neither choice for a daily room.
    void showRoomMode();
    void setStart(const QDate &start);
    // A period proposed as a whole (a reservation's): start, count and end as given, the end not derived from the
    // count; then the term days.
    void showPeriod(const QDate &start, int count, const QDate &end);
    // The dates as they stand in the room row, not computed from a count, and the term days they span (the stored
    // term days when a date cannot be read).
    void showStoredDates();
    void clearTermDays();
    // After a renewal or check-out the window stays open with no room: a further save closes it.
    void forgetRoom();

    // "按月" / "按天": the unit, the count list and its default, "按月租" and the price shown; then the period.
    void choosePeriodMode(billing::LeaseUnit unit);
    // A new end date and term from the start and the count; nothing while either is empty, a message when the
    // count is no whole number.
    void applyPeriod();
    // The term days from the two dates, when both are filled.
    void recomputeTerm();
    // The rent due into the box: count × monthly price when "按月租" is ticked, else term days × daily price, the
    // prices read afresh from the room row.
    void computeRent(QLineEdit *due);

    QString roomNumber() const;
    QString roomName() const;
    QString tenantName() const;
    bool rentByMonth() const;
    // Occupants (empty: 1), count, start and end, in that order; nothing after the operator was told which text
    // is no number or date.
    std::optional<LeasePeriod> readPeriod() const;
    // Start and end alone.
    std::optional<LeasePeriod> readDates() const;

signals:
    // The operator changed the count; the end date and term follow already.
    void countChanged();
    // The term days were given anew.
    void termChanged();

private:
    void addRoomRow(LeaseGrid &grid);
    void addTenantRow(LeaseGrid &grid, TenantEntry tenant);
    void addPeriodRow(LeaseGrid &grid);
    void addTermRow(LeaseGrid &grid);
    void connectPeriod();
    bool readRoom();
    void tenantPicked(int iid);
    void setCountList(int last, const QString &count);
    billing::LeaseUnit unit() const;

    windowcatalogue::RoomArguments m_room;
    billing::LeaseRoom m_facts;
    bool m_filling = false;

    QLineEdit *m_fjbh = nullptr;
    QLineEdit *m_fjmc = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_sgdh = nullptr;
    TenantField *m_tenant = nullptr;
    QLineEdit *m_occupants = nullptr;
    DateField *m_start = nullptr;
    QComboBox *m_count = nullptr;
    QLabel *m_unit = nullptr;
    QRadioButton *m_monthMode = nullptr;
    QRadioButton *m_dayMode = nullptr;
    DateField *m_end = nullptr;
    QLineEdit *m_term = nullptr;
    QCheckBox *m_rentByMonth = nullptr;
};
