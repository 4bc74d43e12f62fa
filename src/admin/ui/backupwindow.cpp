#include "admin/ui/backupwindow.h"

#include "admin/ui/backupflow.h"
#include "data/ui/buttonrow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BackupWindow::BackupWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BackupWindow"));
    setWindowTitle(tr("数据备份恢复"));

    auto *group = new QGroupBox(tr("数据备份恢复"), this);
    auto *texts = new QVBoxLayout(group);
    for (const QString &line : {tr("备份：把服务器上的全部数据保存到一个备份文件中，任何一台工作站都可以读取。"),
                                tr("恢复：用备份文件中的数据替换服务器上现有的全部数据（操作日志保留）。"),
                                tr("恢复之前会显示备份的日期，请确认后再恢复。")})
        texts->addWidget(new QLabel(line, group));
    auto *warning = new QLabel(tr("注意：恢复后，备份之后录入的数据将不复存在！"), group);
    warning->setStyleSheet(QStringLiteral("color: #c00000;"));
    texts->addWidget(warning);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    addButtons(this, buttons,
               {{tr("数据备份"), QStringLiteral("backup"), [this] { backUp(); }},
                {tr("数据恢复"), QStringLiteral("restore"), [this] { restore(); }},
                {tr("返回"), QStringLiteral("back"), [this] { close(); }}});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

bool BackupWindow::backUp()
{
    return backupflow::backUp(this);
}

bool BackupWindow::restore()
{
    return backupflow::restore(this);
}
