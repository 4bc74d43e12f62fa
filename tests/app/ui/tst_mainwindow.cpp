/*
 * Tests MainWindow, the frame of the program, together with its login dialog and local database.
 * Frame bundles a temporary home, program settings, the database connections and the frame built
 * on them. Working windows are faked by ProbeWindow, registered in windowcatalogue under the key
 * that a menu entry or navigation button opens. init clears the catalogue, the operator and the
 * creation counter, so each test sees only the windows it registers. Whole login runs are driven
 * by timers that type into the modal dialog from inside its event loop.
 */
#include "app/databaseconnections.h"
#include "app/login.h"
#include "app/operatorcontext.h"
#include "app/programsettings.h"
#include "app/ui/logindialog.h"
#include "app/ui/mainwindow.h"
#include "app/ui/windowcatalogue.h"
#include "common/scriptedprompt.h"
#include "common/testdb.h"
#include "common/testhome.h"
#include "common/testregistry.h"
#include "data/query.h"
#include "platform/ui/windowgeometry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Stands in for the working windows of other subsystems.
class ProbeWindow : public QWidget
{
public:
    explicit ProbeWindow(const QString &name)
    {
        setObjectName(name);
        ++created;
    }
    // Counts every ProbeWindow built, so a test can tell a reused window from a fresh one; init
    // sets it back to 0.
    static inline int created = 0;
};

void registerProbe(const QString &key)
{
    // The factory captures the key by value and builds a new window on each call. The window is
    // named after the key, so openWindows reports the key.
    windowcatalogue::registerWindow(key, [key] { return new ProbeWindow(key); });
}
} // namespace

// The frame: menus by component name, permissions, navigation buttons, one working window at a time,
// the start-up messages and the login run over it.
class TestMainWindow : public QObject
{
    Q_OBJECT

    struct Frame
    {
        // settings is built from home's path, and frame from data and settings. This depends on
        // members being constructed in declaration order: home, settings, data, frame.
        Frame() : settings(home.path() + "/lanting"), frame(data, &settings) {}
        // Searches every menu below the menu bar, submenus included, because findChildren is
        // recursive. Returns the first action with that object name, or null.
        QAction *entry(const QString &name) const
        {
            for (QMenu *menu : frame.menuBar()->findChildren<QMenu *>()) {
                for (QAction *action : menu->actions()) {
                    if (action->objectName() == name)
                        return action;
                }
            }
            return nullptr;
        }
        // Object names of the widgets in the client area's subwindows; for probes these are the
        // catalogue keys.
        QStringList openWindows() const
        {
            QStringList names;
            for (QMdiSubWindow *sub : frame.clientArea()->subWindowList())
                names << sub->widget()->objectName();
            return names;
        }
        TestHome home;
        ProgramSettings settings;
        DatabaseConnections data;
        MainWindow frame;
    };

    // The frame on screen, without the login over it.
    static void showFrame(Frame &f)
    {
        // A day-long interval keeps the single-shot login from firing while the test runs.
        f.frame.loginTimer().setInterval(24 * 3600 * 1000); // no login over these tests
        f.frame.resize(1000, 700);
        f.frame.show();
        // Exposure is enough here, since these tests read geometry rather than keyboard focus.
        QVERIFY(QTest::qWaitForWindowExposed(&f.frame));
    }

private slots:
    void init()
    {
        // currentOperator is global, so each test starts with no operator code or login state left
        // from another.
        resetOperator();
        windowcatalogue::clear();
        ProbeWindow::created = 0;
    }
    void cleanup() { windowcatalogue::clear(); }

    void menuHasTheFixedComponentNames()
    {
        Frame f;
        const QStringList menus = {"m_jcsjgl", "m_fjydgl", "m_fjsfgl", "m_cxgl", "m_xtcshgl", "m_xtwh"};
        for (const QString &name : menus)
            QVERIFY2(f.frame.menuBar()->findChild<QMenu *>(name), qPrintable(name));
        for (const char *name :
             {"s_fjxxgl", "s_sfmcsz", "s_fkxxdj", "s_qtcssz", "s_dyxxsz", "s_fjyd", "s_czxzgl", "s_sfhzcx", "s_sfmxcx",
              "s_bjxx", "s_fjczqkcx", "s_fjczlscx", "s_sdcx", "s_xtcsh", "s_czygl", "s_sqgl", "s_sjbf", "s_czrz",
              "s_htmbsz"}) {
            QAction *action = f.entry(QString::fromLatin1(name));
            // Every function entry exists and is visible, but starts disabled until permissions
            // enable it.
            QVERIFY2(action && action->isVisible() && !action->isEnabled(), name);
        }
        // N12 is a separator, and N9, the entry on F1, is enabled without any grant.
        QVERIFY(f.entry("N12")->isSeparator());
        QVERIFY(f.entry("N9")->isEnabled());
        QCOMPARE(f.entry("N9")->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(f.entry("s_czxzgl")->text(), QStringLiteral("出租续租退租收费管理"));
        QCOMPARE(f.frame.windowTitle(), QStringLiteral("澜庭房屋出租管理系统网络版"));
    }

    void permissionsEnableExactlyTheGrantedEntries()
    {
        Frame f;
        // Granting m_cxgl and s_sdcx enables that menu and that entry. Its sibling s_sfhzcx stays
        // disabled although its menu is granted, and N6 is enabled by neither name.
        f.frame.applyPermissions({"m_cxgl", "s_sdcx"});
        QVERIFY(f.entry("s_sdcx")->isEnabled());
        QVERIFY(!f.entry("s_sfhzcx")->isEnabled());
        QVERIFY(!f.entry("N6")->isEnabled());
        QVERIFY(f.frame.menuBar()->findChild<QMenu *>("m_cxgl")->menuAction()->isEnabled());
        // A later login with other grants replaces the state.
        f.frame.applyPermissions({"s_fjxxgl"});
        QVERIFY(f.entry("s_fjxxgl")->isEnabled());
        QVERIFY(!f.entry("s_sdcx")->isEnabled());
        // N4 comes on with the s_fjxxgl grant alone, so some entries follow a granted function
        // rather than their own name.
        QVERIFY(f.entry("N4")->isEnabled());
    }

    void navigationButtonsFollowThePermissions()
    {
        ScriptedPrompt prompt;
        Frame f;
        // Each key doubles as its window's name, so openWindows shows which window each button
        // opened.
        for (const char *key : {"s_fjxxgl", "s_sdcx", "arrears", "finance"})
            registerProbe(QString::fromLatin1(key));
        f.frame.applyPermissions({"m_cxgl", "s_sdcx"});
        // A code other than admin, so the finance button is refused below.
        currentOperator().OperatorCode = QStringLiteral("clerk");

        // Each press on these buttons gives exactly the one permission message and opens nothing.
        const QStringList refused = {"房间信息管理", "出租续租管理", "房客信息登记", "收费名称设置", "到期报警信息",
                                     "收费汇总查询", "收费明细查询", "房间出租情况", "房间出租历史"};
        for (const QString &caption : refused) {
            prompt.clear();
            f.frame.pressNavigationButton(caption);
            QCOMPARE(prompt.texts(), QStringList{QStringLiteral("您没有此操作权限")});
        }
        QVERIFY(f.openWindows().isEmpty());

        prompt.clear();
        f.frame.pressNavigationButton(QStringLiteral("水电费查询"));
        QCOMPARE(f.openWindows(), QStringList{"s_sdcx"});
        // The arrears window replaces the water and electricity window, since only one working
        // window stays open.
        f.frame.pressNavigationButton(QStringLiteral("欠费明细查询"));
        QCOMPARE(f.openWindows(), QStringList{"arrears"});
        // Finance is decided by the operator code, not by grants, and clerk is refused with its
        // own message.
        f.frame.pressNavigationButton(QStringLiteral("财务收支管理"));
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("您不是admin用户没有此权限！")});
        QCOMPARE(f.openWindows(), QStringList{"arrears"}); // a refusal leaves open windows open

        // The menu entry opens the same window.
        f.entry("s_sdcx")->trigger();
        QCOMPARE(f.openWindows(), QStringList{"s_sdcx"});
    }

    void financeButtonIsForAdminInAnyCase_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("allowed");
        // Only letter case is ignored. ADMIN and Admin pass, while admin2 shows that the whole
        // code is compared, not a prefix.
        QTest::newRow("admin") << "admin" << true;
        QTest::newRow("upper case") << "ADMIN" << true;
        QTest::newRow("mixed case") << "Admin" << true;
        QTest::newRow("other operator") << "admin2" << false;
    }
    void financeButtonIsForAdminInAnyCase()
    {
        QFETCH(QString, code);
        QFETCH(bool, allowed);
        ScriptedPrompt prompt;
        Frame f;
        // No applyPermissions call here: only the operator code decides whether finance opens.
        registerProbe(windowcatalogue::FinanceKey);
        currentOperator().OperatorCode = code;
        f.frame.pressNavigationButton(QStringLiteral("财务收支管理"));
        QCOMPARE(f.openWindows().size(), allowed ? 1 : 0);
        QCOMPARE(prompt.texts().isEmpty(), allowed);
    }

    void oneWorkingWindowAtATimeAndAlwaysFresh()
    {
        Frame f;
        registerProbe("s_fjxxgl");
        registerProbe("s_fkxxdj");
        f.frame.applyPermissions({"s_fjxxgl", "s_fkxxdj"});
        f.entry("s_fjxxgl")->trigger();
        QPointer<QWidget> rooms = f.frame.clientArea()->subWindowList().value(0)->widget();
        // Opening through the menu places the subwindow at the top left of the client area.
        QCOMPARE(f.frame.clientArea()->subWindowList().value(0)->pos(), QPoint(0, 0));
        f.frame.pressNavigationButton(QStringLiteral("房客信息登记"));
        // A QPointer turns null when its widget is deleted, so this shows the rooms window was
        // destroyed, not just hidden.
        QVERIFY(rooms.isNull()); // closed and gone
        QCOMPARE(f.openWindows(), QStringList{"s_fkxxdj"});
        // Opening the window that is already open still builds a new one: three windows for three
        // openings.
        f.entry("s_fkxxdj")->trigger();
        QCOMPARE(f.openWindows(), QStringList{"s_fkxxdj"});
        QCOMPARE(ProbeWindow::created, 3);
    }

    // A list window opens maximised; restored, it comes back at a size to work with, most of the client area.
    void listWindowsOpenMaximised()
    {
        Frame f;
        registerProbe("s_fjxxgl");
        f.frame.resize(1000, 700);
        f.frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.frame));
        f.frame.openWindow("s_fjxxgl");
        QMdiSubWindow *sub = f.frame.clientArea()->subWindowList().value(0);
        QVERIFY(sub->isMaximized());
        const QSize area = f.frame.clientArea()->viewport()->size();
        // Maximised means filling the viewport; QTRY_COMPARE waits for layout the window system
        // may apply later.
        QTRY_COMPARE(sub->size(), area);

        sub->showNormal();
        // Restored, the window is at least half and at most all of the viewport in each direction.
        QVERIFY2(sub->width() >= area.width() / 2 && sub->height() >= area.height() / 2,
                 qPrintable(QStringLiteral("%1 x %2").arg(sub->width()).arg(sub->height())));
        QVERIFY(sub->width() <= area.width() && sub->height() <= area.height());
        QCOMPARE(sub->pos(), QPoint(0, 0));
        // show armed the login timer, since this test skips showFrame's long interval; it is
        // stopped before the frame goes.
        f.frame.loginTimer().stop();
    }

    // A form that cannot grow opens at its own size at the top left corner, never maximised.
    void fixedFormOpensAtItsOwnSize()
    {
        Frame f;
        windowcatalogue::registerWindow("s_qtcssz", [] {
            auto *window = new ProbeWindow("s_qtcssz");
            window->setFixedSize(320, 180);
            return window;
        });
        showFrame(f);
        f.frame.openWindow("s_qtcssz");
        QMdiSubWindow *sub = f.frame.clientArea()->subWindowList().value(0);
        QVERIFY(!sub->isMaximized());
        QCOMPARE(sub->pos(), QPoint(0, 0));
        QCOMPARE(sub->widget()->size(), QSize(320, 180));
    }

    // Where the operator left a window on this workstation, it opens again: its normal size and whether it was
    // maximised.
    void windowOpensAsItWasLeft()
    {
        QTemporaryDir dir;
        // Placements go to a file in the temporary folder. The store name is emptied before the
        // checks, so a failing check cannot leave it pointing there.
        windowgeometry::setStoreFile(dir.filePath("windows.ini"));
        Frame f;
        registerProbe("s_fjxxgl");
        showFrame(f);
        const QRect left(20, 30, 500, 300);
        // Closing the other windows first makes openWindow build a fresh window that reads the
        // kept placement.
        auto reopen = [&] {
            f.frame.closeOtherWindows();
            f.frame.openWindow("s_fjxxgl");
            return f.frame.clientArea()->subWindowList().value(0);
        };
        QMdiSubWindow *sub = reopen();
        sub->showNormal();
        sub->setGeometry(left);
        sub = reopen();
        const bool normalKept = !sub->isMaximized() && sub->geometry() == left;
        sub->showMaximized();
        sub = reopen();
        const bool maximisedKept = sub->isMaximized();
        // Restoring the window that reopened maximised must bring back the normal geometry kept
        // before: 20,30 at 500x300.
        sub->showNormal();
        const QRect restored = sub->geometry();
        windowgeometry::setStoreFile(QString());
        QVERIFY(normalKept);
        QVERIFY(maximisedKept);
        QCOMPARE(restored, left);
    }

    // Kept on a bigger screen: brought inside the client area, no bigger than it.
    void keptPlacementIsBroughtInsideTheFrame()
    {
        QTemporaryDir dir;
        windowgeometry::setStoreFile(dir.filePath("windows.ini"));
        // A 3000x2000 placement at 900,800 cannot fit a 1000x700 frame. It is stored under the key
        // this window reads and must come back within the viewport, at the viewport's full size.
        windowgeometry::save("child/s_fjxxgl", windowgeometry::Placement{QRect(900, 800, 3000, 2000), {}, false});
        Frame f;
        registerProbe("s_fjxxgl");
        showFrame(f);
        f.frame.openWindow("s_fjxxgl");
        const QRect geometry = f.frame.clientArea()->subWindowList().value(0)->geometry();
        const QRect area(QPoint(0, 0), f.frame.clientArea()->viewport()->size());
        windowgeometry::setStoreFile(QString());
        QVERIFY2(area.contains(geometry), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(geometry.x())
                                                         .arg(geometry.y())
                                                         .arg(geometry.width())
                                                         .arg(geometry.height())));
        QCOMPARE(geometry.size(), area.size());
    }

    void freshProgramFolderGetsItsLocalDatabase()
    {
        ScriptedPrompt prompt;
        TestHome home(false);
        ProgramSettings settings(home.path() + "/lanting");
        DatabaseConnections data;
        MainWindow frame(data, &settings);
        // Opening must succeed with no prompt and leave the local database file on disk.
        QVERIFY(frame.openLocalDatabases());
        QCOMPARE(prompt.texts(), QStringList());
        QVERIFY(QFileInfo::exists(home.localDatabase()));
        QVERIFY(data.bdado().isOpen());
        // The workstation's own file commits through a write-ahead log, flushed to disk at every commit.
        QCOMPARE(scalar(data.bdado(), QStringLiteral("pragma journal_mode")).toString(), QStringLiteral("wal"));
        // synchronous 2 is SQLite's FULL level: the flush at every commit named above.
        QCOMPARE(scalar(data.bdado(), QStringLiteral("pragma synchronous")).toInt(), 2);
    }

    // One message that names the file or folder and says what to do, then the program ends without a login.
    void unusableLocalDatabaseSaysWhatToDo_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expectedStart");
        QTest::newRow("damaged database") << "database"
                                          << "ACCESS数据库出错";
        QTest::newRow("folder cannot be made") << "folder"
                                               << "程序文件夹";
    }
    void unusableLocalDatabaseSaysWhatToDo()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expectedStart);
        ScriptedPrompt prompt;
        TestHome home(false);
        QString named = home.localDatabase();
        if (damage == "database") {
            QFile file(home.localDatabase());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 4096 bytes of x make a file that is not a database, so opening it must fail.
            file.write(QByteArray(4096, 'x'));
        } else {
            // A plain file named plain is created, and LANTING_HOME points below it, where no
            // folder can be made.
            QFile file(home.path() + "/plain");
            QVERIFY(file.open(QIODevice::WriteOnly));
            named = home.path() + "/plain/lanting";
            qputenv("LANTING_HOME", named.toUtf8());
        }
        ProgramSettings settings(home.path() + "/lanting");
        DatabaseConnections data;
        MainWindow frame(data, &settings);
        QVERIFY(!frame.openLocalDatabases());
        QCOMPARE(prompt.texts().size(), 1);
        const QString text = prompt.texts().constFirst();
        // The single message starts with the kind of trouble, names the file or folder with native
        // separators, and tells the operator to restart.
        QVERIFY2(text.startsWith(expectedStart) && text.contains(QDir::toNativeSeparators(named)) &&
                     text.contains(QStringLiteral("重新启动程序")),
                 qPrintable(text));
        // A failed start never arms the login timer.
        QVERIFY(!frame.loginTimer().isActive());
    }

    void startUpOpensTheLocalDatabaseAndArmsTheLoginTimer()
    {
        Frame f;
        f.frame.show();
        // show starts things up, and QTRY waits until the login timer is armed: one second, single
        // shot.
        QTRY_VERIFY(f.frame.loginTimer().isActive());
        QCOMPARE(f.frame.loginTimer().interval(), 1000);
        QVERIFY(f.frame.loginTimer().isSingleShot());
        // The main connection runs on SQLite after start-up.
        QCOMPARE(engineOf(f.data.adoacccon()), Engine::Sqlite);
        QVERIFY(f.data.bdado().isOpen());
        f.frame.loginTimer().stop();
    }

    // The whole login over the frame, on both engines: two wrong passwords, then the right one.
    void loginAfterTwoFailures_data() { testdb::addEngineRows(); }
    void loginAfterTwoFailures()
    {
        LANTING_FETCH_ENGINE(engine);
        ScriptedPrompt prompt;
        Frame f;
        testdb::ScratchDatabase server(engine);
        QVERIFY(f.frame.openLocalDatabases());
        const QString field = server.serverField();
        const QStringList passwords = {"7", "8", "1"};
        int attempts = 0;
        // Runs inside the modal dialog's loop. Until the dialog is active it reschedules itself.
        // Then it types the server, admin and the next password, presses Return, and reschedules
        // while the dialog stays open after a wrong password.
        std::function<void()> type = [&] {
            auto *login = qobject_cast<LoginDialog *>(QApplication::activeModalWidget());
            if (!login) {
                QTimer::singleShot(0, type);
                return;
            }
            login->serverField()->setText(field);
            login->codeField()->setText(QStringLiteral("admin"));
            // attempts counts the passwords typed. 7 and 8 are wrong and 1 is accepted, so three
            // are expected.
            login->passwordField()->setText(passwords.at(attempts++));
            QTest::keyClick(login->passwordField(), Qt::Key_Return);
            if (login->isVisible())
                QTimer::singleShot(0, type);
        };
        // Queued before runLogin, since runLogin does not return until the login has ended.
        QTimer::singleShot(0, type);
        f.frame.runLogin();
        QCOMPARE(attempts, 3);
        QVERIFY(currentOperator().LoginOk);
        // Two wrong passwords give two identical messages, and the successful third attempt adds
        // none.
        QCOMPARE(prompt.texts(), QStringList({"口令错误!,请核对后重新输入！", "口令错误!,请核对后重新输入！"}));
        QVERIFY(f.entry("s_fjxxgl")->isEnabled());
        QCOMPARE(f.frame.statusOperator(), QStringLiteral("admin"));
        QCOMPARE(f.frame.statusDate(), QDate::currentDate().toString("yyyy-MM-dd"));
        QVERIFY(f.frame.expiryTimer().isActive());
        // After login the expiry timer is armed at 1500 ms.
        QCOMPARE(f.frame.expiryTimer().interval(), 1500);
        // The server typed into the dialog is saved into the settings.
        QCOMPARE(f.settings.str_server, field);
        qunsetenv("LANTING_PG_PORT");
        qunsetenv("LANTING_PG_DATABASE");
    }

    void thirdFailureEndsTheProgram()
    {
        ScriptedPrompt prompt;
        Frame f;
        testdb::ScratchDatabase server(Engine::Sqlite);
        QVERIFY(f.frame.openLocalDatabases());
        f.frame.show();
        QTRY_VERIFY(f.frame.loginTimer().isActive());
        // Start-up armed the login timer. Stopping it leaves the explicit runLogin below as the
        // only way the dialog opens.
        f.frame.loginTimer().stop();
        int attempts = 0;
        std::function<void()> type = [&] {
            auto *login = qobject_cast<LoginDialog *>(QApplication::activeModalWidget());
            if (!login) {
                QTimer::singleShot(0, type);
                return;
            }
            login->serverField()->setText(server.serverField());
            // The second attempt uses an unknown code, whose message is checked at index 1. All
            // three attempts count, and the third failure ends the program.
            login->codeField()->setText(attempts == 1 ? QStringLiteral("nobody") : QStringLiteral("admin"));
            login->passwordField()->setText(QStringLiteral("5"));
            ++attempts;
            // login() is called directly here, instead of pressing Return as the previous test
            // does.
            login->login();
            if (login->isVisible())
                QTimer::singleShot(0, type);
        };
        QTimer::singleShot(0, type);
        f.frame.runLogin();
        QCOMPARE(attempts, 3);
        QVERIFY(!currentOperator().LoginOk);
        QCOMPARE(prompt.texts().value(1), QStringLiteral("用户或密码输入不对！"));
        QVERIFY(!f.frame.isVisible()); // the frame closed: the program ends
    }

    void loginWindowKeysAndHints()
    {
        ScriptedPrompt prompt;
        Frame f;
        QVERIFY(f.frame.openLocalDatabases());
        f.settings.str_server = QStringLiteral("db.office");
        LoginDialog login(f.data, &f.settings, &f.frame);
        login.show();
        QCOMPARE(login.windowTitle(), QStringLiteral("用户登录"));
        // The server saved in the settings is offered in the server field.
        QCOMPARE(login.serverField()->text(), QStringLiteral("db.office"));
        // The hints show while admin's password is unchanged; the test below shows them hidden
        // once it has been changed.
        QVERIFY(login.hintLabel()->isVisible());
        QVERIFY(login.hintLabel()->text().contains(QStringLiteral("admin")));
        QCOMPARE(login.secondHintLabel()->text(), QStringLiteral("请及时更改密码"));
        QVERIFY(login.focusTimer().isActive());
        QCOMPARE(login.focusTimer().interval(), 500);

        // Return moves focus from server to code, and from code to password only when the code is
        // not empty.
        QTest::keyClick(login.serverField(), Qt::Key_Return);
        QCOMPARE(login.focusWidget(), login.codeField());
        QTest::keyClick(login.codeField(), Qt::Key_Return); // empty code: stays
        QCOMPARE(login.focusWidget(), login.codeField());
        QTest::keyClicks(login.codeField(), QStringLiteral("admin"));
        QTest::keyClick(login.codeField(), Qt::Key_Return);
        QCOMPARE(login.focusWidget(), login.passwordField());
        QTest::keyClick(login.passwordField(), Qt::Key_Return); // empty password: no attempt
        QVERIFY(prompt.texts().isEmpty());

        login.serverField()->clear();
        login.passwordField()->setText(QStringLiteral("1"));
        // Fields are checked in order. An empty server is reported first and focus returns to it;
        // with a server but no code, the code field gets focus.
        login.login();
        QCOMPARE(prompt.lastText(), QStringLiteral("服务器名称或IP不能为空！"));
        QCOMPARE(login.focusWidget(), login.serverField());
        login.serverField()->setText(QStringLiteral("x"));
        login.codeField()->clear();
        login.login();
        QCOMPARE(prompt.lastText(), QStringLiteral("请输和用户名和密码"));
        QCOMPARE(login.focusWidget(), login.codeField());
        QVERIFY(login.isVisible());
    }

    void passwordOfLettersIsRefusedWithoutCounting()
    {
        ScriptedPrompt prompt;
        Frame f;
        testdb::ScratchDatabase server(Engine::Sqlite);
        QVERIFY(f.frame.openLocalDatabases());
        LoginDialog login(f.data, &f.settings, &f.frame);
        login.show();
        login.serverField()->setText(server.serverField());
        login.codeField()->setText(QStringLiteral("admin"));
        login.passwordField()->setText(QStringLiteral("abc"));
        // A non-numeric password is refused under the title 提示 with focus on the password, and
        // FailedLogins stays 0.
        login.login();
        QCOMPARE(prompt.shown().value(0).title, QStringLiteral("提示"));
        QCOMPARE(prompt.lastText(), QStringLiteral("密码必须为数字值！"));
        QCOMPARE(login.focusWidget(), login.passwordField());
        QCOMPARE(currentOperator().FailedLogins, 0);
        QVERIFY(login.isVisible());
    }

    void hintsHideWhenTheAdminPasswordWasChanged()
    {
        Frame f;
        QVERIFY(f.frame.openLocalDatabases());
        // Changing admin's stored password in userk on the main connection hides both hints.
        QVERIFY(execute(f.data.adoacccon(), "update userk set pd='4711' where dm='admin'"));
        LoginDialog login(f.data, &f.settings, &f.frame);
        login.show();
        QVERIFY(!login.hintLabel()->isVisible());
        QVERIFY(!login.secondHintLabel()->isVisible());
    }

    void operatorWithoutGrantsHasEveryEntryDisabled()
    {
        ScriptedPrompt prompt;
        Frame f;
        testdb::ScratchDatabase server(Engine::Sqlite);
        QVERIFY(f.frame.openLocalDatabases());
        {
            // Opened under its own connection name in a block, so the handle is gone before
            // closeConnection removes the connection.
            QSqlDatabase db = server.open("grants_setup");
            QVERIFY(execute(db, "insert into userk(dm,loginuser,pd,userid) values('clerk','职员','5','002')"));
        }
        closeConnection("grants_setup");
        f.frame.applyPermissions({"s_fjxxgl"}); // left over from an earlier, failed attempt
        LoginDialog login(f.data, &f.settings, &f.frame);
        // The frame's own login path is not used here, so the test applies the clerk's grants
        // itself when the dialog reports a checked operator.
        QObject::connect(&login, &LoginDialog::operatorChecked, &f.frame, [&] {
            f.frame.applyPermissions(LoginService::grantedFunctions(f.data.adoacccon(), "clerk"));
        });
        login.show();
        login.serverField()->setText(server.serverField());
        login.codeField()->setText(QStringLiteral("clerk"));
        login.passwordField()->setText(QStringLiteral("5"));
        login.login();
        QVERIFY(currentOperator().LoginOk);
        QCOMPARE(currentOperator().OperatorUserId, QStringLiteral("002"));
        // No grant rows: every entry is disabled, also those a failed attempt had enabled.
        QVERIFY(!f.entry("s_fjxxgl")->isEnabled());
        QVERIFY(!f.entry("s_sdcx")->isEnabled());
        // N9 stays enabled whatever the grants.
        QVERIFY(f.entry("N9")->isEnabled());
    }
};

LANTING_TEST(TestMainWindow)
#include "tst_mainwindow.moc"
