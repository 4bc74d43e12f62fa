#pragma once

#include <QDialog>

class DataGrid;
class QSqlQueryModel;

// "收费明细查询" opened from the charge summary: the lines of one settled document, modal, with "返回".
class DocumentLinesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DocumentLinesDialog(QWidget *parent = nullptr);

    // Reads the lines of the document (zdlsh, fjbh); false with the reason when the statement fails.
    bool load(const QString &zdlsh, const QString &fjbh, QString *error);
    int rowCount() const;

private:
    QSqlQueryModel *m_lines = nullptr;
    DataGrid *m_grid = nullptr;
};
