#pragma once

#include "data/sheetimport.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The preview of an import: every row of the sheet ("preview": its row number, its problems, the fields), a
// summary ("summary"), and the buttons "导入" ("confirm") and "取消" ("cancel"). Rows with problems are red,
// rows with notes brown. "导入" is enabled only when no row has a problem, or when the operator ticks "跳过有问题的
// 行" ("leaveOut", offered when some rows have problems and others none).
class ImportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    ImportPreviewDialog(const ImportPreview &preview, const QString &recordName, QWidget *parent = nullptr);

    bool leaveOutProblemRows() const;

private:
    void fillTable(const ImportPreview &preview);
    void updateConfirm();

    bool m_problems = false;
    bool m_importable = false;
    QTableWidget *m_table = nullptr;
    QCheckBox *m_leaveOut = nullptr;
    QPushButton *m_confirm = nullptr;
};

// "导入" of a list window: the operator chooses a .xls or .csv file, the import checks it, the preview shows every
// row, and on "导入" the rows are written. Returns the number of records written (0 for a cancel or a failure,
// which the operator has been told about).
int importFromSheet(QWidget *parent, SheetImport &import);
