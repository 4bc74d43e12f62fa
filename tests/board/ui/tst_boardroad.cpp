/*
 * Runs the room status board through whole lease cycles against a seeded database, with each real
 * window opening the next as it does for the operator. RoadFixture extends LeaseWindowFixture by
 * rebuilding the window catalogue and adding helpers that select a board tile, read its state, and
 * dump the rows of room B-202 from several tables as strings. Each step first queues a handler for
 * the next dialog with onNextDialog, then calls the board action that opens that dialog. It then
 * compares the prompts answered in order, the pending lines seen on server and workstation, and
 * the stored rows.
 */
#include "app/ui/windowcatalogue.h"
#include "billing/ui/checkoutwindow.h"
#include "billing/ui/leasefixture.h"
#include "billing/ui/renewalwindow.h"
#include "billing/ui/rentoutwindow.h"
#include "billing/ui/settlementdialog.h"
#include "board/ui/roomboardwindow.h"
#include "board/ui/roompopup.h"
#include "board/ui/tilemodel.h"
#include "common/testregistry.h"
#include "common/ui/pdfreader.h"
#include "windows.h"

#include <QFile>
#include <QGroupBox>
#include <QRegularExpression>

namespace {

// The lease windows' world with every real window in the catalogue, so that each window hands over to the next
// as it does for the operator.
struct RoadFixture : LeaseWindowFixture
{
    // Clearing before registerAllWindows leaves the catalogue holding only what that call adds,
    // whatever an earlier fixture registered.
    explicit RoadFixture(Engine engine) : LeaseWindowFixture(engine)
    {
        windowcatalogue::clear();
        registerAllWindows();
    }

    // True only when the room has a model row and the board then reports that room as selected; a
    // room missing from the model gives false and selects nothing.
    static bool select(RoomBoardWindow &board, const QString &fjbh)
    {
        const int row = board.model()->rowOf(fjbh);
        if (row >= 0)
            board.selectTile(row);
        return row >= 0 && board.selectedRoom() == fjbh;
    }
    // An empty string stands for a room the model has no row for; otherwise the tile's state goes
    // through board::stateName.
    static QString tileState(const RoomBoardWindow &board, const QString &fjbh)
    {
        const int row = board.model()->rowOf(fjbh);
        return row < 0 ? QString() : board::stateName(board.model()->tile(row).state);
    }
    QString room() const
    {
        // Columns come out in the listed order, and the expected strings in the test follow that
        // order, e.g. "fjzt=已租;fkxm=李四;...".
        return rows(db(), QStringLiteral("select * from zf_fjb where fjbh='B-202'"),
                    {"fjzt", "fkxm", "fkiid", "ksrq", "dqrq", "yjrq", "yfsl", "zqts", "rs"});
    }
    QString history() const
    {
        // Ordering by iid puts leases in the order they were stored, so each renewal appends one
        // newline-joined row to the expected text.
        return rows(db(), QStringLiteral("select * from zf_fjczbakb where fjbh='B-202' order by iid"),
                    {"ksrq", "dqrq", "fkxm", "fkiid", "rs"});
    }
    QString documents() const
    {
        return rows(db(), QStringLiteral("select * from zf_fjsfhzb where fjbh='B-202' order by iid"),
                    {"zdlsh", "sgdh", "ysfje", "zkje", "ssje", "czy", "jzrq", "fkxm", "fkiid"});
    }
    QString settledLines() const
    {
        return rows(db(), QStringLiteral("select * from zf_fjsfmxb where fjbh='B-202' order by iid"),
                    {"zdlsh", "fymc", "dj", "sl", "ysfje", "zkje", "ssje", "fkiid", "sfrq"});
    }
    // Reads sfrz for 李四; the test expects "是" after letting and "否" from checkout onwards.
    QString tenantFlag() const { return text(QStringLiteral("select sfrz from zf_fkxxb where fkxm='李四'")); }
    int pendingLines() const
    {
        // Counts the pending lines on both the server and the workstation, so zero means both
        // sides were emptied.
        return count(QStringLiteral("select count(*) from zf_fjsfmxlsb")) +
               localCount(QStringLiteral("select count(*) from zf_fjsfmxlsb"));
    }
    // "room|received" as the receipt printed last shows them, or why it cannot be read; the file is gone
    // afterwards, so that the next receipt is known to be printed anew.
    QString printedReceipt() const
    {
        QString error;
        // Only page 1 is read; the error text is filled when reading fails.
        const std::optional<QString> page = readPdfPageText(receiptFile(), 1, &error);
        // The file is removed before the result is checked, so a failed read also leaves no file
        // behind for the next step.
        QFile::remove(receiptFile());
        if (!page)
            return error;
        // Static patterns are compiled once; each captures the first run of non-space characters
        // after its label.
        static const QRegularExpression room(QStringLiteral("房间编号:\\s*(\\S+)"));
        static const QRegularExpression received(QStringLiteral("实收金额:\\s*(\\S+)"));
        // A label that is not found captures an empty string, so a receipt without it compares as
        // e.g. "|2900" rather than failing here.
        return room.match(*page).captured(1) + u'|' + received.match(*page).captured(1);
    }
};

// What the charges window showed when the hand-over opened it: its title, the pending lines as the server and the
// workstation hold them (which must be alike).
struct ChargesSeen
{
    QString title;
    QString serverLines;
    QString localLines;
};

// Settles every pending line of the charges window in one document and prints its receipt; the lines as they
// stood just before are noted.
void settleAll(RoadFixture &f, RoomChargesWindow *charges, ChargesSeen &seen)
{
    // The snapshot is taken before settle(), because settling empties the pending tables
    // (pendingLines is 0 afterwards). The title joins the window title and the linesGroup box
    // title with '|'.
    seen = {charges->windowTitle() + u'|' + child<QGroupBox>(*charges, "linesGroup")->title(), f.lines(f.db()),
            f.lines(f.local())};
    // Registered before settle() so that the settlement dialog settle() opens is confirmed by this
    // handler.
    onNextDialog<SettlementDialog>([](SettlementDialog *dialog) { dialog->confirm(); });
    charges->settle();
}

// On the next charges window: a deposit line added, then everything settled.
void addDepositAndSettle(RoadFixture &f, ChargesSeen &seen)
{
    // Queued for the charges window that the rent-out save opens; f and seen are captured by
    // reference and outlive the call.
    onNextDialog<RoomChargesWindow>([&f, &seen](RoomChargesWindow *charges) {
        QComboBox *items = choice(*charges, "xmmc");
        items->setEditText(QStringLiteral("押金"));
        // setEditText does not emit textActivated, so the signal is emitted by hand to stand in
        // for the operator choosing the deposit entry.
        emit items->textActivated(QStringLiteral("押金"));
        box(*charges, "sgdh")->setText(QStringLiteral("NO.1"));
        // Nothing is settled if the line is not saved, and seen then keeps its earlier value,
        // which makes the later comparisons fail.
        if (charges->saveLine())
            settleAll(f, charges, seen);
    });
}

void settleOnNextCharges(RoadFixture &f, ChargesSeen &seen)
{
    // Used both inside a renewal hand-over and directly before the board's own charges action.
    onNextDialog<RoomChargesWindow>([&f, &seen](RoomChargesWindow *charges) { settleAll(f, charges, seen); });
}

} // namespace

// A new operator's day on the room status board: a free room let, its deposit taken and settled, the lease
// renewed and settled, the room checked out, its lines settled later from the board's charges and the room free
// again; every window opened by the one before it, and after each step the rows on the server and on the
// workstation.
class TestBoardRoad : public QObject
{
    Q_OBJECT

private slots:
    // One row per engine from testdb, so the whole road runs on each engine.
    void aRoomGoesRoundTheBoard_data() { testdb::addEngineRows(); }
    void aRoomGoesRoundTheBoard()
    {
        LANTING_FETCH_ENGINE(engine);
        RoadFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        RoomBoardWindow board;
        // The board is built after the fixture is ready, so it loads the seeded rooms; the room
        // starts free ("空闲").
        QCOMPARE(RoadFixture::tileState(board, FreeRoom), QStringLiteral("空闲"));

        // Let: two months from today to 李四, picked from the tenants; settle and print when asked.
        ChargesSeen seen;
        // The rent-out handler queues the charges handler before clicking save, because save is
        // what opens the charges window.
        onNextDialog<RentOutWindow>([&f, &seen](RentOutWindow *rentOut) {
            typeInto(*rentOut, "sgdh", "NO.1");
            QTest::keyClick(rentOut->focusWidget(), Qt::Key_Return);
            pickTenant(*rentOut, QStringLiteral("李四"));
            typeInto(*rentOut, "rs", "2");
            typeInto(*rentOut, "yfsl", "2");
            addDepositAndSettle(f, seen);
            QTest::mouseClick(button(*rentOut, "save"), Qt::LeftButton);
        });
        // Answers are used in order: yes to settling and printing, then yes to printing the
        // receipt.
        f.prompt.answer({true, true});
        QVERIFY(RoadFixture::select(board, FreeRoom));
        board.rentRoom();
        QCOMPARE(f.prompt.texts(),
                 (QStringList{"数据录入成功,您确定要结算和打印单据吗？", "您确定要打印单据吗？", "收费成功！",
                              "您确定要打印租赁合同吗？"}));
        QCOMPARE(seen.title, QStringLiteral("出租收费管理|收费明细表(双击可删除一条记录)"));
        // Rent 1200 × 2 months = 2400 plus deposit 500 × 1 = 500, both under one document number;
        // the document total 2900 below is their sum.
        const QString letLines =
            QStringLiteral("zdlsh=SF24050600200001;sgdh=NO.1;fjbh=B-202;fymc=房租租金;dj=1200;sl=2;ysfje=2400;zkje=0;"
                           "ssje=2400;czy=clerk;fkxm=李四;fkiid=%1;tzbz=null\n"
                           "zdlsh=SF24050600200001;sgdh=NO.1;fjbh=B-202;fymc=押金;dj=500;sl=1;ysfje=500;zkje=0;"
                           "ssje=500;czy=clerk;fkxm=李四;fkiid=%1;tzbz=null")
                .arg(f.newTenant);
        QCOMPARE(seen.serverLines, letLines);
        QCOMPARE(seen.localLines, letLines);
        // 2024-05-06 to 2024-07-05 counted inclusively is 26 + 30 + 5 = 61 days (zqts); yjrq
        // 2024-06-28 is seven days before dqrq.
        QCOMPARE(f.room(), QStringLiteral("fjzt=已租;fkxm=李四;fkiid=%1;ksrq=2024-05-06;dqrq=2024-07-05;"
                                          "yjrq=2024-06-28;yfsl=2;zqts=61;rs=2")
                               .arg(f.newTenant));
        const QString firstLease =
            QStringLiteral("ksrq=2024-05-06;dqrq=2024-07-05;fkxm=李四;fkiid=%1;rs=2").arg(f.newTenant);
        QCOMPARE(f.history(), firstLease);
        QCOMPARE(f.tenantFlag(), QStringLiteral("是"));
        const QString firstDocument = QStringLiteral("zdlsh=SF24050600200001;sgdh=NO.1;ysfje=2900;zkje=0;ssje=2900;"
                                                     "czy=clerk;jzrq=2024-05-06;fkxm=李四;fkiid=%1")
                                          .arg(f.newTenant);
        QCOMPARE(f.documents(), firstDocument);
        const QString firstSettled =
            QStringLiteral("zdlsh=SF24050600200001;fymc=房租租金;dj=1200;sl=2;ysfje=2400;zkje=0;ssje=2400;"
                           "fkiid=%1;sfrq=2024-05-06\n"
                           "zdlsh=SF24050600200001;fymc=押金;dj=500;sl=1;ysfje=500;zkje=0;ssje=500;"
                           "fkiid=%1;sfrq=2024-05-06")
                .arg(f.newTenant);
        QCOMPARE(f.settledLines(), firstSettled);
        QCOMPARE(f.pendingLines(), 0);
        // The receipt shows the document total: 2400 + 500 = 2900.
        QCOMPARE(f.printedReceipt(), QStringLiteral("B-202|2900"));
        QCOMPARE(RoadFixture::tileState(board, FreeRoom), QStringLiteral("已租"));
        // The refresh timer is expected to still be running after all the hand-overs.
        QVERIFY(board.refreshTimer().isActive());

        // Renew for a month from the day after the lease ends, settled the same day.
        f.prompt.clear();
        onNextDialog<RenewalWindow>([&f, &seen](RenewalWindow *renewal) {
            typeInto(*renewal, "sgdh", "NO.2");
            settleOnNextCharges(f, seen);
            QTest::mouseClick(button(*renewal, "save"), Qt::LeftButton);
        });
        f.prompt.answer({true, true});
        QVERIFY(RoadFixture::select(board, FreeRoom));
        board.renewRoom();
        QCOMPARE(f.prompt.texts(),
                 (QStringList{"数据录入成功,,您确定要结算和打印单据吗？", "您确定要打印单据吗？", "收费成功！",
                              "您确定要打印租赁合同吗？"}));
        const QString renewalLine =
            QStringLiteral("zdlsh=SF24050600200002;sgdh=NO.2;fjbh=B-202;fymc=房租租金;dj=1200;sl=1;ysfje=1200;zkje=0;"
                           "ssje=1200;czy=clerk;fkxm=李四;fkiid=%1;tzbz=null")
                .arg(f.newTenant);
        QCOMPARE(seen.serverLines, renewalLine);
        QCOMPARE(seen.localLines, renewalLine);
        // The renewal starts the day after 2024-07-05; 2024-07-06 to 2024-08-05 is 26 + 5 = 31
        // days, and yjrq 2024-07-29 is again seven days before dqrq.
        QCOMPARE(f.room(), QStringLiteral("fjzt=已租;fkxm=李四;fkiid=%1;ksrq=2024-07-06;dqrq=2024-08-05;"
                                          "yjrq=2024-07-29;yfsl=1;zqts=31;rs=2")
                               .arg(f.newTenant));
        QCOMPARE(f.history(),
                 firstLease + u'\n' +
                     QStringLiteral("ksrq=2024-07-06;dqrq=2024-08-05;fkxm=李四;fkiid=%1;rs=2").arg(f.newTenant));
        // jzrq stays 2024-05-06 because the clock is only moved at checkout.
        const QString secondDocument = QStringLiteral("zdlsh=SF24050600200002;sgdh=NO.2;ysfje=1200;zkje=0;ssje=1200;"
                                                      "czy=clerk;jzrq=2024-05-06;fkxm=李四;fkiid=%1")
                                           .arg(f.newTenant);
        QCOMPARE(f.documents(), firstDocument + u'\n' + secondDocument);
        const QString secondSettled =
            QStringLiteral("zdlsh=SF24050600200002;fymc=房租租金;dj=1200;sl=1;ysfje=1200;zkje=0;ssje=1200;"
                           "fkiid=%1;sfrq=2024-05-06")
                .arg(f.newTenant);
        QCOMPARE(f.settledLines(), firstSettled + u'\n' + secondSettled);
        QCOMPARE(f.pendingLines(), 0);
        QCOMPARE(f.printedReceipt(), QStringLiteral("B-202|1200"));
        QCOMPARE(RoadFixture::tileState(board, FreeRoom), QStringLiteral("已租"));

        // Check out on 20 July, two weeks into the renewed month: 700 of rent owed, the deposit of 500 refunded.
        f.clock.set(QDateTime(QDate(2024, 7, 20), QTime(9, 0)));
        f.prompt.clear();
        QString refund;
        onNextDialog<CheckOutWindow>([&refund](CheckOutWindow *checkOut) {
            // The refund field is read before anything is typed; it is expected to hold the 500
            // deposit.
            refund = box(*checkOut, "ytyj")->text();
            typeInto(*checkOut, "dqrq", "2024-07-20");
            QTest::keyClick(checkOut->focusWidget(), Qt::Key_Tab);
            typeInto(*checkOut, "ysfje", "700");
            typeInto(*checkOut, "sgdh", "NO.3");
            // The charges window it hands over to is left without settling.
            onNextDialog<RoomChargesWindow>([](RoomChargesWindow *) {});
            QTest::mouseClick(button(*checkOut, "save"), Qt::LeftButton);
        });
        QVERIFY(RoadFixture::select(board, FreeRoom));
        // Before checkout, the popup's settled total is 2900 + 1200 = 4100.
        QVERIFY(board.findChild<RoomPopUp *>()->text().endsWith(QStringLiteral("已结算收费：4100元")));
        board.checkOutRoom();
        QCOMPARE(refund, QStringLiteral("500"));
        // Checkout itself asks nothing, so the list of prompt texts stays empty.
        QVERIFY(f.prompt.texts().isEmpty());
        // The deposit comes back as sl=-1, giving -500; with 700 of rent the net is 200, the later
        // document total and receipt amount.
        const QString checkOutLines =
            QStringLiteral("zdlsh=SF24072000200001;sgdh=NO.3;fjbh=B-202;fymc=房租租金;dj=700;sl=1;ysfje=700;zkje=0;"
                           "ssje=700;czy=clerk;fkxm=李四;fkiid=%1;tzbz=1\n"
                           "zdlsh=SF24072000200001;sgdh=NO.3;fjbh=B-202;fymc=押金;dj=500;sl=-1;ysfje=-500;zkje=0;"
                           "ssje=-500;czy=clerk;fkxm=李四;fkiid=%1;tzbz=1")
                .arg(f.newTenant);
        QCOMPARE(f.lines(f.db()), checkOutLines);
        QCOMPARE(f.lines(f.local()), checkOutLines);
        // Only dqrq moves to the checkout day; the state stays "已租" on the row while the tile
        // shows "退租中" until the lines are settled.
        QCOMPARE(f.room(), QStringLiteral("fjzt=已租;fkxm=李四;fkiid=%1;ksrq=2024-07-06;dqrq=2024-07-20;"
                                          "yjrq=2024-07-29;yfsl=1;zqts=31;rs=2")
                               .arg(f.newTenant));
        QCOMPARE(f.tenantFlag(), QStringLiteral("否"));
        QCOMPARE(RoadFixture::tileState(board, FreeRoom), QStringLiteral("退租中"));

        // Settled from the board's own "房间收费": the room is free.
        f.prompt.answer({true});
        settleOnNextCharges(f, seen);
        QVERIFY(RoadFixture::select(board, FreeRoom));
        board.roomCharges();
        QCOMPARE(f.prompt.texts(), (QStringList{"您确定要打印单据吗？", "收费成功！"}));
        // Opened from the board, the charges window's group title names the room, unlike the
        // hand-over title.
        QCOMPARE(seen.title, QStringLiteral("出租收费管理|房间号为B-202 西区202室的收费明细表"));
        QCOMPARE(seen.serverLines, checkOutLines);
        QCOMPARE(seen.localLines, checkOutLines);
        // Settling frees the room: the tenant is cleared, fkiid, yfsl, zqts and rs drop to 0, and
        // the dates are kept.
        QCOMPARE(f.room(), QStringLiteral("fjzt=空闲;fkxm=;fkiid=0;ksrq=2024-07-06;dqrq=2024-07-20;"
                                          "yjrq=2024-07-29;yfsl=0;zqts=0;rs=0"));
        QCOMPARE(f.tenantFlag(), QStringLiteral("否"));
        QCOMPARE(f.documents(), firstDocument + u'\n' + secondDocument + u'\n' +
                                    QStringLiteral("zdlsh=SF24072000200001;sgdh=NO.3;ysfje=200;zkje=0;ssje=200;"
                                                   "czy=clerk;jzrq=2024-07-20;fkxm=李四;fkiid=%1")
                                        .arg(f.newTenant));
        QCOMPARE(f.settledLines(),
                 firstSettled + u'\n' + secondSettled + u'\n' +
                     QStringLiteral("zdlsh=SF24072000200001;fymc=房租租金;dj=700;sl=1;ysfje=700;zkje=0;ssje=700;"
                                    "fkiid=%1;sfrq=2024-07-20\n"
                                    "zdlsh=SF24072000200001;fymc=押金;dj=500;sl=-1;ysfje=-500;zkje=0;ssje=-500;"
                                    "fkiid=%1;sfrq=2024-07-20")
                         .arg(f.newTenant));
        QCOMPARE(f.pendingLines(), 0);
        QCOMPARE(f.printedReceipt(), QStringLiteral("B-202|200"));
        // The tile is read only after an explicit refresh.
        board.refresh();
        QCOMPARE(RoadFixture::tileState(board, FreeRoom), QStringLiteral("空闲"));
        QVERIFY(board.refreshTimer().isActive());
    }

    // The guest who reserved a room comes to let it: the board asks, the real rent-out window stores the lease, and
    // the reservation is gone with it.
    void aReservedRoomIsLetToItsGuest()
    {
        // This case runs on SQLite only.
        RoadFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.exec("update zf_fjb set fjydzt='预定' where fjbh='B-202'"));
        // The tell and bz values stored here reappear in the first prompt.
        QVERIFY(f.exec("insert into zf_ydb(fjbh,yj,tell,bz) values('B-202',300,'13900001111','下午到')"));
        RoomBoardWindow board;
        QCOMPARE(RoadFixture::tileState(board, FreeRoom), QStringLiteral("预定"));

        onNextDialog<RentOutWindow>([](RentOutWindow *rentOut) {
            pickTenant(*rentOut, QStringLiteral("李四"));
            QTest::mouseClick(button(*rentOut, "save"), Qt::LeftButton);
        });
        // Yes confirms that this is the reserving guest; no declines settling, so no receipt
        // prompts follow, only the contract question.
        f.prompt.answer({true, false});
        QVERIFY(RoadFixture::select(board, FreeRoom));
        board.rentRoom();
        QCOMPARE(f.prompt.texts(),
                 (QStringList{"此房间被预订了，请您确定是否是预订的客人来租房,预定客人信息电话：13900001111  下午到",
                              "数据录入成功,您确定要结算和打印单据吗？", "您确定要打印租赁合同吗？"}));
        // fjzt and fjydzt are concatenated: "已租" followed by "空闲", so the reservation mark is
        // cleared.
        QCOMPARE(f.text("select fjzt || fjydzt from zf_fjb where fjbh='B-202'"), QStringLiteral("已租空闲"));
        // Letting the room deletes its reservation row.
        QCOMPARE(f.count("select count(*) from zf_ydb"), 0);
        QCOMPARE(RoadFixture::tileState(board, FreeRoom), QStringLiteral("已租"));
    }
};

LANTING_TEST(TestBoardRoad)
#include "tst_boardroad.moc"
