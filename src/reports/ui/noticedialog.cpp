/*
 * Asks which rooms to send arrears notices to, the pay-by date and whether to preview, print or
 * save a PDF. Each output button goes through choose, which checks the date and stores a
 * NoticeRequest before accepting; ask runs the dialog modally and hands that request back only
 * when it was accepted.
 */
#include "reports/ui/noticedialog.h"

#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The default pay-by date is this many days after today.
constexpr int DaysToPay = 7;
}

// Today is passed in so the date check in choose compares against a fixed day.
NoticeDialog::NoticeDialog(int selectedRooms, const QDate &today, QWidget *parent) : QDialog(parent), m_today(today)
{
    setObjectName(QStringLiteral("NoticeDialog"));
    setWindowTitle(tr("打印催款单"));
    m_all = new QRadioButton(tr("全部欠费房间"), this);
    m_all->setObjectName(QStringLiteral("allRooms"));
    m_selected = new QRadioButton(tr("所选行的房间（%1间）").arg(selectedRooms), this);
    m_selected->setObjectName(QStringLiteral("selectedRooms"));
    // The selected option can only be picked with at least one room selected; the next line starts
    // on it only from two rooms up, otherwise on every room.
    m_selected->setEnabled(selectedRooms > 0);
    (selectedRooms > 1 ? m_selected : m_all)->setChecked(true);
    auto *scope = new QGroupBox(tr("打印范围"), this);
    auto *scopeLayout = new QVBoxLayout(scope);
    scopeLayout->addWidget(m_all);
    scopeLayout->addWidget(m_selected);

    m_payBy = new DateField(this);
    m_payBy->lineEdit()->setObjectName(QStringLiteral("payBy"));
    m_payBy->setDate(today.addDays(DaysToPay));
    auto *form = new QFormLayout;
    form->addRow(tr("缴费期限："), m_payBy);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto addButton = [this, buttons](const QString &caption, const char *name, auto action) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        // No button is auto-default, so Return in the date field presses none of them.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    addButton(tr("预览"), "preview", [this] { choose(NoticeRequest::Output::Preview); });
    addButton(tr("打印"), "print", [this] { choose(NoticeRequest::Output::Printer); });
    addButton(tr("导出PDF"), "pdf", [this] { choose(NoticeRequest::Output::Pdf); });
    addButton(tr("取消"), "cancel", [this] { reject(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scope);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

bool NoticeDialog::choose(NoticeRequest::Output output)
{
    // An unreadable date returns false and the dialog stays open.
    const std::optional<QDate> payBy = readDate(m_payBy->lineEdit());
    if (!payBy)
        return false;
    if (*payBy < m_today) {
        showMessage(tr("缴费期限不能早于今天！"));
        m_payBy->lineEdit()->setFocus();
        return false;
    }
    // The fields follow NoticeRequest's order: selected rooms only, pay-by date, output.
    m_request = {m_selected->isChecked(), *payBy, output};
    accept();
    return true;
}

std::optional<NoticeRequest> NoticeDialog::ask(int selectedRooms, QWidget *parent)
{
    NoticeDialog dialog(selectedRooms, Clock::current().today(), parent);
    // Anything but an accepted dialog, including closing it, gives no request.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.request();
}
