/*
 * Drives the room status window against fixture rooms, checking tile captions and states, the
 * counts line, the two combos, the refresh timer, and each action with the prompts it raises and
 * the room windows it asks the window catalogue to open. The fixture registers a factory under
 * each of the four room window keys; each factory only records the key, the room arguments and
 * whether the board's refresh timer was running when it was called, so tests compare one-line
 * descriptions instead of real windows. Prompt answers are scripted before an action and the texts
 * shown are read after it. Several tests alter server or local tables under a live board to check
 * refresh, kept selection and scroll, and failure reporting.
 */
#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "app/programsettings.h"
#include "app/ui/mainwindow.h"
#include "app/ui/windowcatalogue.h"
#include "board/boardfixture.h"
#include "board/ui/roomboardwindow.h"
#include "board/ui/roompopup.h"
#include "board/ui/tilemodel.h"
#include "board/ui/tilepictures.h"
#include "common/scriptedprompt.h"
#include "common/testclock.h"
#include "common/testhome.h"
#include "common/testregistry.h"
#include "common/ui/framefixture.h"
#include "common/widgets.h"

#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using windowcatalogue::RoomArguments;

namespace {

// A room window the board opened, as the stand-in saw it.
struct Opened
{
    // The catalogue key the factory was registered under, which tells which of the four windows
    // was asked for.
    QString key;
    RoomArguments room;
    // Overwritten in every factory call with the board's timer state at that moment; a parent that
    // is no board records false.
    bool timerRunning = true;
};

// Joins seven fields with '|' in a fixed order, e.g. "RentOutWindow|R1|东区R1|单间|0|board|timer
// stopped", the same form the expected lists build.
QString describe(const Opened &opened)
{
    return QStringList{opened.key,
                       opened.room.fjbh,
                       opened.room.fjmc,
                       opened.room.fjlx,
                       QString::number(opened.room.fkiid),
                       opened.room.fromBoard ? "board" : "elsewhere",
                       opened.timerRunning ? "timer running" : "timer stopped"}
        .join(u'|');
}

// The board on the data module's connections (server of either engine, local SQLite), the rooms of every state,
// stand-ins for the four room windows, a scripted prompt and a clock on 6 May 2024.
// Where the room's check-out line is pending.
constexpr int NoCheckOut = 0, HereCheckOut = 1, ElsewhereCheckOut = 2;

struct BoardWindowFixture : BoardFixture
{
    // Defaults to SQLite; refreshKeepsThePlace also runs it on Postgres. The board reads through
    // the main and local connection names.
    explicit BoardWindowFixture(Engine engine = Engine::Sqlite)
        : BoardFixture(engine, DatabaseConnections::MainConnection, DatabaseConnections::LocalConnection)
    {
        // Every test starts as operator "admin"; cancellingALetting replaces the code after
        // construction to test other operators.
        currentOperator().OperatorCode = "admin";
        // Clears the catalogue before registering, and again in the destructor, so no factory
        // capturing a destroyed fixture is left behind for the next test.
        windowcatalogue::clear();
        for (const QString &key : {windowcatalogue::RentOutKey, windowcatalogue::RenewalKey,
                                   windowcatalogue::CheckOutKey, windowcatalogue::ChargesKey})
            windowcatalogue::registerRoomWindow(key, [this, key](QWidget *parent, const RoomArguments &room) {
                // qobject_cast gives null when the parent is not a RoomBoardWindow, and the &&
                // then records false instead of dereferencing it.
                auto *board = qobject_cast<RoomBoardWindow *>(parent);
                opened << Opened{key, room, board && board->refreshTimer().isActive()};
            });
        // If the rooms cannot be added the fixture records "rooms" as its failure, and each test
        // stops at its ready() check.
        require(addEveryState(), "rooms");
    }
    ~BoardWindowFixture()
    {
        windowcatalogue::clear();
        resetOperator();
    }
    QStringList openedWindows() const
    {
        QStringList all;
        for (const Opened &window : opened)
            all << describe(window);
        return all;
    }
    // Returns false both when the room has no tile (rowOf below zero) and when the board did not
    // take the selection, so a QVERIFY around it catches either.
    static bool select(RoomBoardWindow &board, const QString &fjbh)
    {
        const int row = board.model()->rowOf(fjbh);
        if (row < 0)
            return false;
        board.selectTile(row);
        return board.selectedRoom() == fjbh;
    }
    // One entry per model row in row order, caption then state name, e.g. "R4 商铺|预定".
    static QStringList tiles(const RoomBoardWindow &board)
    {
        QStringList all;
        for (int row = 0; row < board.model()->rowCount(); ++row) {
            const board::TileRow &tile = board.model()->tile(row);
            all << tile.caption + '|' + board::stateName(tile.state);
        }
        return all;
    }

    DatabaseConnections data;
    ScriptedPrompt prompt;
    // A fixed clock keeps the counts that depend on the current day the same on every run.
    TestClock clock{QDateTime(QDate(2024, 5, 6), QTime(10, 30, 15))};
    // Appended to by the factories in the order the board asks for windows.
    QList<Opened> opened;
};

} // namespace

// The room status board: its tiles, counts and legend, the actions with their checks and the windows they open, the
// pop-up, and a refresh that keeps the operator's place.
class TestBoardWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensWithEveryRoom()
    {
        BoardWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        // Two usage rows and one type row: the category combo later holds three items, the
        // all-rooms entry plus the two usages, so the type row is left out.
        QVERIFY(f.exec(f.server, "insert into zf_fjfzszb(fzbz,fznr) values('房间用途','住宅'),('房间类型','单间'),"
                                 "('房间用途','商铺')"));
        const int picturesRead = TilePictures::filesRead();
        RoomBoardWindow board;
        QCOMPARE(board.windowTitle(), QStringLiteral("房间出租续租退租管理"));
        // R7's caption has no usage after its number, and "A 101" shows that a number with a space
        // keeps it in the caption.
        QCOMPARE(BoardWindowFixture::tiles(board),
                 (QStringList{"R1 住宅|空闲", "R2 住宅|已租", "R3 住宅|已租", "R4 商铺|预定", "R5 商铺|空闲",
                              "R6 住宅|退租中", "R7|空闲", "R8 住宅|空闲", "A 101 商铺|已租"}));
        // 4 free + 3 let + 1 reserved + 1 checking out = 9 in all; the warning-date figure of 2
        // overlaps these states and is not added into the total.
        QCOMPARE(board.countsText(),
                 QStringLiteral("空闲 4 间　已租 3 间　预定 1 间　退租中 1 间　已到预警日期 2 间　共 9 间"));
        QComboBox *category = choice(board, "category");
        QCOMPARE(category->currentText(), QStringLiteral("所有"));
        QCOMPARE(category->count(), 3);
        QCOMPARE(category->itemText(2), QStringLiteral("商铺"));
        QCOMPARE(choice(board, "roomNumber")->count(), 9);
        QVERIFY(board.refreshTimer().isActive());
        // The board refreshes itself every 8000 ms while the timer runs.
        QCOMPARE(board.refreshTimer().interval(), 8000);
        QVERIFY(board.selectedRoom().isEmpty());
        QVERIFY(board.view()->uniformItemSizes());
        QCOMPARE(board.view()->viewMode(), QListView::IconMode);
        // The pictures are read once for the life of the program, however often the board refreshes.
        board.refresh();
        board.refreshRooms();
        // Two refreshes later at most three picture files have been read by the whole program, and
        // at most three since this board was built, so a refresh reads none again.
        QVERIFY(TilePictures::filesRead() <= 3);
        QVERIFY(TilePictures::filesRead() - picturesRead <= 3);
    }

    void menuEntryOpensTheBoard()
    {
        FrameFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        // Opening by the menu entry's key must give exactly one maximized sub-window holding the
        // board.
        f.frame().openWindow("s_czxzgl");
        const QList<QMdiSubWindow *> open = f.openWindows();
        QCOMPARE(open.size(), 1);
        QVERIFY(qobject_cast<RoomBoardWindow *>(open.first()->widget()));
        QVERIFY(open.first()->isMaximized());
    }

    void actionsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("checkOut"); // a check-out line: NoCheckOut, HereCheckOut or ElsewhereCheckOut
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("messages");
        // Every opened window is expected with the board as origin and the timer stopped, since
        // the board halts its timer before asking for a window. fkiid is 0 for renting a free room
        // and otherwise the room's lease id in the fixture: 7 for R2, 8 for R3, 10 for A 101.
        const auto window = [](const QString &key, const QString &fjbh, int fkiid) {
            return QStringList{
                QStringList{key, fjbh, "东区" + fjbh, "单间", QString::number(fkiid), "board", "timer stopped"}.join(
                    u'|')};
        };
        QTest::newRow("rent a free room") << "rent"
                                          << "R1" << NoCheckOut << window("RentOutWindow", "R1", 0) << QStringList{};
        QTest::newRow("rent a let room") << "rent"
                                         << "R2" << NoCheckOut << QStringList{}
                                         << QStringList{"此房间已租,请进行续租操作！"};
        // With a check-out line pending on this workstation, renting or renewing opens the charges
        // window for that lease after a message, instead of refusing outright.
        QTest::newRow("rent a room in check-out") << "rent"
                                                  << "R2" << HereCheckOut << window("RoomChargesWindow", "R2", 7)
                                                  << QStringList{"此房间已进入退租状态，需先进行退租结算处理"};
        QTest::newRow("renew a let room")
            << "renew"
            << "A 101" << NoCheckOut << window("RenewalWindow", "A 101", 10) << QStringList{};
        QTest::newRow("renew a free room")
            << "renew"
            << "R1" << NoCheckOut << QStringList{} << QStringList{"此房间还没有出租，不能续租！"};
        QTest::newRow("renew a room in check-out") << "renew"
                                                   << "R2" << HereCheckOut << window("RoomChargesWindow", "R2", 7)
                                                   << QStringList{"此房间已进入退租状态，需先进行退租结算处理"};
        QTest::newRow("check out a let room")
            << "checkOut"
            << "R2" << NoCheckOut << window("CheckOutWindow", "R2", 7) << QStringList{};
        QTest::newRow("check out a free room")
            << "checkOut"
            << "R1" << NoCheckOut << QStringList{} << QStringList{"此房间不是已租状态，不能退租！"};
        // Checking out a room already in check-out goes straight to its charges window without a
        // message.
        QTest::newRow("check out a room in check-out")
            << "checkOut"
            << "R2" << HereCheckOut << window("RoomChargesWindow", "R2", 7) << QStringList{};
        // A check-out line on the server only, with no local copy, blocks every one of the three
        // actions: nothing opens and one message is shown.
        for (const char *action : {"rent", "renew", "checkOut"})
            QTest::addRow("%s, checked out on another workstation", action)
                << action << "R2" << ElsewhereCheckOut << QStringList{}
                << QStringList{"此房间已在其他工作站办理退租，需在那台工作站进行退租结算处理！"};
        QTest::newRow("charges of a let room")
            << "charges"
            << "R2" << NoCheckOut << window("RoomChargesWindow", "R2", 7) << QStringList{};
        QTest::newRow("charges of a free room")
            << "charges"
            << "R1" << NoCheckOut << QStringList{} << QStringList{"此房间还没有出租，不能收费！"};
        // A double click on a free room shows its own message, different from the charges
        // button's.
        QTest::newRow("double click on a free room")
            << "doubleClick"
            << "R1" << NoCheckOut << QStringList{} << QStringList{"此房间还没有出租，不能收费,请先进行出租操作！"};
        QTest::newRow("double click on a let room")
            << "doubleClick"
            << "R3" << NoCheckOut << window("RoomChargesWindow", "R3", 8) << QStringList{};
    }
    void actionsOpenTheirWindows()
    {
        QFETCH(QString, action);
        QFETCH(QString, room);
        QFETCH(int, checkOut);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, messages);
        BoardWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        // ElsewhereCheckOut adds the line on the server only; HereCheckOut adds a local copy as
        // well, which is what marks this workstation as the one doing the check-out.
        if (checkOut != NoCheckOut)
            QVERIFY(f.addCheckOutLine(room));
        if (checkOut == HereCheckOut)
            QVERIFY(f.addLocalCopyOfCheckOutLine(room));
        RoomBoardWindow board;
        QVERIFY(BoardWindowFixture::select(board, room));
        // Selecting a tile shows the pop-up; whatever the action does, it must be hidden
        // afterwards.
        QVERIFY(board.findChild<RoomPopUp *>()->isVisible());
        if (action == "doubleClick")
            board.roomCharges(true);
        else
            button(board, action)->click();
        QCOMPARE(f.openedWindows(), opened);
        QCOMPARE(f.prompt.texts(), messages);
        QVERIFY(board.refreshTimer().isActive()); // started again however the action ended
        QVERIFY(!board.findChild<RoomPopUp *>()->isVisible());
        // The action leaves the same room selected, whether it opened a window or only showed a
        // message.
        QCOMPARE(board.selectedRoom(), room);
    }

    void actionsWithoutASelectedRoom_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("rent") << "rent" << QStringList{"请您先选择一个房间！"};
        QTest::newRow("renew") << "renew" << QStringList{"请您先选择一个房间！"};
        QTest::newRow("check out") << "checkOut" << QStringList{"请您先选择一个房间！"};
        // Charges and double click say nothing when no room is selected, while the other actions
        // each show a message.
        QTest::newRow("charges") << "charges" << QStringList{};
        QTest::newRow("double click") << "doubleClick" << QStringList{};
        QTest::newRow("cancel") << "cancelLetting" << QStringList{"请您先选择一个房间编号！"};
    }
    // The board shown and its tiles in the focus, as the operator finds it: the view makes its first tile current
    // on its own, which is no choice of the operator's, before and after a refresh.
    void actionsWithoutASelectedRoom()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, messages);
        BoardWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomBoardWindow board;
        board.show();
        board.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&board));
        board.view()->setFocus(Qt::TabFocusReason);
        // The view has a current index after taking focus, yet no room counts as selected, which
        // is what the assertions below rely on.
        QVERIFY(board.view()->currentIndex().isValid());
        // Two rounds with a refresh after each, so a refresh must not turn the view's current
        // index into a selection; the expected messages therefore appear twice.
        for (int round = 0; round < 2; ++round) {
            if (action == "doubleClick")
                board.roomCharges(true);
            else
                button(board, action)->click();
            board.refresh();
        }
        QCOMPARE(f.prompt.texts(), messages + messages);
        QVERIFY(f.opened.isEmpty());
        QVERIFY(board.selectedRoom().isEmpty());
    }

    // Only the reserved guest's rent-out releases the reservation, with the lease it stores; the board itself
    // changes nothing of it.
    void rentingAReservedRoom_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("opened");
        // R4 is reserved: the question is asked, a yes opens the rent-out window marked as the
        // reserved guest's, a no opens nothing.
        QTest::newRow("the guest") << "R4" << true << true << true;
        QTest::newRow("not the guest") << "R4" << false << true << false;
        // R5 carries no reservation record, so nothing is asked and rent-out opens with
        // reservedGuest false.
        QTest::newRow("mark without a reservation") << "R5" << false << false << true;
    }
    void rentingAReservedRoom()
    {
        QFETCH(QString, room);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, opened);
        BoardWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        f.prompt.answer({answer});
        RoomBoardWindow board;
        QVERIFY(BoardWindowFixture::select(board, room));
        board.rentRoom();
        QCOMPARE(
            f.prompt.texts(),
            asked ? QStringList{"此房间被预订了，请您确定是否是预订的客人来租房,预定客人信息电话：13900001111  下午到"}
                  : QStringList{});
        QCOMPARE(f.opened.size(), opened ? 1 : 0);
        if (opened) {
            QCOMPARE(describe(f.opened.first()),
                     QStringLiteral("RentOutWindow|%1|东区%1|单间|0|board|timer stopped").arg(room));
            QCOMPARE(f.opened.first().room.reservedGuest, asked);
        }
        // In every row the reservation table keeps its one record and R4 stays reserved, so
        // neither the board nor the recording factory changes them.
        QCOMPARE(f.count(f.server, "select count(*) from zf_ydb"), 1);
        QCOMPARE(f.count(f.server, "select count(*) from zf_fjb where fjbh='R4' and fjydzt='预定'"), 1);
    }

    void cancellingALetting_data()
    {
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("state"); // the tile afterwards
        QTest::newRow("admin") << "admin"
                               << "A 101" << QStringList{"您确定要取消房间号为：A 101 商铺的出租吗"} << "空闲";
        // The operator check ignores case: "Admin" and "ADMIN" may cancel, "clerk" is refused
        // before any confirmation.
        QTest::newRow("Admin") << "Admin"
                               << "R2" << QStringList{"您确定要取消房间号为：R2 住宅的出租吗"} << "空闲";
        QTest::newRow("another operator") << "clerk"
                                          << "R2" << QStringList{"您不是admin用户不能使用本功能！"} << "已租";
        // For a free room the confirmation is asked first, then the board reports that there is
        // nothing to cancel and the tile stays free.
        QTest::newRow("a free room") << "ADMIN"
                                     << "R1"
                                     << QStringList{"您确定要取消房间号为：R1 住宅的出租吗",
                                                    "此房间号是空闲状态，不用取消！"}
                                     << "空闲";
    }
    void cancellingALetting()
    {
        QFETCH(QString, operatorCode);
        QFETCH(QString, room);
        QFETCH(QStringList, messages);
        QFETCH(QString, state);
        BoardWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        currentOperator().OperatorCode = operatorCode;
        // The scripted yes answers the confirmation question.
        f.prompt.answer({true});
        RoomBoardWindow board;
        QVERIFY(BoardWindowFixture::select(board, room));
        button(board, "cancelLetting")->click();
        QCOMPARE(f.prompt.texts(), messages);
        const board::TileRow &tile = board.model()->tile(board.model()->rowOf(room));
        QCOMPARE(board::stateName(tile.state), state);
        QVERIFY(board.refreshTimer().isActive());
    }

    void popUpOfARoom_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QSize>("size");
        const QStringList free{"当前房间号：R1", "房间名称：东区R1", "房间类型：单间", "房间用途：住宅",
                               "房间面积：20.5", "房间设施：空调",   "日租价格：60",   "月租价格：1200"};
        QStringList let = free;
        // The let room's lines reuse the free room's with R1 replaced by R2, then add the tenant,
        // occupants, lease period and settled total.
        let.replaceInStrings("R1", "R2");
        let << "房客姓名：张三"
            << "住的人数：2"
            << "租期开始时间：2024-04-01"
            << "租期结束时间：2024-05-31"
            << "已结算收费：190.5元";
        QTest::newRow("let") << "R2"
                             << "房间信息(已租)" << let << QSize(160, 230);
        QTest::newRow("free") << "R1"
                              << "房间信息(空闲)" << free << QSize(140, 200);
        QTest::newRow("reserved") << "R4"
                                  << "房间信息(预订)" << QStringList{"当前房间号：R4", "房间名称：东区R4"}
                                  << QSize(140, 150);
    }
    void popUpOfARoom()
    {
        QFETCH(QString, room);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        QFETCH(QSize, size);
        BoardWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        // Adds the settled documents that give the let room's settled total of 190.5.
        QVERIFY(f.addSettledDocuments());
        RoomBoardWindow board;
        QVERIFY(BoardWindowFixture::select(board, room));
        auto *popUp = board.findChild<RoomPopUp *>();
        QVERIFY(popUp->isVisible());
        QCOMPARE(popUp->title(), title);
        QCOMPARE(popUp->text(), lines.join("\r\n"));
        // Only lower bounds are checked, so a larger pop-up still passes.
        QVERIFY(popUp->width() >= size.width() && popUp->height() >= size.height());
        // The pop-up hides itself after 9000 ms, and a click hides it at once.
        QCOMPARE(popUp->timeout().interval(), 9000);
        QTest::mouseClick(popUp, Qt::LeftButton);
        QVERIFY(!popUp->isVisible());
    }

    // Scrolled down with a room selected, a refresh (with or without changes from another workstation) keeps both.
    void refreshKeepsThePlace_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("changedSignals");
        QTest::addColumn<bool>("reset");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s, nothing changed", name) << engine << "" << 0 << false;
            QTest::addRow("%s, a room let elsewhere", name)
                << engine << "update zf_fjb set fjzt='已租' where fjbh='P0003'" << 1 << false;
            // A room added elsewhere changes the row count, so the model resets instead of
            // emitting dataChanged.
            QTest::addRow("%s, a room added elsewhere", name)
                << engine << "insert into zf_fjb(fjbh,fjyt,fjzt,fjydzt) values('P9999','住宅','已租','空闲')" << 0
                << true;
        }
    }
    void refreshKeepsThePlace()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, change);
        QFETCH(int, changedSignals);
        QFETCH(bool, reset);
        BoardWindowFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // 300 extra rooms, P0001 to P0300, so the 640×400 board can scroll.
        for (int i = 1; i <= 300; ++i)
            QVERIFY(f.addRoom(QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), "住宅", "空闲"));
        RoomBoardWindow board;
        board.resize(640, 400);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QScrollBar *scroll = board.view()->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        QVERIFY(BoardWindowFixture::select(board, "P0290"));
        scroll->setValue(scroll->maximum());
        const int place = scroll->value();
        QSignalSpy changed(board.model(), &QAbstractItemModel::dataChanged);
        QSignalSpy resets(board.model(), &QAbstractItemModel::modelReset);
        if (!change.isEmpty()) {
            // Another workstation's connection.
            const QSqlDatabase other = f.serverScratch.open("board_other_workstation");
            QVERIFY(execute(other, change));
        }
        board.refresh();
        QCOMPARE(changed.size(), changedSignals);
        QCOMPARE(resets.size(), reset ? 1 : 0);
        if (changedSignals) {
            const QList<QVariant> rows = changed.first();
            // The first and last index of the single signal are both P0003's row, so only that
            // tile was updated.
            QCOMPARE(qvariant_cast<QModelIndex>(rows.at(0)).row(), board.model()->rowOf("P0003"));
            QCOMPARE(qvariant_cast<QModelIndex>(rows.at(1)).row(), board.model()->rowOf("P0003"));
            QCOMPARE(board.model()->tile(board.model()->rowOf("P0003")).state, board::TileState::Let);
        }
        QCOMPARE(board.selectedRoom(), QStringLiteral("P0290"));
        QCOMPARE(board.view()->currentIndex().row(), board.model()->rowOf("P0290"));
        QVERIFY(board.view()->selectionModel()->isSelected(board.view()->currentIndex()));
        // The scroll position, current index and selection of P0290 all survive the refresh,
        // including after a reset.
        QCOMPARE(scroll->value(), place);
        QVERIFY(board.refreshTimer().isActive());
        // The extra connection is closed before the fixture's databases go away.
        closeConnection("board_other_workstation");
    }

    void quickQueryAndCategories()
    {
        BoardWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.exec(f.server, "insert into zf_fjfzszb(fzbz,fznr) values('房间用途','住宅'),('房间用途','商铺')"));
        RoomBoardWindow board;
        QComboBox *number = choice(board, "roomNumber");
        button(board, "quickQuery")->click();
        // An empty room number is refused with a message before anything is read.
        QCOMPARE(f.prompt.lastText(), QStringLiteral("房间号不能为空！"));

        number->setEditText("A");
        button(board, "quickQuery")->click();
        // A number with no match keeps all 9 tiles and the timer running.
        QCOMPARE(f.prompt.lastText(), QStringLiteral("没有找到房间号为：A 的房间！"));
        QCOMPARE(board.model()->rowCount(), 9);
        QVERIFY(board.refreshTimer().isActive());

        number->setEditText("A 101");
        button(board, "quickQuery")->click();
        QCOMPARE(BoardWindowFixture::tiles(board), QStringList{"A 101 商铺|已租"});
        // After a match the timer is stopped, so the next timed refresh does not bring back all 9
        // tiles.
        QVERIFY(!board.refreshTimer().isActive()); // the one tile stays

        // The refresh button shows all 9 rooms again and restarts the timer.
        button(board, "refresh")->click();
        QCOMPARE(board.model()->rowCount(), 9);
        QVERIFY(board.refreshTimer().isActive());

        // The selected room stays selected in a category that holds it, and in no other.
        QVERIFY(BoardWindowFixture::select(board, "R4"));
        choice(board, "category")->setCurrentText("商铺");
        button(board, "categoryQuery")->click();
        QCOMPARE(BoardWindowFixture::tiles(board), (QStringList{"R4 商铺|预定", "R5 商铺|空闲", "A 101 商铺|已租"}));
        QCOMPARE(board.selectedRoom(), QStringLiteral("R4"));
        // The counts cover only the three shown tiles: 1 free + 1 let + 1 reserved = 3, with none
        // checking out or at the warning date.
        QCOMPARE(board.countsText(),
                 QStringLiteral("空闲 1 间　已租 1 间　预定 1 间　退租中 0 间　已到预警日期 0 间　共 3 间"));
        QVERIFY(BoardWindowFixture::select(board, "R4"));
        choice(board, "category")->setCurrentText("住宅");
        button(board, "categoryQuery")->click();
        QVERIFY(board.selectedRoom().isEmpty());
        // Filtering out the selected room clears both the selection and the view's current index.
        QVERIFY(!board.view()->currentIndex().isValid());
    }

    // A read that fails shows no figure and says why in the status line; a message only when the operator asked,
    // never from the timer's refresh. The board keeps its tiles and counts, and a good read clears the failure.
    void failedReadsSayWhy_data()
    {
        QTest::addColumn<QString>("table"); // renamed away, so that every read of it fails
        QTest::addColumn<bool>("onLocal");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("messages");
        QTest::addColumn<bool>("inStatusLine"); // false: the board's own reads after the action succeeded
        // The pop-up reads the settled total from this table: no message, the failure goes to the
        // status line and into the pop-up's last line.
        QTest::newRow("pop-up of a let room, its settled total") << "zf_fjsfhzb" << false << "popUp" << 0 << true;
        // The timer's refresh never shows a message, only the status line.
        QTest::newRow("refresh by the timer") << "zf_fjb" << false << "timer" << 0 << true;
        // The three operator-triggered reads each show one message and set the status line.
        QTest::newRow("刷新房间") << "zf_fjb" << false << "refresh" << 1 << true;
        QTest::newRow("分类查询") << "zf_fjb" << false << "categoryQuery" << 1 << true;
        QTest::newRow("快速查询") << "zf_fjb" << false << "quickQuery" << 1 << true;
        // Renting tests the local check-out table: one message, but the status line ends empty
        // because the board's own reads afterwards succeed.
        QTest::newRow("renting, the check-out test here") << "zf_fjsfmxlsb" << true << "rent" << 1 << false;
    }
    void failedReadsSayWhy()
    {
        QFETCH(QString, table);
        QFETCH(bool, onLocal);
        QFETCH(QString, step);
        QFETCH(int, messages);
        QFETCH(bool, inStatusLine);
        BoardWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addCheckOutLine("R2")); // on the server only: this workstation is asked too
        RoomBoardWindow board;
        // Counts before any failure, which the board must still show afterwards.
        const QString counts = board.countsText();
        QVERIFY(BoardWindowFixture::select(board, "R2"));
        const QSqlDatabase db = onLocal ? f.local : f.server;
        QVERIFY(f.exec(db, QStringLiteral("alter table %1 rename to away").arg(table)));
        // Gives the quick query a number, so it reaches the failing read instead of stopping at
        // the empty-number message.
        choice(board, "roomNumber")->setEditText("R1");
        if (step == "popUp") {
            board.showSelectedPopUp();
        } else if (step == "timer") {
            // Three direct refresh calls take the timer's path, which must stay silent every time.
            for (int i = 0; i < 3; ++i)
                board.refresh();
        } else if (step == "rent") {
            board.rentRoom();
        } else {
            button(board, step)->click();
        }
        QCOMPARE(f.prompt.texts().size(), messages);
        // The text comes from the last prompt when a message was expected, otherwise from the
        // status line, and must hold more than the five-character prefix.
        const QString said = messages ? f.prompt.lastText() : board.failureText();
        QVERIFY2(said.startsWith("读取失败：") && said.size() > 5, qPrintable(said));
        QCOMPARE(board.failureText(), inStatusLine ? said : QString());
        QVERIFY(f.opened.isEmpty());
        QVERIFY(board.refreshTimer().isActive());
        QCOMPARE(board.model()->rowCount(), 9);
        QCOMPARE(board.countsText(), counts);
        if (step == "popUp") {
            const QStringList lines = board.findChild<RoomPopUp *>()->text().split("\r\n");
            // The pop-up's last line shows the failure text where the total would be.
            QCOMPARE(lines.constLast(), "已结算收费：" + board.failureText());
        }

        // Restoring the table and refreshing once clears the failure text.
        QVERIFY(f.exec(db, QStringLiteral("alter table away rename to %1").arg(table)));
        board.refresh();
        QVERIFY(board.failureText().isEmpty());
    }

    void keyboardAndContextMenu()
    {
        BoardWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomBoardWindow board;
        board.resize(900, 500);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        board.view()->setFocus();
        // Starts at row 0, R1; Right then moves to R2, which selects it without a pop-up.
        board.view()->setCurrentIndex(board.model()->index(0));
        QTest::keyClick(board.view(), Qt::Key_Right);
        QCOMPARE(board.selectedRoom(), QStringLiteral("R2"));
        auto *popUp = board.findChild<RoomPopUp *>();
        QVERIFY(!popUp->isVisible()); // moving does not pop up
        // Return on the current tile shows its pop-up.
        QTest::keyClick(board.view(), Qt::Key_Return);
        QVERIFY(popUp->isVisible());
        QCOMPARE(popUp->title(), QStringLiteral("房间信息(已租)"));

        // A right click selects the tile under the mouse; the menu holds the board's actions.
        const QRect third = board.view()->visualRect(board.model()->index(2));
        // Emitting the signal at the third tile's centre selects R3, as a right click there would.
        emit board.view()->customContextMenuRequested(third.center());
        QCOMPARE(board.selectedRoom(), QStringLiteral("R3"));
        auto *menu = child<QMenu>(board, "tileMenu");
        QStringList captions;
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                captions << action->text();
        }
        // Separators are skipped; the menu holds five actions, without refresh or the return
        // button.
        QCOMPARE(captions, (QStringList{"房间出租", "房间续租", "退租管理", "房间收费", "出租取消"}));
        menu->hide();
        // Triggering the menu's renew action opens the renewal window for the room the right click
        // selected.
        child<QAction>(*menu, "renew")->trigger();
        QCOMPARE(f.opened.size(), 1);
        QCOMPARE(f.opened.first().key, windowcatalogue::RenewalKey);
        QCOMPARE(f.opened.first().room.fjbh, QStringLiteral("R3"));
    }
};

LANTING_TEST(TestBoardWindow)
#include "tst_boardwindow.moc"
