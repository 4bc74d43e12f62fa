#pragma once

#include "admin/grantregister.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// "用户授权管理": the grants of one operator against the catalogue of menus and entries. The list that last got
// the focus decides what the grant and revoke buttons do. Changes are written at once and take effect at the
// operator's next login.
class GrantsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit GrantsWindow(QWidget *parent = nullptr);

    // "&S  授 权 ": the selected main function with its entries, or the selected entry with its menu,
    // depending on the active list.
    void grantSelected();
    // A double click in "主要功能" / "相关子功能".
    void grantMainByDoubleClick();
    void grantSubByDoubleClick();
    // " 撤 消   &Q": the selected current function; nothing of admin's.
    void revokeSelected();
    // A double click in "当前使用功能": the selected current function; admin keeps its administration entries.
    void revokeByDoubleClick();
    void revokeAll();
    void grantAll();

    // The operator code as typed, without its blanks.
    QString operatorCode() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class ActiveList { None, Main, Sub, Current };

    void buildLayout();
    QWidget *listColumn(const QString &caption, const QString &hint, QListWidget *list, QLabel **label);
    void fillOperators();
    void fillMainFunctions();
    void fillSubFunctions();
    void operatorChosen(const QString &text);
    void readCurrentFunctions();
    void activate(ActiveList list);
    bool grantMain();
    bool grantSub();
    bool revoke(bool wholeAdminRefused);
    bool report(bool done, const QString &error);

    GrantRegister m_grants;
    ActiveList m_active = ActiveList::None;
    QComboBox *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QListWidget *m_main = nullptr;
    QListWidget *m_sub = nullptr;
    QListWidget *m_current = nullptr;
    QLabel *m_mainLabel = nullptr;
    QLabel *m_subLabel = nullptr;
    QLabel *m_currentLabel = nullptr;
    QPushButton *m_grant = nullptr;
    QPushButton *m_revoke = nullptr;
    QPushButton *m_revokeAll = nullptr;
    QPushButton *m_grantAll = nullptr;
};
