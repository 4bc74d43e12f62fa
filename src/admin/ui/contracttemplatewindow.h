#pragma once

#include <QWidget>

class QComboBox;
class QListWidget;
class QTextEdit;
class QToolButton;

// "合同模板设置": the contract every workstation prints, edited as rich text with the fields the program fills.
class ContractTemplateWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ContractTemplateWindow(QWidget *parent = nullptr);

    // "插入字段": the placeholder of the field chosen in the list, at the cursor.
    void insertField();
    // "保存": the template for every workstation.
    bool saveTemplate();
    // "恢复默认": the template the program ships with, in the editor; saved only with "保存".
    void restoreDefault();

private:
    void buildLayout();
    QLayout *buildFormatBar();
    QWidget *buildFieldList();
    void showFormat();
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setPointSize(const QString &text);
    void setAlignment(Qt::Alignment alignment);

    QTextEdit *m_editor = nullptr;
    QListWidget *m_fields = nullptr;
    QComboBox *m_size = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QToolButton *m_underline = nullptr;
};
