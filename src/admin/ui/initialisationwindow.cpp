/*
 * Builds the system initialisation window: a year box with its own clear button, and a warning
 * group with the initialise and back buttons. Each button runs a member that first asks the
 * operator to confirm, then hands the work to SystemInitialisation over the shared database
 * connections and shows the outcome in a message box. Initialise offers a backup before anything
 * is erased and closes the window only after success. Clearing old meter lines leaves the window
 * open.
 */
#include "admin/ui/initialisationwindow.h"

#include "admin/systeminitialisation.h"
#include "admin/ui/backupflow.h"
#include "app/databaseconnections.h"
#include "data/ui/buttonrow.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

InitialisationWindow::InitialisationWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("InitialisationWindow"));
    setWindowTitle(tr("系统初始化"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(buildYearGroup());
    layout->addWidget(buildInitialisationGroup());
    // The width never falls below 380 pixels, the height is what the two groups need, and the
    // window cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}

QWidget *InitialisationWindow::buildYearGroup()
{
    auto *group = new QGroupBox(tr("清除指定年份以前的水电费数据"), this);
    m_year = new QComboBox(group);
    m_year->setObjectName(QStringLiteral("year"));
    // The box is editable, but typed text never becomes a new choice; the choices come from
    // SystemInitialisation, and the text starts at the default year for today's date.
    m_year->setEditable(true);
    m_year->setInsertPolicy(QComboBox::NoInsert);
    m_year->addItems(SystemInitialisation::yearChoices());
    m_year->setEditText(SystemInitialisation::defaultYear(today()));
    m_year->setMinimumWidth(100);
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(tr("年份"), group));
    row->addWidget(m_year);
    addButtons(this, row, {{tr("清除"), QStringLiteral("clear"), [this] { clearOldMeterLines(); }}});
    row->addStretch();
    return group;
}

QWidget *InitialisationWindow::buildInitialisationGroup()
{
    auto *group = new QGroupBox(tr("清除"), this);
    auto *layout = new QVBoxLayout(group);
    auto *attention = new QLabel(tr("注意："), group);
    attention->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    layout->addWidget(attention);
    for (const QString &line : {tr("系统如果被初始化，则原有的"), tr("数据将被清空，且不可恢复！")}) {
        auto *label = new QLabel(line, group);
        label->setStyleSheet(QStringLiteral("color: #c00000;"));
        layout->addWidget(label);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    addButtons(this, buttons,
               {{tr("初始化"), QStringLiteral("initialise"), [this] { initialise(); }},
                {tr("返回"), QStringLiteral("back"), [this] { close(); }}});
    layout->addLayout(buttons);
    return group;
}

bool InitialisationWindow::initialise()
{
    if (!askYesNo(tr("您确定要进行初始化吗，如果是则现有数据将全部清空，且不能恢复？")))
        return false;
    // The backup runs only when the operator says yes, and a failed backup cancels the whole
    // initialisation, so nothing is erased after a backup that was asked for did not succeed.
    // Answering no goes straight on.
    if (askYesNo(tr("初始化之前要先备份数据吗？")) && !backupflow::backUp(this)) {
        showMessage(tr("数据没有备份，初始化已取消。"));
        return false;
    }
    QString error;
    if (!SystemInitialisation::initialise(databaseConnections()->adoacccon(), databaseConnections()->bdado(), &error)) {
        showMessage(error);
        return false;
    }
    showMessage(tr("数据清除成功！"));
    close();
    return true;
}

bool InitialisationWindow::clearOldMeterLines()
{
    if (!askYesNo(tr("您确定要清除吗？")))
        return false;
    QString error;
    // The typed year is checked against today before any row is touched; an unreadable year puts
    // the focus back in the box so it can be corrected.
    const std::optional<int> year = SystemInitialisation::readYear(m_year->currentText(), today(), &error);
    if (!year) {
        showMessage(error);
        m_year->setFocus();
        return false;
    }
    if (!SystemInitialisation::clearMeterLines(databaseConnections()->adoacccon(), *year, &error)) {
        // The message tells the operator the data were left as they were, followed by the error
        // text.
        showMessage(tr("清除没有完成，数据没有改变：%1").arg(error));
        return false;
    }
    showMessage(tr("清除成功！"));
    return true;
}
