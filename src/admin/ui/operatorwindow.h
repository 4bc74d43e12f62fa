#pragma once

#include "admin/operatorregister.h"
#include "app/ui/listwindow.h"
#include "data/ui/entryfields.h"

// "用户管理": the operators of userk. Browsing shows the current row in the fields, read-only; "新增" and
// "修改" open them for typing until "保存" or "取消". Every save asks for the operator's password.
class OperatorWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit OperatorWindow(QWidget *parent = nullptr);

    void addOperator();
    void modifyOperator();
    void cancelEdit();
    // "保存" (also Enter in the ID field): the checks, the password, the row.
    bool saveOperator();
    void deleteOperator();
    // "密码修改" (button or the window's pop-up menu).
    void changePassword();

private:
    enum class Mode { Browsing, Adding, Modifying };

    void buildLayout();
    void setMode(Mode mode);
    void showCurrentRow();
    void refuse(const Refusal &refusal);

    TextFields<OperatorTexts> m_fields{this};
    Mode m_mode = Mode::Browsing;
    QString m_original;     // the code of the operator being changed
    QString m_selectedCode; // of the row last made current in the grid, trimmed and in capitals
};
