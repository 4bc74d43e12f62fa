/*
 * Runs a modal tenant picker over a query model that it shares through databaseConnections.
 * pickTenant fills that model with the tenants to pick and shows the dialog. After exec returns,
 * it turns the confirmed row into a Choice of iid and fkxm and then clears the model. Inside the
 * dialog, search and addTenant run new statements into the same model through open, and the grid's
 * current row drives the photo beside it. confirm and cancel record the outcome in TenantPicked
 * before closing the dialog, and pickTenant reads that flag straight after exec.
 */
#include "tenants/ui/tenantpickerdialog.h"

#include "app/databaseconnections.h"
#include "data/query.h"
#include "data/ui/buttonrow.h"
#include "data/ui/datagrid.h"
#include "platform/prompt.h"
#include "tenants/tenantpicker.h"
#include "tenants/tenantregister.h"
#include "tenants/ui/newtenantdialog.h"
#include "tenants/ui/tenantphoto.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using tenants::TenantRegister;

namespace {
// Every call returns the model registered for sharedquery::TenantChoice, so the grid, the
// statements run here and pickTenant all work on one model.
QSqlQueryModel *choiceModel()
{
    return databaseConnections()->model(sharedquery::TenantChoice);
}

// Runs the statement into the shared model on the adoacccon connection. On failure the operator
// sees the error text and the caller only gets false, so callers need not report it again.
bool openChoice(const Statement &statement)
{
    QString error;
    if (openStatement(choiceModel(), databaseConnections()->adoacccon(), statement, &error))
        return true;
    showMessage(error);
    return false;
}
} // namespace

TenantPickerDialog::TenantPickerDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TenantPickerDialog"));
    setWindowTitle(tr("房客信息"));
    setModal(true);
    buildLayout();
    // Each pair maps a field of the model to the heading the grid shows; iid and picpath are read
    // from the current record further down although no heading names them.
    m_grid->bind(choiceModel(), {{QStringLiteral("fkxm"), tr("姓名")},
                                 {QStringLiteral("mz"), tr("民族")},
                                 {QStringLiteral("zjlx"), tr("证件类型")},
                                 {QStringLiteral("zjhm"), tr("证件号码")},
                                 {QStringLiteral("fkhj"), tr("户籍")},
                                 {QStringLiteral("dhhm"), tr("电话号码")},
                                 {QStringLiteral("sjhm"), tr("手机号码")},
                                 {QStringLiteral("zy"), tr("职业")},
                                 {QStringLiteral("sfrz"), tr("是否入住")},
                                 {QStringLiteral("bzsm"), tr("备注")}});
    // A new current row and a reset of the model both refresh the photo, so a fresh search never
    // leaves the previous tenant's picture showing.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TenantPickerDialog::showCurrentPhoto);
    connect(m_grid->model(), &QAbstractItemModel::modelReset, this, &TenantPickerDialog::showCurrentPhoto);
    connect(m_grid, &DataGrid::rowActivated, this, &TenantPickerDialog::confirm);
    // pickTenant fills the model before constructing the dialog, so rows can already be there; the
    // first becomes current unless the grid already has one.
    if (m_grid->rowCount() > 0 && m_grid->currentRow() < 0)
        m_grid->setCurrentRow(0);
}

void TenantPickerDialog::buildLayout()
{
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setMinimumWidth(160);
    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(tr("房客姓名/拼音"), this));
    strip->addWidget(m_search);
    // With auto-default off, none of these buttons becomes the dialog's default when it gets
    // focus, so Enter in the search box or the grid does not press them.
    for (QPushButton *button : addButtons(this, strip,
                                          {{tr("查询"), QStringLiteral("find"), [this] { search(); }},
                                           {tr("新增房客"), QStringLiteral("add"), [this] { addTenant(); }}}))
        button->setAutoDefault(false);
    strip->addStretch();

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_photo = makeTenantPhotoBox(this);
    auto *middle = new QHBoxLayout;
    // The grid takes all spare width; the photo keeps its own size at the top of its column.
    middle->addWidget(m_grid, 1);
    middle->addWidget(m_photo, 0, Qt::AlignTop);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : addButtons(this, buttons,
                                          {{tr("确定"), QStringLiteral("confirm"), [this] { confirm(); }},
                                           {tr("返回"), QStringLiteral("back"), [this] { cancel(); }}}))
        button->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(860, 460);
}

std::optional<TenantPickerDialog::Choice> TenantPickerDialog::pickTenant(QWidget *parent)
{
    // When the list cannot be opened, no dialog appears and no choice comes back.
    if (!openChoice(TenantRegister::tenantsToPick()))
        return std::nullopt;
    // Reset before exec, so closing the window without 确定 or 返回 still counts as no choice.
    TenantPicked = false;
    std::optional<Choice> choice;
    {
        // The block ends the picker before the shared model is cleared, and the record is read
        // while its grid still holds the current row.
        TenantPickerDialog picker(parent);
        picker.exec();
        // An empty record yields no choice even when TenantPicked is true.
        const QSqlRecord row = picker.currentTenant();
        if (TenantPicked && !row.isEmpty())
            choice = Choice{row.value(QStringLiteral("iid")).toInt(), row.value(QStringLiteral("fkxm")).toString()};
    }
    // Cleared on both paths, picked or not, so the shared model does not keep the tenant list
    // after the dialog.
    choiceModel()->clear();
    return choice;
}

bool TenantPickerDialog::open(const Statement &statement)
{
    if (!openChoice(statement))
        return false;
    // The grid rebuilds its columns from the refilled model before the first row is made current.
    m_grid->refreshColumns();
    m_grid->setCurrentRow(0);
    return true;
}

void TenantPickerDialog::search()
{
    // The no-data message appears only after a successful run; a failed run was already reported
    // by openChoice.
    if (open(TenantRegister::searchToPick(m_search->text())) && m_grid->rowCount() == 0)
        showMessage(tr("没有查询到您需要的数据！"));
}

void TenantPickerDialog::addTenant()
{
    NewTenantDialog dialog(this);
    dialog.exec();
    // Runs whether the new-tenant dialog was accepted or not, and replaces any search result with
    // the full list again.
    open(TenantRegister::tenantsToPick());
}

void TenantPickerDialog::confirm()
{
    // Without a row there is nobody to take.
    if (m_grid->currentRow() < 0)
        return;
    // Set before accept, because exec returns on accept and pickTenant reads the flag straight
    // after.
    TenantPicked = true;
    accept();
}

void TenantPickerDialog::cancel()
{
    // Has the same outcome as closing the window: pickTenant returns no choice.
    TenantPicked = false;
    reject();
}

QSqlRecord TenantPickerDialog::currentTenant() const
{
    return m_grid->currentRecord();
}

void TenantPickerDialog::showCurrentPhoto()
{
    // The picture path is the current row's picpath field, passed on as text; this runs on every
    // row change and model reset.
    showTenantPhoto(m_photo, m_grid->currentValue(QStringLiteral("picpath")).toString());
}
