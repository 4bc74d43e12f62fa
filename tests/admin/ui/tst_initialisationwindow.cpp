/*
 * Tests the initialisation window against a server seeded with rows in every table and a local
 * workstation database holding one pending line. The prompt recorder is given answers in the order
 * the questions come: the initialisation question first, then whether to back up first, then any
 * later confirmation. It also records every message, so each test checks both what was said and
 * which rows remain. FileChooser::setNextFileName sets the name the next file dialog returns, and
 * the fixed test clock decides which years are offered and accepted.
 */
#include "admin/businessdata.h"
#include "admin/databasebackup.h"
#include "admin/ui/adminfixture.h"
#include "admin/ui/initialisationwindow.h"
#include "app/programsettings.h"
#include "app/ui/mainwindow.h"
#include "common/testclock.h"
#include "common/testregistry.h"
#include "common/widgets.h"
#include "platform/ui/filechooser.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The first question initialise() asks; the first value in each answer list replies to it.
const QString Question = QStringLiteral("您确定要进行初始化吗，如果是则现有数据将全部清空，且不能恢复？");
// Asked only after a yes to the first question; the second answer value replies to it, and a yes
// leads to the file dialog.
const QString BackupQuestion = QStringLiteral("初始化之前要先备份数据吗？");

// The administration fixture with rows in every table of the server, and the workstation's local database
// with one pending line.
struct OfficeFixture : AdminFixture
{
    // The requires are chained with &&, so the first failing step stops the later ones and keeps
    // its own message for failure().
    explicit OfficeFixture(Engine engine = Engine::Sqlite) : AdminFixture(engine), local(Engine::Sqlite)
    {
        QString error;
        // The local database is opened first; the pending line is then written through
        // data.bdado(), the same connection that localLines() reads.
        require(local.open(DatabaseConnections::LocalConnection).isOpen(), "no local database") &&
            require(businessdata::seedEveryTable(db(), &error), error) &&
            require(execute(data.bdado(), "insert into zf_fjsfmxlsb(fjbh,sflx) values('A101','电费')", {}, &error),
                    error);
    }
    // Counts the local pending lines: 1 after construction, and 0 once an initialisation has
    // succeeded.
    int localLines() const { return scalar(data.bdado(), "select count(*) from zf_fjsfmxlsb").toInt(); }

    // Always SQLite, whatever engine the server runs on.
    testdb::ScratchDatabase local;
};
} // namespace

// The initialisation window: the question, the backup it offers, success said only after success, a failure
// that keeps every row and the window; clearing old meter lines by year.
class TestInitialisationWindow : public QObject
{
    Q_OBJECT

    TestClock m_clock{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};

private slots:
    // Resets the operator after each test function, for the tests that follow.
    void cleanup() { resetOperator(); }

    void opensWithLastYearAndTheWarning()
    {
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        InitialisationWindow window;
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("系统初始化"));
        QComboBox *year = choice(window, "year");
        QVERIFY(year->isEditable());
        // The clock's year is 2026, so the window proposes 2025, the year before.
        QCOMPARE(year->currentText(), QStringLiteral("2025"));
        // Twelve years are offered, none of them as early as 2011.
        QCOMPARE(year->count(), 12);
        QCOMPARE(year->findText("2011"), -1);
        QStringList labels;
        for (const QLabel *label : window.findChildren<QLabel *>())
            labels << label->text();
        // Compares the labels in the order findChildren returns them, which pins down their texts
        // as well as their number.
        QCOMPARE(labels, QStringList({"年份", "注意：", "系统如果被初始化，则原有的", "数据将被清空，且不可恢复！"}));
    }

    void initialisationEmptiesTheBusinessData_data() { testdb::addEngineRows(); }
    void initialisationEmptiesTheBusinessData()
    {
        LANTING_FETCH_ENGINE(engine);
        OfficeFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        InitialisationWindow window;
        window.show();
        // Yes to initialising, no to the backup, so no file dialog appears.
        f.prompt.answer({true, false});
        QTest::mouseClick(button(window, "initialise"), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), QStringList({Question, BackupQuestion, "数据清除成功！"}));
        QCOMPARE(f.prompt.shown().constFirst().title, QStringLiteral("询问"));
        // A finished initialisation closes the window.
        QVERIFY(!window.isVisible());
        for (const QString &table : {"zf_fjb", "zf_fkxxb", "zf_fjsfmxb", "zf_fjsfhzb", "zf_fjczbakb", "zf_ydb"})
            QVERIFY2(f.count("select count(*) from " + table) == 0, qPrintable(table));
        // The three rows of zf_sfxmb survive; only the six tables above are emptied.
        QCOMPARE(f.count("select count(*) from zf_sfxmb"), 3);
        // The local pending line is cleared along with the server tables.
        QCOMPARE(f.localLines(), 0);
    }

    // Opened in the frame as the menu opens it, the window goes, frame and all, after "返回" and after a
    // finished initialisation; a refused one leaves it open.
    void leavesTheFrame_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("open");
        // "back" asks nothing; the answers queued for it are simply left unused.
        QTest::newRow("back") << "back" << false << false;
        QTest::newRow("initialised") << "initialise" << true << false;
        QTest::newRow("not initialised") << "initialise" << false << true;
    }
    void leavesTheFrame()
    {
        QFETCH(QString, button);
        QFETCH(bool, yes);
        QFETCH(bool, open);
        OfficeFixture f;
        QVERIFY2(f.ready(), f.failure());
        QTemporaryDir home;
        ProgramSettings settings(home.filePath(QStringLiteral("lanting")));
        MainWindow frame(f.data, &settings);
        frame.show();
        // QPointer becomes null once the window is deleted, which is how the test sees that it has
        // gone.
        QPointer<InitialisationWindow> window = new InitialisationWindow;
        frame.showChild(window);
        f.prompt.answer({yes, false});
        // The local QString named button hides the helper function, hence the global :: qualifier.
        QTest::mouseClick(::button(*window, button), Qt::LeftButton);
        // Delivers pending deleteLater calls so that a closed window is actually destroyed before
        // the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window.isNull(), !open);
        // Posted events run first and deferred deletes run after them, so the MDI sub-window that
        // held the window can go too.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(frame.clientArea()->subWindowList().size(), open ? 1 : 0);
        QCOMPARE(f.prompt.texts().contains(QStringLiteral("数据清除成功！")), button == "initialise" && yes);
    }

    void answeringNoChangesNothing()
    {
        OfficeFixture f;
        QVERIFY2(f.ready(), f.failure());
        const QMap<QString, QStringList> before = businessdata::tableRows(f.db());
        InitialisationWindow window;
        window.show();
        // No answers are queued, and both calls come back false with the rows unchanged, as after
        // a no to each question.
        QVERIFY(!window.initialise());
        QVERIFY(!window.clearOldMeterLines());
        // The second message is clearOldMeterLines' confirmation; the initialisation stopped at
        // its first question, so the backup question never appears.
        QCOMPARE(f.prompt.texts(), QStringList({Question, "您确定要清除吗？"}));
        QCOMPARE(businessdata::tableRows(f.db()), before);
        QCOMPARE(f.localLines(), 1);
        QVERIFY(window.isVisible());
    }

    // The backup it offers comes first; a backup that is not made stops the initialisation.
    void initialisationOffersABackupFirst()
    {
        OfficeFixture f;
        QVERIFY2(f.ready(), f.failure());
        const int rooms = f.count("select count(*) from zf_fjb");
        QTemporaryDir dir;
        InitialisationWindow window;
        window.show();

        FileChooser::setNextFileName(QString()); // the operator cancels the file dialog
        f.prompt.answer({true, true});
        // Yes to both questions, but the empty file name cancels the backup, and the
        // initialisation stops before deleting anything.
        QVERIFY(!window.initialise());
        QCOMPARE(f.prompt.lastText(), QStringLiteral("数据没有备份，初始化已取消。"));
        QCOMPARE(f.count("select count(*) from zf_fjb"), rooms);

        f.prompt.clear();
        const QString path = dir.filePath("初始化之前");
        FileChooser::setNextFileName(path);
        f.prompt.answer({true, true});
        QVERIFY(window.initialise());
        // Message 0 is the question, 1 the backup question, and 2 the backup result, whose file
        // name gets ".ltbak" appended.
        QCOMPARE(f.prompt.texts().value(2), "数据备份成功！备份文件：" + path + ".ltbak");
        QCOMPARE(f.prompt.lastText(), QStringLiteral("数据清除成功！"));
        QCOMPARE(f.count("select count(*) from zf_fjb"), 0);
        QString error;
        // Checks that the written file is a readable backup, not merely that a file exists.
        QVERIFY2(DatabaseBackup::inspect(path + ".ltbak", &error), qPrintable(error));
    }

    // A table that cannot be emptied: the error is shown, nothing is deleted anywhere, the window stays.
    void failureDeletesNothingAndKeepsTheWindow_data() { testdb::addEngineRows(); }
    void failureDeletesNothingAndKeepsTheWindow()
    {
        LANTING_FETCH_ENGINE(engine);
        OfficeFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // With zf_ydb renamed, the window cannot empty that table, and the snapshot is taken after
        // the rename so it shows the state the failure must keep.
        QVERIFY(f.exec("alter table zf_ydb rename to zf_ydb_gone"));
        const QMap<QString, QStringList> before = businessdata::tableRows(f.db());
        InitialisationWindow window;
        window.show();
        f.prompt.answer({true, false});
        QVERIFY(!window.initialise());
        QVERIFY2(f.prompt.lastText().startsWith("初始化没有完成，数据没有清除："), qPrintable(f.prompt.lastText()));
        QVERIFY(!f.prompt.texts().contains("数据清除成功！"));
        QVERIFY(window.isVisible());
        // Every other table keeps its rows, so deletions already made in this initialisation are
        // not left in place.
        QCOMPARE(businessdata::tableRows(f.db()), before);
        // A failure on the server also leaves the local pending line alone.
        QCOMPARE(f.localLines(), 1);
    }

    void clearingTakesASoundYear_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("remaining");
        QTest::newRow("2025") << "2025"
                              << "清除成功！" << 2;
        QTest::newRow("empty") << ""
                               << "年份不能为空！" << 4;
        QTest::newRow("two digits") << "25"
                                    << "年份“25”不对：请输入四位数字的年份，且不能晚于今年！" << 4;
        QTest::newRow("next year") << "2027"
                                   << "年份“2027”不对：请输入四位数字的年份，且不能晚于今年！" << 4;
    }
    void clearingTakesASoundYear()
    {
        QFETCH(QString, year);
        QFETCH(QString, message);
        QFETCH(int, remaining);
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        for (const char *line : {"'电费',2024", "'水费',2024", "'电费',2025", "'房租租金',2020"})
            QVERIFY(f.exec(QStringLiteral("insert into zf_fjsfmxb(sflx,nf) values(%1)").arg(line)));
        InitialisationWindow window;
        window.show();
        choice(window, "year")->setEditText(year);
        // The clearing question comes before the year is checked, as the two-message list below
        // shows for every row.
        f.prompt.answer({true});
        QTest::mouseClick(button(window, "clear"), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), QStringList({"您确定要清除吗？", message}));
        QCOMPARE(f.count("select count(*) from zf_fjsfmxb"), remaining);
        QVERIFY(window.isVisible());
    }
};

LANTING_TEST(TestInitialisationWindow)
#include "tst_initialisationwindow.moc"
