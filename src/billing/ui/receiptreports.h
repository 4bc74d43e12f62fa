#pragma once

#include "billing/receipt.h"
#include "data/ui/bandedreport.h"

#include <QCoreApplication>
#include <memory>

class QWidget;

// "收费凭证表", narrow: everything within the leftmost 200 px for narrow receipt paper.
class ReceiptReport : public BandedReport
{
    Q_DECLARE_TR_FUNCTIONS(ReceiptReport)
public:
    explicit ReceiptReport(const billing::Receipt &receipt);
};

// "收费凭证表" with the water and electricity readings of each line, a ruled table about 540 px wide.
class ReadingsReceiptReport : public BandedReport
{
    Q_DECLARE_TR_FUNCTIONS(ReadingsReceiptReport)
public:
    explicit ReadingsReceiptReport(const billing::Receipt &receipt);
};

namespace receipts {

// strdysd of the settings: anything but "0" prints the receipt with meter readings.
bool withMeterReadings();
std::unique_ptr<BandedReport> make(const billing::Receipt &receipt, bool withMeterReadings);
// The receipt in the layout the settings choose, to the preview (returns when it is closed) or to the default
// printer (a printer that fails is said so, with a PDF offered; true when printed or saved).
void preview(const billing::Receipt &receipt, QWidget *parent = nullptr);
bool print(const billing::Receipt &receipt, QWidget *parent = nullptr);

} // namespace receipts
