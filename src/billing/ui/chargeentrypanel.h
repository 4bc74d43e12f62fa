#pragma once

#include "app/ui/windowcatalogue.h"
#include "billing/chargeline.h"
#include "billing/pendinglines.h"
#include "billing/roomcharges.h"
#include "data/ui/entryfields.h"

#include <QGroupBox>
#include <optional>
#include <variant>

class LiveComputation;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The entry group of the charges window: "项目名称" with the ordinary panel or the meter panel below it, "返回" and
// "保存>>". Each save writes one pending line of the room to both databases.
class ChargeEntryPanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit ChargeEntryPanel(const windowcatalogue::RoomArguments &room, QWidget *parent = nullptr);

    // "项目名称" lists the items, none chosen.
    void fillItems();
    // As the window opens: this month on both panels, the deposit chosen, one of it.
    void start();

    // An item of the list fills the price (the area for the property fee) and shows its panel; water and
    // electricity show the meter panel with the last reading.
    void chooseItem(const QString &name);
    // "上月度数" of the meter panel.
    void fillLastReading();
    // "保存>>": the checks in order, then one pending line on both databases. True when it was written.
    bool saveLine();
    // The room was freed, or let to someone else: no further lines are taken, a save says why.
    void takeNoMoreLines(const QString &why);

signals:
    // "返回".
    void backPressed();
    // A line was written.
    void lineSaved();
    // A save found the room no longer let to the window's tenant.
    void lettingGone();

private:
    QWidget *buildOrdinaryPanel();
    QWidget *buildMeterPanel();
    void connectComputations();
    void showFigureHint();

    void showMeterPanel(bool meter);
    bool meterPanelShown() const;
    billing::MeterTexts meterTexts() const;
    void chooseOrdinaryItem(const QString &name);
    void showLastReading(const QString &name);

    std::optional<billing::PendingLine> readLine(const QString &name, const std::optional<billing::ChargeItem> &item);
    std::optional<billing::PendingLine> accepted(const std::variant<billing::PendingLine, Refusal> &read) const;
    bool confirmConsumption(const billing::PendingLine &line) const;
    bool writeLine(billing::PendingLine line, const QString &tenant);
    void clearEntry();
    // Shows the message with the focus on the field.
    void refuse(const Refusal &refusal) const;

    windowcatalogue::RoomArguments m_room;
    billing::RoomCharges m_charges;
    billing::PendingLines m_pending;
    QString m_closed; // why no further lines are taken

    TextFields<billing::OrdinaryTexts> m_ordinary{this};
    TextFields<billing::MeterTexts> m_meter{this};
    QComboBox *m_item = nullptr;
    QLineEdit *m_meterMonth = nullptr;
    QStackedWidget *m_panels = nullptr;
    QPushButton *m_save = nullptr;
    LiveComputation *m_amount = nullptr;
    LiveComputation *m_consumption = nullptr;
    LiveComputation *m_meterAmount = nullptr;
    QLabel *m_figureHint = nullptr;
};
