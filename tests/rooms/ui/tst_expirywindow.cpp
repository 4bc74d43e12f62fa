/*
 * Tests the room expiry check of MainWindow, started by the frame's timer after login, by the
 * navigation button and by the menu entry, and the ExpiryWarningsWindow it opens. ExpiryFixture
 * pins a test clock and builds the frame over the fixture's data. It refills the window catalogue
 * and grants the menu keys used here. addLease places each lease end and warning date relative to
 * the clock's today, so every boundary is a fixed number of days. The other helpers find menu
 * actions by object name, list the visible warning windows among the MDI sub-windows, and read the
 * room numbers shown by the first one.
 */
#include "app/ui/mainwindow.h"
#include "app/ui/windowcatalogue.h"
#include "common/recordingopener.h"
#include "common/sheetreader.h"
#include "common/testclock.h"
#include "common/testregistry.h"
#include "common/widgets.h"
#include "data/ui/datagrid.h"
#include "platform/ui/filechooser.h"
#include "roomfixture.h"
#include "rooms/ui/chargeitemswindow.h"
#include "rooms/ui/expirywarningswindow.h"
#include "windows.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// The frame over a scratch database, with every window registered and the expiry entries granted.
struct ExpiryFixture : RoomFixture
{
    // Members are built in declaration order, so clock exists before frame. The catalogue is
    // cleared and every window registered again so each fixture starts from the same
    // registrations, and the destructor clears it so none carry over. The granted keys include
    // "s_bjxx" and "s_sfmcsz", which the tests reach through menuEntry and openWindow.
    explicit ExpiryFixture(Engine engine = Engine::Sqlite)
        : RoomFixture(engine), clock(QDateTime(QDate(2024, 6, 10), QTime(8, 0))), frame(data, nullptr)
    {
        windowcatalogue::clear();
        registerAllWindows();
        frame.applyPermissions({"m_cxgl", "s_bjxx", "m_jcsjgl", "s_sfmcsz"});
    }
    ~ExpiryFixture() { windowcatalogue::clear(); }
    // A let room whose lease ends daysToEnd from today, warned bjts days before.
    bool addLease(const QString &number, int daysToEnd, int bjts)
    {
        // For example, addLease("A102", 10, 15) sets dqrq to today+10, yjrq to today-5 and ksrq
        // six months before dqrq, so the warning date has already passed. The room is added with
        // fjzt "已租" and the default fjydzt.
        const QDate end = clock.today().addDays(daysToEnd);
        return addRoom(number, number + QStringLiteral("房"), QStringLiteral("已租")) &&
               exec("update zf_fjb set ksrq=:k, dqrq=:d, yjrq=:y, bjts=:b where fjbh=:n",
                    {{"k", end.addMonths(-6)}, {"d", end}, {"y", end.addDays(-bjts)}, {"b", bjts}, {"n", number}});
    }
    // Starts the timer and then invokes its timeout by name, so the check runs at once instead of
    // after the interval. It returns false if the invocation fails.
    bool fireTimer()
    {
        frame.expiryTimer().start();
        // What the timer does when its time has come.
        return QMetaObject::invokeMethod(&frame.expiryTimer(), "timeout");
    }
    // Searches every QMenu under the menu bar for an action with that object name and returns
    // nullptr if none matches; callers use the result directly.
    QAction *menuEntry(const QString &name) const
    {
        for (QMenu *menu : frame.menuBar()->findChildren<QMenu *>()) {
            for (QAction *action : menu->actions()) {
                if (action->objectName() == name)
                    return action;
            }
        }
        return nullptr;
    }
    // Counts only sub-windows whose widget is an ExpiryWarningsWindow and that are not hidden.
    QList<ExpiryWarningsWindow *> warningWindows() const
    {
        QList<ExpiryWarningsWindow *> list;
        for (QMdiSubWindow *sub : frame.clientArea()->subWindowList()) {
            if (auto *window = qobject_cast<ExpiryWarningsWindow *>(sub->widget()); window && !sub->isHidden())
                list << window;
        }
        return list;
    }
    // Reads column 1, the room number, of every row in the first warning window, or returns an
    // empty list when no warning window is open.
    QStringList shownRooms() const
    {
        QStringList list;
        if (ExpiryWarningsWindow *window = warningWindows().value(0)) {
            for (int row = 0; row < child<DataGrid>(*window, "grid")->rowCount(); ++row)
                list << child<DataGrid>(*window, "grid")->model()->index(row, 1).data().toString();
        }
        return list;
    }

    TestClock clock;
    MainWindow frame;
};
} // namespace

// The expiry checks over the frame (after login, from the button, from the menu) and the warning window.
class TestExpiryWindow : public QObject
{
    Q_OBJECT

private slots:
    // rooms: "" none, "warning" a lease within its warning days, "alarm only" a past lease end with a warning
    // date moved far on (a cancelled letting).
    void eachCheckOpensTheWindowOrTellsNothingWasFound_data()
    {
        // trigger is "timer", "button" or "menu". told expects the "nothing found" message. After
        // login an empty result stays silent, while the button and the menu report it. With only a
        // past end date, the button reports nothing found, while the menu opens the window with no
        // rooms listed.
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("rooms");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("told");
        QTest::newRow("after login, nothing: silent") << "timer"
                                                      << "" << false << false;
        QTest::newRow("after login, warning") << "timer"
                                              << "warning" << true << false;
        QTest::newRow("button, nothing") << "button"
                                         << "" << false << true;
        QTest::newRow("button, warning") << "button"
                                         << "warning" << true << false;
        QTest::newRow("button, alarm only") << "button"
                                            << "alarm only" << false << true;
        QTest::newRow("menu, nothing") << "menu"
                                       << "" << false << true;
        QTest::newRow("menu, warning") << "menu"
                                       << "warning" << true << false;
        QTest::newRow("menu, alarm only") << "menu"
                                          << "alarm only" << true << false;
    }
    void eachCheckOpensTheWindowOrTellsNothingWasFound()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, rooms);
        QFETCH(bool, opened);
        QFETCH(bool, told);
        ExpiryFixture f;
        QVERIFY2(f.ready(), f.failure());
        // Warned 10 days ahead of an end 40 days away, so A101's yjrq is today+30 and it is never
        // listed.
        QVERIFY(f.addLease("A101", 40, 10)); // not due
        if (rooms == "warning")
            QVERIFY(f.addLease("A102", 10, 15));
        if (rooms == "alarm only")
            QVERIFY(f.addLease("A103", -3, -903));
        if (trigger == "timer") {
            QVERIFY(f.fireTimer());
        } else if (trigger == "button") {
            f.frame.expiryTimer().start(); // still pending: the button stops it
            QTest::mouseClick(f.frame.findChild<QPushButton *>("nav_" + windowcatalogue::ExpiryByWarningDateKey),
                              Qt::LeftButton);
        } else {
            f.frame.expiryTimer().start();
            f.menuEntry("s_bjxx")->trigger();
        }
        QVERIFY(!f.frame.expiryTimer().isActive());
        QCOMPARE(f.warningWindows().size(), opened ? 1 : 0);
        QCOMPARE(f.prompt.texts(), told ? QStringList{QStringLiteral("没有查到有报警或预警信息！")} : QStringList());
        QCOMPARE(f.shownRooms(), rooms == "warning" ? QStringList{"A102"} : QStringList());
    }

    // The boundaries of the warning date, on both engines, as the list shows them.
    void listShowsTheRoomsInWarning_data() { testdb::addEngineRows(); }
    // Traced against today: A101 has yjrq -5 and is listed, and A102 has yjrq +5 and is not. A103
    // has yjrq -16 and is listed. A104 has yjrq today, so a warning date equal to today counts.
    // A105 is a free room given only a yjrq of yesterday, and it is still listed.
    void listShowsTheRoomsInWarning()
    {
        LANTING_FETCH_ENGINE(engine);
        ExpiryFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addLease("A101", 10, 15)); // listed
        QVERIFY(f.addLease("A102", 10, 5));  // not yet
        QVERIFY(f.addLease("A103", -1, 15)); // ended yesterday
        QVERIFY(f.addLease("A104", 0, 0));   // ends today, no warning days
        QVERIFY(f.addRoom("A105", "空房"));
        QVERIFY(execute(f.db(), "update zf_fjb set yjrq=:y where fjbh='A105'", {{"y", f.clock.today().addDays(-1)}}));
        f.frame.pressNavigationButton(QStringLiteral("到期报警信息"));
        QCOMPARE(f.shownRooms(), QStringList({"A101", "A103", "A104", "A105"}));

        ExpiryWarningsWindow *window = f.warningWindows().value(0);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("房间到期预警/报警信息"));
        // The warning window's sub-window is opened maximized.
        QVERIFY(window->parentWidget()->isMaximized());
        const QAbstractItemModel *model = child<DataGrid>(*window, "grid")->model();
        QStringList titles;
        for (int column = 0; column < model->columnCount(); ++column)
            titles << model->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"序号", "房间编号", "房间名称", "房间类型", "房间面积", "装修情况", "房间设施",
                                      "房间用途", "合同开始日期", "合同到期日期", "日租价格", "月租价格", "电表度数",
                                      "水表度数", "出租类型", "房间状态", "备注说明", "月份数量", "租期天数"}));
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("1"));
        QCOMPARE(model->index(3, 0).data().toString(), QStringLiteral("4"));
        // Column 9 of row 0 is A101's dqrq, ten days after the clock's today, in yyyy-MM-dd form.
        QCOMPARE(model->index(0, 9).data().toString(), QStringLiteral("2024-06-20"));
        QCOMPARE(model->index(3, 15).data().toString(), QStringLiteral("空闲"));
    }

    // With the charge item window already open, the check adds a second sub-window placed at the
    // origin and keeps the first one. A second check from the menu refreshes the same window in
    // place, without a prompt. After that window is closed, the next check opens a new one.
    void windowLeavesOtherWindowsOpenAndIsRefreshedInPlace()
    {
        ExpiryFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addLease("A101", 3, 5));
        f.frame.openWindow(QStringLiteral("s_sfmcsz"));
        f.frame.pressNavigationButton(QStringLiteral("到期报警信息"));
        QCOMPARE(f.frame.clientArea()->subWindowList().size(), 2);
        QVERIFY(qobject_cast<ChargeItemsWindow *>(f.frame.clientArea()->subWindowList().value(0)->widget()));
        // QPointer follows the first window, so the identity checks below still work if that
        // window is deleted.
        QPointer<ExpiryWarningsWindow> first = f.warningWindows().value(0);
        QCOMPARE(first->parentWidget()->pos(), QPoint(0, 0));

        QVERIFY(f.addLease("A102", -5, 5));
        f.menuEntry("s_bjxx")->trigger();
        QCOMPARE(f.warningWindows(), QList<ExpiryWarningsWindow *>{first.data()});
        QCOMPARE(f.shownRooms(), QStringList({"A101", "A102"}));
        QVERIFY(f.prompt.texts().isEmpty());

        // Closed, it lets go of both results; the next check opens a fresh window.
        first->parentWidget()->close();
        // Closing empties both result models, "qyj" and "qydq", that the window shows.
        QCOMPARE(f.data.model(QStringLiteral("qyj"))->rowCount(), 0);
        QCOMPARE(f.data.model(QStringLiteral("qydq"))->rowCount(), 0);
        f.frame.pressNavigationButton(QStringLiteral("到期报警信息"));
        QCOMPARE(f.warningWindows().size(), 1);
        QVERIFY(f.warningWindows().value(0) != first.data());
        QCOMPARE(f.shownRooms(), QStringList({"A101", "A102"}));
    }

    void exportWritesTheListWithoutTheRowNumber()
    {
        ExpiryFixture f;
        QVERIFY2(f.ready(), f.failure());
        // RecordingOpener notes the paths that would be opened after export, so the test can check
        // the written file's name.
        RecordingOpener opener;
        QVERIFY(f.addLease("A101", 3, 5));
        f.frame.pressNavigationButton(QStringLiteral("到期报警信息"));
        ExpiryWarningsWindow *window = f.warningWindows().value(0);
        QVERIFY(window);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("expiry"));
        // Presets the answer to the save dialog. The window adds ".xls" to it, as the opened path
        // below shows.
        FileChooser::setNextFileName(file);
        QTest::mouseClick(child<QPushButton>(*window, "export"), Qt::LeftButton);
        QCOMPARE(opener.opened, QStringList{file + ".xls"});
        QString error;
        const std::optional<Sheet> sheet = readSheet(file + ".xls", &error);
        QVERIFY2(sheet, qPrintable(error));
        // The first two sheet lines start with the room number and room name, so the row number
        // column is not written.
        QCOMPARE(sheet->lines(2), QStringList({"房间编号|房间名称", "A101|A101房"}));
    }

    void exportOfAClosedResultDoesNothing()
    {
        ExpiryFixture f;
        QVERIFY2(f.ready(), f.failure());
        RecordingOpener opener;
        QVERIFY(f.addLease("A101", 3, 5));
        f.frame.pressNavigationButton(QStringLiteral("到期报警信息"));
        ExpiryWarningsWindow *window = f.warningWindows().value(0);
        QVERIFY(window);
        // Clears the result behind the window, leaving nothing to export.
        f.data.model(QStringLiteral("qyj"))->clear();
        FileChooser::setNextFileName(QString()); // a cancel, should the file be asked for
        window->exportGrid();
        QVERIFY(FileChooser::hasNextFileName()); // it was not
        // Uses up the preset name here so that it cannot answer a file request in a later test.
        FileChooser::saveFileName(nullptr, QString(), QString());
        QVERIFY(opener.opened.isEmpty());
        QVERIFY(f.prompt.shown().isEmpty());
    }
};

// Registers the test class with the test registry; the .moc include is needed for the Q_OBJECT
// class declared in this file.
LANTING_TEST(TestExpiryWindow)
#include "tst_expirywindow.moc"
