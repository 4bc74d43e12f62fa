/*
 * Tests RoomActions' static decisions without any database. These cover which message, window and
 * reserved-guest question follow from an action, where the room's check-out waits and the room's
 * state. They also cover the refusals when no room is chosen, the letting-cancellation refusal,
 * question and outcome texts, and the text shown when a room could not be read. Each check is a
 * QTest data-driven pair, the _data slot adding rows that QFETCH reads back in the test slot of
 * the same name.
 */
#include "board/roomactions.h"
#include "common/testregistry.h"

#include <QtTest>

using board::CheckOutPlace;
using board::LettingCancellation;
using board::RoomAction;
using board::RoomActions;

// Registering these types lets them serve as QTest::addColumn columns and QFETCH variables; the
// data slots below rely on that.
Q_DECLARE_METATYPE(board::BoardRoom)
Q_DECLARE_METATYPE(board::RoomAction)
Q_DECLARE_METATYPE(board::CheckOutPlace)
Q_DECLARE_METATYPE(board::LettingCancellation::Outcome)

namespace {

// The state and mark strings are compared with what decide() reads from the room; one check-out
// row also pads 已租 with blanks.
const QString LetOut = QStringLiteral("已租");
const QString Free = QStringLiteral("空闲");
const QString Reserved = QStringLiteral("预定");

// Room "A 101" (a blank inside its number) of tenant 10 in the state given.
board::BoardRoom roomIn(const QString &fjzt, const QString &fjydzt = Free, bool reservationHeld = false)
{
    // decide() is expected to hand the opened window exactly this number, name, type and tenant
    // key, the values handedOver repeats in decide().
    board::BoardRoom room;
    room.fjbh = QStringLiteral("A 101");
    room.fjmc = QStringLiteral("东区A 101");
    room.fjlx = QStringLiteral("单间");
    room.fjzt = fjzt;
    room.fjydzt = fjydzt;
    room.fkiid = 10;
    room.reservationHeld = reservationHeld;
    return room;
}

} // namespace

// The board's actions decided from the room as it stands: the messages, the question for a reserved room and the
// window opened with the room handed over.
class TestRoomActions : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the action, where the room's check-out waits, the room, and the expected
    // messages in their order. It also gives the window key (empty when none opens) and whether
    // the reserved guest is asked about.
    void decide_data()
    {
        QTest::addColumn<RoomAction>("action");
        QTest::addColumn<CheckOutPlace>("place");
        QTest::addColumn<board::BoardRoom>("room");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("window"); // empty: none opened
        QTest::addColumn<bool>("asksForGuest");
        // These texts are shared by several rows, so the same wording is expected from every
        // action that gives it.
        const QString settleFirst = QStringLiteral("此房间已进入退租状态，需先进行退租结算处理");
        const QString elsewhere = QStringLiteral("此房间已在其他工作站办理退租，需在那台工作站进行退租结算处理！");
        const QString notLet = QStringLiteral("此房间还没有出租，不能收费！");
        const auto none = CheckOutPlace::None;

        // A reserved mark asks for the guest only when the reservation row is still held; the mark
        // alone opens rent-out without the question.
        QTest::newRow("rent a free room")
            << RoomAction::Rent << none << roomIn(Free) << QStringList{} << "RentOutWindow" << false;
        QTest::newRow("rent a reserved room")
            << RoomAction::Rent << none << roomIn(Free, Reserved, true) << QStringList{} << "RentOutWindow" << true;
        QTest::newRow("rent a room whose reservation is gone")
            << RoomAction::Rent << none << roomIn(Free, Reserved, false) << QStringList{} << "RentOutWindow" << false;
        QTest::newRow("rent a let room") << RoomAction::Rent << none << roomIn(LetOut)
                                         << QStringList{"此房间已租,请进行续租操作！"} << "" << false;
        // A let room in check-out on this workstation is not rented: the operator is told to
        // settle first and the charges window opens.
        QTest::newRow("rent a room in check-out here") << RoomAction::Rent << CheckOutPlace::Here << roomIn(LetOut)
                                                       << QStringList{settleFirst} << "RoomChargesWindow" << false;
        // Lines waiting on a room that is free again: the charges refuse it as they would from their button.
        QTest::newRow("rent a free room with check-out lines here")
            << RoomAction::Rent << CheckOutPlace::Here << roomIn(Free) << QStringList{settleFirst, notLet} << ""
            << false;

        // Renewal needs a let room; a free one gets a message and no window.
        QTest::newRow("renew a let room")
            << RoomAction::Renew << none << roomIn(LetOut) << QStringList{} << "RenewalWindow" << false;
        QTest::newRow("renew a free room")
            << RoomAction::Renew << none << roomIn(Free) << QStringList{"此房间还没有出租，不能续租！"} << "" << false;
        QTest::newRow("renew a room in check-out here") << RoomAction::Renew << CheckOutPlace::Here << roomIn(LetOut)
                                                        << QStringList{settleFirst} << "RoomChargesWindow" << false;

        // Blanks around the state still count as let, so the state is compared after trimming.
        QTest::newRow("check out a let room, blanks around its state")
            << RoomAction::CheckOut << none << roomIn(QStringLiteral(" 已租 ")) << QStringList{} << "CheckOutWindow"
            << false;
        QTest::newRow("check out a free room") << RoomAction::CheckOut << none << roomIn(Free)
                                               << QStringList{"此房间不是已租状态，不能退租！"} << "" << false;
        // 预订 is not the 预定 of Reserved; any state other than 已租 refuses check-out with the same
        // message.
        QTest::newRow("check out a room of another state")
            << RoomAction::CheckOut << none << roomIn(QStringLiteral("预订"))
            << QStringList{"此房间不是已租状态，不能退租！"} << "" << false;
        // Unlike Rent and Renew, CheckOut on a room in check-out here opens the charges window
        // with no message.
        QTest::newRow("check out a room in check-out here, without a word")
            << RoomAction::CheckOut << CheckOutPlace::Here << roomIn(LetOut) << QStringList{} << "RoomChargesWindow"
            << false;

        // One row per lease action, named by the enum's integer value. Each is refused with the
        // other-workstation message and opens nothing; Charges is left out because it ignores the
        // check-out place.
        for (const RoomAction action : {RoomAction::Rent, RoomAction::Renew, RoomAction::CheckOut})
            QTest::addRow("lease action %d, checked out on another workstation", int(action))
                << action << CheckOutPlace::OtherWorkstation << roomIn(LetOut) << QStringList{elsewhere} << "" << false;

        // Charges of a let room open its window; a free room gets the not-let message instead.
        QTest::newRow("charges of a let room")
            << RoomAction::Charges << none << roomIn(LetOut) << QStringList{} << "RoomChargesWindow" << false;
        QTest::newRow("charges of a free room")
            << RoomAction::Charges << none << roomIn(Free) << QStringList{notLet} << "" << false;
        // A double click on a free room has its own longer message that also suggests renting
        // first.
        QTest::newRow("double click on a free room")
            << RoomAction::ChargesByDoubleClick << none << roomIn(Free)
            << QStringList{"此房间还没有出租，不能收费,请先进行出租操作！"} << "" << false;
        QTest::newRow("charges do not look where the check-out is")
            << RoomAction::Charges << CheckOutPlace::OtherWorkstation << roomIn(LetOut) << QStringList{}
            << "RoomChargesWindow" << false;
    }
    // Only a decision that opens a window carries the room's arguments; when the window key is
    // empty they must stay default-constructed.
    void decide()
    {
        QFETCH(RoomAction, action);
        QFETCH(CheckOutPlace, place);
        QFETCH(board::BoardRoom, room);
        QFETCH(QStringList, messages);
        QFETCH(QString, window);
        QFETCH(bool, asksForGuest);
        const board::Decision decision = RoomActions::decide(action, place, room);
        QCOMPARE(decision.messages, messages);
        QCOMPARE(decision.windowKey, window);
        QCOMPARE(decision.asksForReservedGuest, asksForGuest);
        const windowcatalogue::RoomArguments handedOver{"A 101", "东区A 101", "单间", 10, true};
        QCOMPARE(decision.arguments, window.isEmpty() ? windowcatalogue::RoomArguments{} : handedOver);
    }

    // With no room chosen every action stops; Charges and double click stop silently with an empty
    // message.
    void actionsWithoutARoom_data()
    {
        QTest::addColumn<RoomAction>("action");
        QTest::addColumn<bool>("stops");
        QTest::addColumn<QString>("message");
        const QString choose = QStringLiteral("请您先选择一个房间！");
        QTest::newRow("rent") << RoomAction::Rent << true << choose;
        QTest::newRow("renew") << RoomAction::Renew << true << choose;
        QTest::newRow("check out") << RoomAction::CheckOut << true << choose;
        QTest::newRow("charges, silently") << RoomAction::Charges << true << QString();
        QTest::newRow("double click, silently") << RoomAction::ChargesByDoubleClick << true << QString();
    }
    void actionsWithoutARoom()
    {
        QFETCH(RoomAction, action);
        QFETCH(bool, stops);
        QFETCH(QString, message);
        // With false every action above is refused; with true, checked at the end, none of them
        // is.
        const std::optional<QString> refusal = RoomActions::withoutRoom(action, false);
        QCOMPARE(refusal.has_value(), stops);
        QCOMPARE(refusal.value_or(QString()), message);
        QVERIFY(!RoomActions::withoutRoom(action, true));
    }

    // Rows show the selection is checked before the admin right: without a room even an admin gets
    // the selection message.
    void cancellingALetting_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("refusal"); // empty: asked
        QTest::newRow("admin with a room") << true << true << "";
        QTest::newRow("admin without a room") << false << true << "请您先选择一个房间编号！";
        QTest::newRow("another operator") << true << false << "您不是admin用户不能使用本功能！";
        QTest::newRow("another operator without a room") << false << false << "请您先选择一个房间编号！";
    }
    void cancellingALetting()
    {
        QFETCH(bool, selected);
        QFETCH(bool, admin);
        QFETCH(QString, refusal);
        // value_or turns the absent refusal of an allowed cancellation into the empty string the
        // row expects.
        QCOMPARE(RoomActions::cancelRefusal(selected, admin).value_or(QString()), refusal);
        // The question embeds the caption as given, blank and use included.
        QCOMPARE(RoomActions::cancelQuestion(QStringLiteral("A 101 商铺")),
                 QStringLiteral("您确定要取消房间号为：A 101 商铺的出租吗"));
    }

    // Cancelled gives no message; NoSuchRoom names the room number; Failed appends the error text
    // after the colon.
    void cancellationOutcome_data()
    {
        QTest::addColumn<LettingCancellation::Outcome>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << LettingCancellation::Outcome::Cancelled << "";
        QTest::newRow("free room") << LettingCancellation::Outcome::RoomFree << "此房间号是空闲状态，不用取消！";
        QTest::newRow("room gone") << LettingCancellation::Outcome::NoSuchRoom << "没有找到房间号为：A 101 的房间！";
        QTest::newRow("failed") << LettingCancellation::Outcome::Failed
                                << "出租取消没有完成，数据没有改动：lock timeout";
    }
    void cancellationOutcome()
    {
        QFETCH(LettingCancellation::Outcome, outcome);
        QFETCH(QString, message);
        QCOMPARE(RoomActions::cancelOutcome(outcome, QStringLiteral("A 101"), QStringLiteral("lock timeout")), message);
    }

    // With an empty error the room is reported as not found; otherwise the error text itself is
    // the message.
    void roomNotRead()
    {
        QCOMPARE(RoomActions::roomNotRead("R9", QString()), QStringLiteral("没有找到房间号为：R9 的房间！"));
        QCOMPARE(RoomActions::roomNotRead("R9", "connection lost"), QStringLiteral("connection lost"));
    }
};

LANTING_TEST(TestRoomActions)
#include "tst_roomactions.moc"
