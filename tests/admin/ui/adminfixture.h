#pragma once

#include "app/operatorcontext.h"
#include "common/windowfixture.h"
#include "rooms/ui/roomfixture.h"

#include <QApplication>
#include <QtTest>

// The window fixture with a second operator, zhang (ID 002, password 5), for the administration windows; the
// operator at work is admin.
struct AdminFixture : WindowFixture
{
    explicit AdminFixture(Engine engine = Engine::Sqlite) : WindowFixture(engine)
    {
        resetOperator();
        currentOperator().OperatorCode = QStringLiteral("admin");
        ready() && addOperator("zhang", "张三", "5", "002");
    }
    bool addOperator(const QString &code, const QString &name, const QString &password, const QString &id)
    {
        return exec("insert into userk(dm,loginuser,pd,userid) values(:dm,:n,:pd,:id)",
                    {{"dm", code}, {"n", name}, {"pd", password}, {"id", id}});
    }
    QStringList column(const QString &sql, const QVariantMap &params = {}) const
    {
        Query query(db(), sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            query.bind(it.key(), it.value());
        if (!query.exec())
            return {query.errorText()};
        QStringList values;
        while (query.next())
            values << query.raw().value(0).toString();
        return values;
    }
    QStringList grantsOf(const QString &code) const
    {
        return column("select funcename from yhqxb where loginuser=:u order by iid", {{"u", code}});
    }
};

// Shows the window and makes it the active one, so that focus moves as the operator sees it.
inline bool showActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// Runs the timers that are due, so that an onNextDialog action that found no dialog is spent before the test
// goes on.
inline void settle()
{
    QCoreApplication::processEvents();
}
