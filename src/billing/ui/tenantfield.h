#pragma once

#include <QObject>

class LeaseGrid;
class QLineEdit;
class QPushButton;

// How the tenant of a lease is entered: typed as an ordinary name (renewal, check-out), or picked from the tenants
// living in no room (rent-out), the name read-only.
enum class TenantEntry { Typed, Picked };

// The tenant's name in a lease window, "房客姓名". Picked, the ">>>" beside it shows while the name or the button
// has the focus and opens the tenant picker; the chosen tenant's name is shown and `picked` tells its key.
class TenantField : public QObject
{
    Q_OBJECT
public:
    TenantField(LeaseGrid &grid, TenantEntry entry, int row, int column);

    QLineEdit *name() const { return m_name; }

signals:
    void picked(int iid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *addPickButton(QWidget *window);
    void pick();

    QLineEdit *m_name = nullptr;
    QPushButton *m_pick = nullptr;
};
