/*
 * Fills the income and expense drop-downs from CashBook::descriptions, income first.
 */
#include "finance/ui/descriptionlists.h"

#include "app/databaseconnections.h"
#include "finance/cashbook.h"
#include "platform/prompt.h"

#include <QComboBox>

namespace descriptionlists {

// Each box is left with no item chosen and no text typed. On a read error the message is shown and
// the loop stops: the failing box stays empty and any later box is untouched.
void fill(QComboBox *income, QComboBox *expense)
{
    const finance::CashBook book(databaseConnections()->adoacccon());
    for (const auto &[box, kind] : {std::pair(income, finance::Income), std::pair(expense, finance::Expense)}) {
        QString error;
        const std::optional<QStringList> descriptions = book.descriptions(kind, &error);
        box->clear();
        if (!descriptions) {
            showMessage(error);
            return;
        }
        box->addItems(*descriptions);
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
}

} // namespace descriptionlists
