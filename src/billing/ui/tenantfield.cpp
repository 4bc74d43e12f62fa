/*
 * Builds the "房客姓名" row of a lease grid and registers the name edit in the grid's fields as fkxm.
 * In Picked mode the name is read-only and a ">>>" button beside it opens TenantPickerDialog. The
 * object is parented to the grid's dialog and filters focus events of both the name and the
 * button, so that the button shows only while one of them holds the focus. A choice writes the
 * tenant's name and emits picked with its iid.
 */
#include "billing/ui/tenantfield.h"

#include "billing/ui/leasegrid.h"
#include "tenants/ui/tenantpickerdialog.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TenantField::TenantField(LeaseGrid &grid, TenantEntry entry, int row, int column) : QObject(grid.window())
{
    QDialog *window = grid.window();
    // Registered as fkxm so the lease window reads and clears it like its other fields.
    m_name = grid.fields().add(QStringLiteral("fkxm"), new QLineEdit(window));
    auto *line = new QHBoxLayout;
    line->setSpacing(2);
    line->addWidget(m_name, 1);
    if (entry == TenantEntry::Picked) {
        m_name->setReadOnly(true);
        line->addWidget(addPickButton(window));
    }
    grid.grid()->addWidget(fieldCaption(tr("房客姓名"), window), row, column);
    grid.grid()->addLayout(line, row, column + 1);
}

QPushButton *TenantField::addPickButton(QWidget *window)
{
    m_pick = new QPushButton(tr(">>>"), window);
    m_pick->setObjectName(QStringLiteral("pickTenant"));
    m_pick->setAutoDefault(false);
    m_pick->setFixedWidth(m_pick->fontMetrics().horizontalAdvance(QStringLiteral(">>>")) + 16);
    QSizePolicy policy = m_pick->sizePolicy();
    // The hidden button keeps its width in the layout, so the name field does not resize as the
    // button shows and hides.
    policy.setRetainSizeWhenHidden(true);
    m_pick->setSizePolicy(policy);
    m_pick->hide();
    m_name->installEventFilter(this);
    m_pick->installEventFilter(this);
    connect(m_pick, &QPushButton::clicked, this, &TenantField::pick);
    return m_pick;
}

bool TenantField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus changes from window activation or a popup are ignored, so they neither show nor
        // hide the button.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            QWidget *now = QApplication::focusWidget();
            // Moving the focus from the name to the button leaves focusWidget on the button, so
            // the button stays visible and can be clicked.
            m_pick->setVisible(now == m_name || now == m_pick ||
                               (event->type() == QEvent::FocusIn && watched == m_name));
        }
    }
    // Events are only watched, never consumed.
    return QObject::eventFilter(watched, event);
}

void TenantField::pick()
{
    const std::optional<TenantPickerDialog::Choice> chosen = TenantPickerDialog::pickTenant(m_name->window());
    // Cancelling the picker leaves the name unchanged and emits nothing.
    if (!chosen)
        return;
    m_name->setText(chosen->fkxm);
    emit picked(chosen->iid);
}
