/*
 * Edits two things in one window: the option entries in the grid, each a title with a content
 * text, and two program options kept in the program settings. The entry row above the grid adds an
 * entry through OptionLists and then selects the last row; delete removes the grid's current entry
 * by its iid. The group below shows two check boxes read through ProgramOptions and saves both
 * together, then reads them back. Two unit price fields are filled from the database but are never
 * shown.
 */
#include "admin/ui/otherparameterswindow.h"

#include "admin/optionlists.h"
#include "admin/programoptions.h"
#include "app/databaseconnections.h"
#include "app/programsettings.h"
#include "data/textformat.h"
#include "data/ui/numericedit.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Column and field names of the option rows. The two price names are used only as field names,
// never as grid columns.
const QString Title = QStringLiteral("fzbz");
const QString Content = QStringLiteral("fznr");
const QString ElectricityPrice = QStringLiteral("dfdj");
const QString WaterPrice = QStringLiteral("sfdj");
} // namespace

OtherParametersWindow::OtherParametersWindow(QWidget *parent) : ListWindow(sharedquery::OptionEntries, parent)
{
    setObjectName(QStringLiteral("OtherParametersWindow"));
    setWindowTitle(tr("其它参数设置"));
    buildLayout();

    setColumns({{Title, tr("参数标题"), 150}, {Content, tr("参数内容"), 220}});
    // The title box is filled before the list opens, so it offers the titles known to OptionLists
    // from the start.
    fillTitles();
    open(OptionLists::list());
    readOptions();
}

void OtherParametersWindow::buildLayout()
{
    // The title box is editable without inserting typed text, so a new title can be typed while
    // the known titles stay available as choices.
    auto *title = m_fields.add(Title, new QComboBox(this));
    title->setEditable(true);
    title->setInsertPolicy(QComboBox::NoInsert);
    title->setMinimumWidth(160);
    auto *content = m_fields.add(Content, new QLineEdit(this));
    content->setMinimumWidth(160);

    auto *entry = new QGridLayout;
    entry->setHorizontalSpacing(8);
    entry->addWidget(new QLabel(tr("参数标题"), this), 0, 0);
    entry->addWidget(title, 0, 1);
    entry->addWidget(new QLabel(tr("参数内容"), this), 1, 0);
    entry->addWidget(content, 1, 1);
    auto *actions = new QHBoxLayout;
    addButtons(actions, {{tr("保存"), QStringLiteral("saveEntry"), [this] { saveEntry(); }},
                         {tr("删除"), QStringLiteral("remove"), [this] { deleteEntry(); }},
                         {tr("返回"), QStringLiteral("back"), [this] { close(); }}});
    actions->addStretch();
    entry->addLayout(actions, 2, 0, 1, 2);

    grid()->setMinimumSize(430, 260);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addLayout(entry);
    layout->addWidget(grid(), 1);
    layout->addWidget(buildOptionsGroup());
    // The width is at least 460 pixels and the window cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

QWidget *OtherParametersWindow::buildOptionsGroup()
{
    auto *group = new QGroupBox(tr("水电费单价设置"), this);
    m_perArea = new QCheckBox(tr("物业管理费按每平方面积收费"), group);
    m_perArea->setObjectName(QStringLiteral("strmj"));
    m_readings = new QCheckBox(tr("账单打印时启用打印水电抄表数"), group);
    m_readings->setObjectName(QStringLiteral("strdysd"));
    // Kept from the unit price settings; never shown.
    auto *electricity = m_fields.add(ElectricityPrice, new QLineEdit(group));
    auto *water = m_fields.add(WaterPrice, new QLineEdit(group));
    attachNumericKeys(electricity, NumericKeys::Decimal);
    attachNumericKeys(water, NumericKeys::Decimal);
    auto *electricityLabel = new QLabel(tr("电费单价："), group);
    auto *waterLabel = new QLabel(tr("水费单价："), group);
    for (QWidget *hidden : std::initializer_list<QWidget *>{electricity, water, electricityLabel, waterLabel})
        hidden->hide();

    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_perArea);
    groupLayout->addWidget(m_readings);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    addButtons(saveRow, {{tr("保存"), QStringLiteral("saveOptions"), [this] { saveOptions(); }}});
    groupLayout->addLayout(saveRow);
    return group;
}

void OtherParametersWindow::fillTitles()
{
    QString error;
    const QStringList titles = OptionLists(databaseConnections()->adoacccon()).titles(&error);
    // A read error is shown, but the box is still refilled with whatever titles were returned.
    if (!error.isEmpty())
        showMessage(error);
    auto *box = m_fields.field<QComboBox>(Title);
    // The typed text is saved and put back, because clear() would otherwise wipe it.
    const QString typed = box->currentText();
    box->clear();
    box->addItems(titles);
    box->setEditText(typed);
}

void OtherParametersWindow::readOptions()
{
    QString error;
    const std::optional<ProgramOptions::UnitPrices> prices =
        ProgramOptions(databaseConnections()->adoacccon()).unitPrices(&error);
    // A price that could not be read shows nothing, never 0.
    m_fields.setText(ElectricityPrice, prices ? prices->electricity.toString() : QString());
    m_fields.setText(WaterPrice, prices ? prices->water.toString() : QString());
    if (!prices)
        showMessage(error);
    // Without a settings instance the two check boxes keep their current state.
    if (const ProgramSettings *settings = ProgramSettings::instance()) {
        m_perArea->setChecked(ProgramOptions::feePerArea(*settings));
        m_readings->setChecked(ProgramOptions::printsMeterReadings(*settings));
    }
}

void OtherParametersWindow::saveEntry()
{
    QString error;
    // Only a Failed outcome stops here. Any other outcome reopens the list, selects the last row
    // and empties the content field for the next entry, while the title stays.
    if (OptionLists(databaseConnections()->adoacccon()).add(m_fields.text(Title), m_fields.text(Content), &error) ==
        OptionLists::Added::Failed) {
        showMessage(error);
        return;
    }
    reopen();
    grid()->selectLastRow();
    m_fields.setText(Content, QString());
}

void OtherParametersWindow::deleteEntry()
{
    if (!askYesNo(tr("您确定要删除此条记录吗？")))
        return;
    // Nothing is deleted without a current row. The entry is found by its iid column, which is not
    // one of the grid's shown columns.
    if (grid()->rowCount() == 0 || grid()->currentRow() < 0)
        return;
    QString error;
    if (!OptionLists(databaseConnections()->adoacccon()).remove(grid()->currentValue(QStringLiteral("iid")), &error)) {
        showMessage(error);
        return;
    }
    reopen();
    m_fields.setText(Content, QString());
}

bool OtherParametersWindow::saveOptions()
{
    ProgramSettings *settings = ProgramSettings::instance();
    if (!settings) {
        showMessage(tr("程序设置不可用，参数没有保存"));
        return false;
    }
    QString error;
    if (!ProgramOptions(databaseConnections()->adoacccon())
             .save(*settings, m_perArea->isChecked(), m_readings->isChecked(), &error)) {
        showMessage(error);
        return false;
    }
    // Reading the options back after saving shows them as they are now stored.
    readOptions();
    showMessage(tr("数据保存成功！"));
    return true;
}
