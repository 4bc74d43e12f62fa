/*
 * Shows a parsed sheet row by row before an import is written, and runs the whole import from file
 * choice to the final count. importFromSheet reads the chosen file, lets the SheetImport check it
 * and build an ImportPreview, and shows that in ImportPreviewDialog. Only on "导入" does it ask the
 * import to write, passing on whether problem rows are skipped. The dialog works out once, when
 * built, whether any row has a problem and whether any can be imported; these two flags decide
 * whether the skip box is offered and when "导入" is enabled.
 */
#include "data/ui/importpreview.h"

#include "data/ui/buttonrow.h"
#include "platform/prompt.h"
#include "platform/ui/filechooser.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QColor ProblemColour(200, 0, 0);
const QColor NoteColour(150, 90, 0);
constexpr int ProblemColumn = 1;

// Example: 10 rows, 8 importable and 2 with problems give "文件中共有10行…其中8行可以导入，2行有问题。", then the
// hint line because problems is above 0.
QString summaryText(const ImportPreview &preview, const QString &recordName)
{
    const int problems = preview.problemRows();
    QString text = ImportPreviewDialog::tr("文件中共有%1行%2记录，其中%3行可以导入，%4行有问题。")
                       .arg(preview.rows.size())
                       .arg(recordName)
                       .arg(preview.importableRows())
                       .arg(problems);
    if (problems > 0)
        text += QLatin1Char('\n') + ImportPreviewDialog::tr("有问题的行不能导入：请在文件中改正后重新导入，或勾选"
                                                            "“跳过有问题的行”只导入其余各行。");
    return text;
}
} // namespace

ImportPreviewDialog::ImportPreviewDialog(const ImportPreview &preview, const QString &recordName, QWidget *parent)
    : QDialog(parent), m_problems(preview.problemRows() > 0), m_importable(preview.importableRows() > 0)
{
    setObjectName(QStringLiteral("ImportPreview"));
    setWindowTitle(tr("导入%1信息 - 预览").arg(recordName));
    setModal(true);

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("preview"));
    fillTable(preview);

    auto *summary = new QLabel(summaryText(preview, recordName), this);
    summary->setObjectName(QStringLiteral("summary"));
    if (m_problems)
        summary->setStyleSheet(QStringLiteral("color: #c80000;"));

    m_leaveOut = new QCheckBox(tr("跳过有问题的行"), this);
    m_leaveOut->setObjectName(QStringLiteral("leaveOut"));
    // Skipping only helps when some rows remain: with no problem rows there is nothing to skip,
    // and with no importable row nothing would be left.
    m_leaveOut->setVisible(m_problems && m_importable);
    connect(m_leaveOut, &QCheckBox::toggled, this, &ImportPreviewDialog::updateConfirm);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_leaveOut);
    buttons->addStretch();
    const QList<QPushButton *> created = addButtons(this, buttons,
                                                    {{tr("导入"), QStringLiteral("confirm"), [this] { accept(); }},
                                                     {tr("取消"), QStringLiteral("cancel"), [this] { reject(); }}});
    // The first button given, "导入", is the one updateConfirm enables and disables.
    m_confirm = created.first();
    for (QPushButton *button : created)
        button->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(summary);
    layout->addLayout(buttons);
    resize(960, 520);
    // Sets the starting state; afterwards only toggling the skip box changes it.
    updateConfirm();
}

void ImportPreviewDialog::fillTable(const ImportPreview &preview)
{
    // The problems come right after the row number, so that a wide sheet never hides them.
    QStringList headers{tr("行号"), tr("问题")};
    headers << preview.titles;
    m_table->setColumnCount(int(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(int(preview.rows.size()));
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(true);
    for (int r = 0; r < preview.rows.size(); ++r) {
        const ImportRow &row = preview.rows.at(r);
        QStringList texts{QString::number(row.sheetRow), (row.problems + row.notes).join(QStringLiteral("；"))};
        texts << row.cells;
        // A row that cannot be imported is red even when it also has notes; an importable row with
        // notes is brown.
        const bool marked = !row.importable() || !row.notes.isEmpty();
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts.at(c));
            if (marked)
                item->setForeground(row.importable() ? NoteColour : ProblemColour);
            m_table->setItem(r, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    // The problem column is capped at 360 after taking its content width, so long messages wrap.
    // Rows are sized only after this, so their heights follow the capped width.
    m_table->setColumnWidth(ProblemColumn, qMin(m_table->columnWidth(ProblemColumn), 360));
    m_table->resizeRowsToContents();
}

bool ImportPreviewDialog::leaveOutProblemRows() const
{
    return m_leaveOut->isChecked();
}

void ImportPreviewDialog::updateConfirm()
{
    // Example: 5 rows, 2 with problems: disabled until the box is ticked. If every row has
    // problems, it stays disabled, since m_importable is false.
    m_confirm->setEnabled(m_importable && (!m_problems || m_leaveOut->isChecked()));
}

int importFromSheet(QWidget *parent, SheetImport &import)
{
    const QString record = import.recordName();
    const QString file = FileChooser::openFileName(parent, ImportPreviewDialog::tr("导入%1信息").arg(record),
                                                   ImportPreviewDialog::tr("Excel或CSV文件(*.xls *.csv)"));
    // An empty name means the file choice was cancelled.
    if (file.isEmpty())
        return 0;
    QString error;
    const std::optional<SheetTable> table = readSheetFile(file, &error);
    // A read failure and a failed check both leave their reason in error, and no preview is shown.
    if (!table || !import.check(*table, &error)) {
        showMessage(error);
        return 0;
    }
    ImportPreviewDialog preview(import.preview(), record, parent);
    // Closing the preview without "导入" writes nothing.
    if (preview.exec() != QDialog::Accepted)
        return 0;
    int written = 0;
    if (!import.write(preview.leaveOutProblemRows(), &written, &error)) {
        showMessage(error);
        return 0;
    }
    showMessage(QStringLiteral("提示"), ImportPreviewDialog::tr("已导入%1条%2记录。").arg(written).arg(record));
    return written;
}
