/*
 * Tenant list built on ListWindow: a filter strip and buttons above the grid, the current tenant's
 * photo beside them and the register's count in the status bar. Each action runs its dialog or
 * register call. reopen() then reruns the grid's statement, and showCount() queries the count
 * again. The photo follows the grid's current row and is reloaded after each model reset.
 */
#include "tenants/ui/tenantlistwindow.h"

#include "app/databaseconnections.h"
#include "data/ui/importpreview.h"
#include "platform/prompt.h"
#include "tenants/tenantimport.h"
#include "tenants/tenantpicker.h"
#include "tenants/tenantregister.h"
#include "tenants/ui/edittenantdialog.h"
#include "tenants/ui/newtenantdialog.h"
#include "tenants/ui/tenantphoto.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QStatusBar>
#include <QVBoxLayout>

using tenants::TenantRegister;

TenantListWindow::TenantListWindow(QWidget *parent) : ListWindow(sharedquery::Tenants, parent)
{
    setObjectName(QStringLiteral("TenantListWindow"));
    setWindowTitle(tr("房客信息"));
    buildLayout();
    setColumns({{QStringLiteral("iid"), tr("房客编号")},
                {QStringLiteral("fkxm"), tr("房客姓名")},
                {QStringLiteral("mz"), tr("民族")},
                {QStringLiteral("zjlx"), tr("证件")},
                {QStringLiteral("zjhm"), tr("证件号码")},
                {QStringLiteral("xb"), tr("性别")},
                {QStringLiteral("fkhj"), tr("户籍")},
                {QStringLiteral("dhhm"), tr("电话号码")},
                {QStringLiteral("sjhm"), tr("手机号码")},
                {QStringLiteral("zy"), tr("现行职业")},
                {QStringLiteral("zzdw"), tr("工作单位")},
                {QStringLiteral("bzsm"), tr("备注")},
                {QStringLiteral("djrq"), tr("登记日期")},
                {QStringLiteral("sfrz"), tr("入住标志")},
                {QStringLiteral("sfrz"), tr("是否入住")}});
    // Row changes move the photo, and the model reset after open or reopen reloads it for the new
    // current row.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TenantListWindow::showCurrentPhoto);
    connect(grid()->model(), &QAbstractItemModel::modelReset, this, &TenantListWindow::showCurrentPhoto);
    // The window starts with every tenant listed.
    open(TenantRegister::allTenants());
    showCount();
}

void TenantListWindow::buildLayout()
{
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setMinimumWidth(180);
    m_living = new QComboBox(this);
    m_living->setObjectName(QStringLiteral("sfrz"));
    // The empty entry lists every tenant.
    m_living->addItems({QString(), tenants::Living, tenants::NotLiving});
    m_living->setMinimumWidth(60);
    // Makes a fresh label on each call, since one widget can sit in only one place in the layout.
    auto hint = [this] {
        auto *label = new QLabel(tr("(不输入条件查询所有记录)"), this);
        label->setStyleSheet(QStringLiteral("color: #0000d0; font-weight: bold;"));
        return label;
    };

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(tr("房客姓名/手机号码/电话号码"), this));
    filters->addWidget(m_search);
    filters->addWidget(hint());
    filters->addSpacing(16);
    filters->addWidget(new QLabel(tr("是否入住"), this));
    filters->addWidget(m_living);
    filters->addWidget(hint());
    filters->addStretch();
    auto *buttons = new QHBoxLayout;
    addButtons(buttons, {{tr("查询"), QStringLiteral("find"), [this] { search(); }},
                         {tr("新增房客"), QStringLiteral("add"), [this] { addTenant(); }},
                         {tr("修改"), QStringLiteral("modify"), [this] { modifyTenant(); }},
                         {tr("删除"), QStringLiteral("remove"), [this] { deleteTenant(); }},
                         {tr("导出Excel"), QStringLiteral("export"), [this] { exportGrid(); }},
                         {tr("导入"), QStringLiteral("import"), [this] { importTenants(); }},
                         {tr("返回"), QStringLiteral("back"), [this] { close(); }}});
    buttons->addStretch();
    auto *strip = new QVBoxLayout;
    strip->addLayout(filters);
    strip->addLayout(buttons);
    strip->addStretch();

    m_photo = makeTenantPhotoBox(this);
    auto *top = new QHBoxLayout;
    top->addLayout(strip, 1);
    top->addWidget(m_photo);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(tr("总人数"), this));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setMinimumWidth(80);
    status->addWidget(m_count);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(top);
    layout->addWidget(grid(), 1);
    layout->addWidget(status);
}

void TenantListWindow::showCount()
{
    QString error;
    // When the query fails, the message is shown and the previous count stays.
    const std::optional<int> count = TenantRegister(databaseConnections()->adoacccon()).count(&error);
    if (!count) {
        showMessage(error);
        return;
    }
    m_count->setText(QString::number(*count));
}

void TenantListWindow::showCurrentPhoto()
{
    // picpath is read from the current row; a missing or unreadable file leaves the box empty.
    showTenantPhoto(m_photo, grid()->currentValue(QStringLiteral("picpath")).toString());
}

void TenantListWindow::search()
{
    // Both filter texts go to the register as they stand, and the grid runs the statement it
    // returns.
    open(TenantRegister::search(m_search->text(), m_living->currentText()));
    if (grid()->rowCount() == 0)
        showMessage(tr("没有您需要查询的数据！"));
}

void TenantListWindow::addTenant()
{
    // The dialog stays open for several tenants in a row; saved records whether at least one was
    // written.
    NewTenantDialog dialog(this);
    bool saved = false;
    // saved is captured by reference. exec blocks, and the dialog and its connection end with this
    // function, so the lambda never outlives the flag.
    connect(&dialog, &NewTenantDialog::tenantSaved, this, [&saved] { saved = true; });
    dialog.exec();
    // The list is rerun in every case; the last row is selected only when a tenant was saved.
    reopen();
    if (saved)
        grid()->selectLastRow();
    showCount();
}

void TenantListWindow::modifyTenant()
{
    if (grid()->rowCount() == 0)
        return;
    const QSqlRecord row = grid()->currentRecord();
    auto text = [&row](const char *field) { return row.value(QLatin1String(field)).toString(); };
    // The braced list fills TenantTexts members in declaration order, so it must follow the
    // struct's field order, with sfrz last.
    EditTenantDialog dialog(row.value(QStringLiteral("iid")).toInt(),
                            {text("fkxm"), text("mz"), text("zjlx"), text("zjhm"), text("xb"), text("fkhj"),
                             text("dhhm"), text("sjhm"), text("zy"), text("zzdw"), text("bzsm"), text("sfrz")},
                            this);
    dialog.exec();
    reopen();
}

void TenantListWindow::deleteTenant()
{
    if (grid()->rowCount() == 0)
        return;
    const int iid = grid()->currentValue(QStringLiteral("iid")).toInt();
    // A tenant marked as living is refused before the database is asked about rooms.
    if (grid()->currentValue(QStringLiteral("sfrz")).toString() == tenants::Living) {
        showMessage(TenantRegister::livingRefusedMessage());
        return;
    }
    TenantRegister reg(databaseConnections()->adoacccon());
    QString error;
    const std::optional<QStringList> rooms = reg.roomsLetTo(iid, &error);
    // A failed query and a tenant still holding rooms both refuse: the first shows the error text,
    // the second the list of rooms.
    if (!rooms || !rooms->isEmpty()) {
        showMessage(rooms ? TenantRegister::letRoomRefusedMessage(*rooms) : error);
        return;
    }
    if (!askYesNo(TenantRegister::deleteQuestion(grid()->currentValue(QStringLiteral("fkxm")).toString())))
        return;
    // The list and the count are refreshed even when remove fails, so they show what the register
    // holds.
    if (!reg.remove(iid, &error))
        showMessage(error);
    reopen();
    showCount();
}

void TenantListWindow::importTenants()
{
    tenants::TenantImport import(databaseConnections()->adoacccon());
    // When importFromSheet reports 0 the grid is left alone; otherwise the last row is selected
    // and the count updated.
    if (importFromSheet(this, import) == 0)
        return;
    reopen();
    grid()->selectLastRow();
    showCount();
}
