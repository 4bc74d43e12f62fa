/*
 * Drives the grants window through its real widgets and checks what reaches the database. The
 * helpers find lists by object name, read their rows, and click or double-click a row at its
 * visual centre with QTest, so focus and the current row change as they would with a mouse.
 * GrantsFixture builds the administration fixture first and then the window; open() makes the
 * window active and types operator "zhang". Each test reads stored grants back with grantsOf and
 * the shown messages through the fixture's prompt recorder, and cleanup resets the logged-in
 * operator. The last test follows grants through a login into the main window's menus.
 */
#include "admin/ui/adminfixture.h"
#include "admin/ui/grantswindow.h"
#include "app/login.h"
#include "app/programsettings.h"
#include "app/ui/mainwindow.h"
#include "common/testregistry.h"
#include "common/widgets.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Returns the window's QListWidget child with this object name, for example "mainFunctions",
// "subFunctions" or "currentFunctions".
QListWidget *list(const QWidget &window, const QString &name)
{
    return child<QListWidget>(window, name);
}

// Collects the row texts from top to bottom, so comparisons also check order; an empty list gives
// an empty QStringList.
QStringList texts(const QListWidget *list)
{
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown << list->item(row)->text();
    return shown;
}

// A double click on the row of that text, as the mouse gives it (it focuses the list as well).
bool doubleClick(QListWidget *list, const QString &text)
{
    // Only an exact, whole-text match counts, and the first match is used; with no match the
    // helper returns false, so callers wrap it in QVERIFY.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    const QPoint at = list->visualItemRect(found.constFirst()).center();
    // The single click comes first, so the row is current and its list has focus when the
    // double-click handler runs; the window picks the list in use from that.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    return true;
}

// A single click makes the row current and puts focus on its list, which turns that list into the
// one the grant and revoke buttons act on.
bool click(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.constFirst()).center());
    return true;
}

void chooseOperator(GrantsWindow &window, const QString &code)
{
    // Sets the edit text rather than an index, as typing does, so codes that are not in the combo,
    // such as "nobody" or "Admin", can be tried.
    choice(window, "operatorCode")->setEditText(code);
}

// The grants window, active, on zhang's grants.
struct GrantsFixture : AdminFixture
{
    using AdminFixture::AdminFixture;
    // Tests call this only after ready() has succeeded, because the && in QVERIFY2 stops at the
    // first false; a window that never becomes active leaves a failure message instead.
    bool open()
    {
        if (!showActive(window))
            return fail("the grants window did not become active");
        chooseOperator(window, "zhang");
        return true;
    }
    // Members are built after the AdminFixture base, so the window is created only once the
    // fixture's database exists, and it loads its operators from that database.
    GrantsWindow window;
};
} // namespace

// The grants window as the administrator uses it: choosing an operator, granting by double click and by button,
// grant all and revoke all, what admin keeps, and a clerk who logs in with what was granted.
class TestGrantsWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, because the login test leaves "zhang" as the current
    // operator for any later test.
    void cleanup() { resetOperator(); }

    void opensWithTheCatalogueAndTheOperators()
    {
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        GrantsWindow window;
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("用户授权管理"));
        QCOMPARE(texts(list(window, "mainFunctions")), QStringList({"基础数据管理", "房间预租管理", "房间收费管理",
                                                                    "查询管理", "系统初始化管理", "系统维护"}));
        QCOMPARE(texts(list(window, "subFunctions")),
                 QStringList({"房间信息管理", "收费名称设置", "房客信息登记", "其它参数设置", "打印信息设置"}));
        // Row 5 is the sixth main function; the sub list follows the current main row and replaces
        // its five entries.
        list(window, "mainFunctions")->setCurrentRow(5);
        QCOMPARE(texts(list(window, "subFunctions")),
                 QStringList({"操作记帐员管理", "操作授权管理", "数据备份恢复", "操作日志查询", "合同模板设置"}));
        QComboBox *code = choice(window, "operatorCode");
        // Two operators are seeded, and none is chosen at first, so the current-functions list
        // starts empty.
        QCOMPARE(code->count(), 2);
        QCOMPARE(code->currentText(), QString());
        QCOMPARE(code->lineEdit()->maxLength(), 8);
        QVERIFY(texts(list(window, "currentFunctions")).isEmpty());
        QCOMPARE(list(window, "currentFunctions")->toolTip(), QStringLiteral("双击此框一项，该功能既被撤消"));
        // The tooltip duration is in milliseconds, so this is four seconds.
        QCOMPARE(list(window, "mainFunctions")->toolTipDuration(), 4000);
        QStringList labels;
        for (const QLabel *label : window.findChildren<QLabel *>())
            labels << label->text();
        QVERIFY(labels.contains("注：权限设置好后，请重新登录系统！"));
        QCOMPARE(button(window, "grant")->text(), QStringLiteral("&S  授 权 "));
        QCOMPARE(button(window, "revokeAll")->text(), QStringLiteral("全部撤消 &N"));

        chooseOperator(window, "zhang");
        QCOMPARE(box(window, "operatorName")->text(), QStringLiteral("张三"));
        chooseOperator(window, "admin");
        // The 27 rows that admin holds match the 27 grants that grant-all gives "zhang" in the
        // next test.
        QCOMPARE(list(window, "currentFunctions")->count(), 27);
    }

    // A double click on a menu grants it with its entries, on an entry grants it with its menu; the buttons follow
    // the list in use, whose caption turns red.
    void grantingByDoubleClickAndByButton()
    {
        GrantsFixture f;
        QVERIFY2(f.ready() && f.open(), f.failure());
        GrantsWindow &window = f.window;
        // A double click on a main function grants the menu and all seven of its entries, which
        // makes the eight rows below in catalogue order.
        QVERIFY(doubleClick(list(window, "mainFunctions"), "查询管理"));
        QCOMPARE(texts(list(window, "currentFunctions")),
                 QStringList({"查询管理", "收费汇总查询", "收费明细查询", "到期报警信息", "房间出租情况查询",
                              "房间出租历史记录查询", "水电收费查询", "日结报表"}));
        // The main list is in use after the double click, so only granting is offered.
        QVERIFY(button(window, "grant")->isEnabled());
        QVERIFY(!button(window, "revoke")->isEnabled());

        QVERIFY(click(list(window, "mainFunctions"), "基础数据管理"));
        QVERIFY(click(list(window, "subFunctions"), "收费名称设置"));
        QTest::mouseClick(button(window, "grant"), Qt::LeftButton);
        // Eight grants already exist, so mid(8) keeps just the two that the button added: the menu
        // code first, then the entry's code.
        QCOMPARE(f.grantsOf("zhang").mid(8), QStringList({"m_jcsjgl", "s_sfmcsz"}));
        QVERIFY(doubleClick(list(window, "subFunctions"), "收费名称设置"));
        // The entry and its menu are already held, so the double click adds nothing and the count
        // stays at 10.
        QCOMPARE(f.grantsOf("zhang").size(), 10);

        QVERIFY(click(list(window, "currentFunctions"), "水电收费查询"));
        QVERIFY(!button(window, "grant")->isEnabled());
        QVERIFY(button(window, "revoke")->isEnabled());
        // The caption of the list in use is the only one styled red; the sub list's caption loses
        // the colour.
        QVERIFY(child<QLabel>(window, "currentLabel")->styleSheet().contains("red"));
        QVERIFY(!child<QLabel>(window, "subLabel")->styleSheet().contains("red"));
        QTest::mouseClick(button(window, "revoke"), Qt::LeftButton);
        QVERIFY(!f.grantsOf("zhang").contains("s_sdcx"));
        QVERIFY(doubleClick(list(window, "currentFunctions"), "查询管理"));
        QVERIFY(!f.grantsOf("zhang").contains("m_cxgl"));
        // Ten grants, minus the revoked entry, minus the revoked menu, leaves 8 rows; revoking the
        // menu does not take its remaining entries with it.
        QCOMPARE(list(window, "currentFunctions")->count(), 8);
        QVERIFY(f.prompt.shown().isEmpty());
        // The five actions above leave five log rows between them, counting the double click that
        // granted nothing new.
        QCOMPARE(f.count("select count(*) from zf_czrzb where czdz in ('授权','撤消权限')"), 5);
    }

    void grantAllAndRevokeAll()
    {
        GrantsFixture f;
        QVERIFY2(f.ready() && f.open(), f.failure());
        GrantsWindow &window = f.window;
        QVERIFY(click(list(window, "mainFunctions"), "系统维护"));
        QTest::mouseClick(button(window, "grantAll"), Qt::LeftButton);
        // With the main list in use, grant-all gives every one of the 27 catalogue entries.
        QCOMPARE(f.grantsOf("zhang").size(), 27);
        QCOMPARE(list(window, "currentFunctions")->count(), 27);
        QVERIFY(click(list(window, "currentFunctions"), "系统维护"));
        // Revoke-all acts only while the current-functions list is in use, so one of its rows is
        // clicked first.
        QTest::mouseClick(button(window, "revokeAll"), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), QStringList{"用户权限删除成功！"});
        QCOMPARE(f.grantsOf("zhang"), QStringList());
        QCOMPARE(list(window, "currentFunctions")->count(), 0);

        // Nothing goes to an operator that does not exist.
        f.prompt.clear();
        chooseOperator(window, "nobody");
        QVERIFY(click(list(window, "mainFunctions"), "系统维护"));
        // grantAll is called directly here, and the double click below is a second route; each one
        // is refused with its own message.
        window.grantAll();
        QVERIFY(doubleClick(list(window, "mainFunctions"), "查询管理"));
        QCOMPARE(f.prompt.texts(),
                 QStringList({"用户代号“nobody”不存在，不能授权！", "用户代号“nobody”不存在，不能授权！"}));
        QCOMPARE(f.grantsOf("nobody"), QStringList());
    }

    // Admin can never lose what it needs to grant: the buttons refuse every revoke, a double click refuses its
    // administration entries and takes any other.
    void administratorCannotLockItselfOut()
    {
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        GrantsWindow window;
        QVERIFY(showActive(window));
        // The operator code is matched as typed: "Admin" is not "admin" and holds no grants.
        chooseOperator(window, "Admin");
        QCOMPARE(list(window, "currentFunctions")->count(), 0); // the code as typed holds nothing
        chooseOperator(window, "admin");
        QVERIFY(click(list(window, "currentFunctions"), "房间信息管理"));
        QTest::mouseClick(button(window, "revoke"), Qt::LeftButton);
        QTest::mouseClick(button(window, "revokeAll"), Qt::LeftButton);
        // The single revoke, the revoke-all and these three double clicks make the five refusals
        // counted below, and none of them removes a grant.
        for (const char *caption : {"操作授权管理", "操作记帐员管理", "系统维护"})
            QVERIFY(doubleClick(list(window, "currentFunctions"), QString::fromUtf8(caption)));
        QCOMPARE(f.prompt.texts(), QStringList(5, "超级用户不能修改!"));
        QCOMPARE(f.prompt.shown().constFirst().title, QStringLiteral("提示"));
        QCOMPARE(f.grantsOf("admin").size(), 27);

        QVERIFY(doubleClick(list(window, "currentFunctions"), "房间信息管理"));
        // Double-clicking any other entry still revokes it, so admin drops from 27 to 26.
        QCOMPARE(f.grantsOf("admin").size(), 26);
        QVERIFY(!f.grantsOf("admin").contains("s_fjxxgl"));
    }

    // Granting with no list in use, or a double click with the grant button off, says so and grants nothing.
    void grantWithoutAChoiceIsRefused()
    {
        GrantsFixture f;
        QVERIFY2(f.ready() && f.open(), f.failure());
        GrantsWindow &window = f.window;
        // No list has been clicked since open(), so there is no list in use and this grant is
        // refused.
        window.grantSelected();
        list(window, "currentFunctions")->setFocus();
        // With focus on the current-functions list the grant button is off, so the main-list
        // double click is refused as well, giving the second warning.
        window.grantMainByDoubleClick();
        QCOMPARE(f.prompt.texts(), QStringList(2, "没有选择权限等级，操作无效!"));
        QCOMPARE(f.prompt.shown().constFirst().kind, Prompt::Kind::Warning);
        QCOMPARE(f.grantsOf("zhang"), QStringList());
    }

    // Grants take effect at the next login: the clerk then finds exactly the granted entries enabled.
    void clerkLogsInWithTheGrantedEntries_data() { testdb::addEngineRows(); }
    void clerkLogsInWithTheGrantedEntries()
    {
        // Fetches the engine for this data row, so the test runs once for each engine that
        // addEngineRows adds.
        LANTING_FETCH_ENGINE(engine);
        AdminFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        {
            GrantsWindow window;
            QVERIFY(showActive(window));
            chooseOperator(window, "zhang");
            QVERIFY(click(list(window, "mainFunctions"), "查询管理"));
            QVERIFY(doubleClick(list(window, "subFunctions"), "水电收费查询"));
        }
        QTemporaryDir home;
        // Settings are kept under a temporary directory, so the run leaves no settings behind when
        // the directory is removed.
        ProgramSettings settings(home.filePath("lanting"));
        MainWindow frame(f.data, &settings);
        LoginService login(f.data, &settings);
        // "zhang" logs in with the fixture's password "5"; the login sets the current operator
        // that the next line reads.
        QCOMPARE(login.attempt({f.scratch.serverField(), "zhang", "5"}), LoginOutcome::Success);
        // Grants are read fresh from the server connection and applied to the frame's menus, which
        // is how they take effect at the next login.
        frame.applyPermissions(LoginService::grantedFunctions(f.data.adoacccon(), currentOperator().OperatorCode));
        QStringList enabled;
        for (QMenu *menu : frame.menuBar()->findChildren<QMenu *>()) {
            for (QAction *action : menu->actions()) {
                // Only enabled, non-separator actions whose names start with "s_" are counted, so
                // menu-level "m_" grants are left out of the comparison.
                if (action->isEnabled() && !action->isSeparator() && action->objectName().startsWith("s_"))
                    enabled << action->objectName();
            }
        }
        QCOMPARE(enabled, QStringList{"s_sdcx"});
        // Clears the PostgreSQL port and database variables, so later tests do not pick them up.
        qunsetenv("LANTING_PG_PORT");
        qunsetenv("LANTING_PG_DATABASE");
    }
};

LANTING_TEST(TestGrantsWindow)
#include "tst_grantswindow.moc"
