#pragma once

#include "app/ui/windowcatalogue.h"
#include "billing/lease.h"
#include "billing/leasefacts.h"
#include "billing/rentout.h"
#include "data/ui/buttonrow.h"
#include "data/ui/entryfields.h"

#include <QDialog>
#include <optional>

class DateField;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// What the rent-out, renewal and check-out windows share: the room, the tenant, the lease period with its unit
// and end date, the term days and the rent by month or by day, read from the room row; the checks of a save in
// their order; and the hand-over to the room's charges window. Fields are registered by the columns they edit
// (fjbh, fkxm, ksrq, yfsl, dqrq, ysfje, ...), the names the refusals of the saves use.
class LeaseForm : public QDialog
{
    Q_OBJECT
public:
    // "按月" / "按天": the unit, the count list and its default, the rent by month and the price shown.
    void choosePeriodMode(billing::LeaseUnit unit);
    // The period count as the operator changed it: a new end date and term (and, where the window does, the rent).
    void countChanged();
    // The term days from the two dates, when both are filled.
    void recomputeTerm();
    // The rent due: count × monthly price when "按月租" is ticked, else term days × daily price, the prices read
    // afresh from the room row.
    void computeRent();

protected:
    LeaseForm(const windowcatalogue::RoomArguments &room, const QString &caption, QWidget *parent);

    // The rows every lease window has: room, tenant, period, term. Below them each window adds its own.
    void buildCommonRows(bool tenantPicker);
    // Rent due, discount and received (received = due - discount as they change), the two meter readings and the
    // remarks, below the common rows.
    void buildRentRows(const QString &electricityCaption, const QString &waterCaption);
    // The window's buttons at the bottom right; Enter presses none of them.
    void addButtonRow(const QList<ButtonEntry> &buttons);
    QLineEdit *addAmountBox(const QString &name, const QString &caption, int row, int column);
    QLineEdit *addBox(const QString &name, const QString &caption, int row, int column);

    // A let room as the renewal and check-out windows open it: the room, its tenant and occupants, and the end date
    // the save requires still to stand. False (the operator told why) when the room cannot be read. Leaves the
    // window filling, with no live computation, until the caller is done.
    bool showLetRoom();
    // The room row read when the window opens; false (the operator told why) when it cannot be read.
    bool readRoom();
    // Mode, price and the count list from the room, as the opener sets them; neither choice for a daily room.
    void showRoomMode();
    void setCountList(int last, const QString &count);
    // A new end date and term from the start and the count (Algorithm of the period); nothing while either is
    // empty, a message when the count is no whole number.
    void applyPeriod();
    void fillStartingReadings();
    QString documentNumber() const;

    // The checks before a save that every lease window shares, in their order: an empty room number closes the
    // window, the occupants default to 1, then tenant, count, start and end must be filled.
    bool roomAndPeriodFilled();
    // Shows the message with the focus on the field when the field is empty.
    bool filled(const QString &name, const QString &message);
    void setDefault(const QString &name, const QString &text);
    // The readings and the rent of a rent-out or renewal, filled in their order (the discount defaults to 0).
    bool rentFieldsFilled();
    std::optional<billing::RentOut> readLease();

    // The room's pending lines go to its charges window, or the operator hears there are none.
    void handOverToCharges();
    // After a renewal or check-out the window stays open with no room: a further save closes it.
    void forgetRoom();

    // Shows why a save failed: the reason as it stands when it names the change of another workstation, else
    // after the window's own words.
    void showSaveFailure(const QString &lead, const QString &error, const QStringList &known) const;

    // The ">>>" of the tenant shows while the name or the button has the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool termChangeRecomputesRent = false;
    bool countChangeRecomputesRent = false;
    bool m_filling = false;

    windowcatalogue::RoomArguments m_room;
    billing::LeaseRoom m_facts;
    QString m_zdlsh;
    QDate m_currentEnd;

    EntryFields m_fields{this};
    QVBoxLayout *m_layout = nullptr;
    QGridLayout *m_grid = nullptr;
    QLineEdit *m_fjbh = nullptr;
    QLineEdit *m_fjmc = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_tenant = nullptr;
    QPushButton *m_pickTenant = nullptr;
    QLineEdit *m_occupants = nullptr;
    DateField *m_start = nullptr;
    QComboBox *m_count = nullptr;
    QLabel *m_unit = nullptr;
    QRadioButton *m_monthMode = nullptr;
    QRadioButton *m_dayMode = nullptr;
    DateField *m_end = nullptr;
    QLineEdit *m_term = nullptr;
    QCheckBox *m_rentByMonth = nullptr;
    QLineEdit *m_due = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_received = nullptr;
    QLineEdit *m_electricity = nullptr;
    QLineEdit *m_water = nullptr;
    QHBoxLayout *m_buttons = nullptr;

private:
    void pickTenant();
    void connectPeriod();
    billing::LeaseUnit unit() const;
};
