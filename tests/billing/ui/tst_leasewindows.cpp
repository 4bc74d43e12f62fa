/*
 * Drives the rent-out, renewal and check-out windows as an operator would through
 * LeaseWindowFixture: typing, Enter and Tab, queued prompt answers and button clicks, then reading
 * what the save wrote. Field texts come back through texts() as "name=value" strings, and rows
 * through rows() and lines() in the same "name=value;…" form. A whole dump from everything(),
 * taken before and after a refused or failed save, shows that nothing was written. Saves are
 * checked on the server database f.db() and on the local one f.local(), on both SQLite and
 * PostgreSQL where a test takes engine rows. A save that goes through hands the room and tenant on
 * to the charges window, recorded in f.charges as "room|tenant id".
 */
#include "billing/faultinjection.h"
#include "billing/ui/checkoutwindow.h"
#include "billing/ui/renewalwindow.h"
#include "billing/ui/rentoutwindow.h"
#include "common/testregistry.h"
#include "data/textformat.h"
#include "data/ui/datepickerdialog.h"
#include "leasefixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

// The rent-out window: defaults, the period and rent as the fields change, Enter along the fields, the checks of a
// save in order with the focus on the field, the lease on both databases, the reserved guest's reservation, the
// hand-over.
class TestRentOutWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensWithAMonthOfRent()
    {
        LeaseWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        RentOutWindow window(LeaseWindowFixture::argumentsOf(FreeRoom));
        QCOMPARE(window.windowTitle(), QStringLiteral("房间出租管理"));
        // Defaults for B-202: the start is the fixture's date 2024-05-06, the count one month, the
        // end 2024-06-05 and the term 31 days counted with both ends (26 in May, 5 in June), the
        // rent due 1200 with no discount.
        QCOMPARE(texts(window, {"fjbh", "fjmc", "zj", "sgdh", "fkxm", "rs", "ksrq", "yfsl", "dqrq", "zqts", "ysfje",
                                "zkje", "ssje", "dbds", "sbds", "bzsm"}),
                 (QStringList{"fjbh=B-202", "fjmc=西区202室", "zj=1200", "sgdh=", "fkxm=", "rs=", "ksrq=2024-05-06",
                              "yfsl=1", "dqrq=2024-06-05", "zqts=31", "ysfje=1200", "zkje=0", "ssje=1200", "dbds=0",
                              "sbds=0", "bzsm="}));
        // The count box offers 24 choices.
        QCOMPARE(child<QComboBox>(window, "yfsl")->count(), 24);
        QCOMPARE(child<QLabel>(window, "unit")->text(), QStringLiteral("月"));
        QVERIFY(child<QRadioButton>(window, "monthMode")->isChecked());
        QVERIFY(child<QCheckBox>(window, "czlx")->isChecked());
        QCOMPARE(focused(window), QStringLiteral("sgdh"));
        // The yj box shows a reservation's deposit and stays hidden when no reserved guest is
        // named.
        QVERIFY(box(window, "yj")->isHidden());
        QVERIFY(f.prompt.shown().isEmpty());

        // Enter walks the fields the operator fills, in order.
        window.show();
        window.activateWindow();
        // Key clicks only move the focus in the active window, hence the wait before Enter is
        // pressed.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStringList visited{focused(window)};
        bool pickerShown = false;
        // Eleven presses from sgdh reach the eleven fields after it; zqts, fjbh, fjmc and zj are
        // never visited, so Enter passes over them.
        for (int i = 0; i < 11; ++i) {
            QTest::keyClick(window.focusWidget(), Qt::Key_Return);
            visited << focused(window);
            // The picker's visibility is sampled while fkxm holds the focus; after the loop the
            // focus is on bzsm and the button must be hidden again.
            if (visited.constLast() == QLatin1String("fkxm"))
                pickerShown = button(window, "pickTenant")->isVisible();
        }
        // The tenant's ">>>" shows only while the name has the focus.
        QVERIFY(pickerShown);
        QVERIFY(!button(window, "pickTenant")->isVisible());
        QCOMPARE(visited, (QStringList{"sgdh", "fkxm", "rs", "ksrq", "yfsl", "dqrq", "ysfje", "zkje", "ssje", "dbds",
                                       "sbds", "bzsm"}));
    }

    // A reserved room shows the deposit taken at the reservation, for information. Its guest's lease releases the
    // reservation; leaving the window keeps it.
    void letsAReservedRoomToItsGuest_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("reservation"); // the mark, the reservation rows
        // Saving releases the reservation: the mark goes back to 空闲 and the zf_ydb row is gone;
        // leaving keeps both.
        QTest::addRow("saved") << true << "fjydzt=空闲|0";
        QTest::addRow("left") << false << "fjydzt=预定|1";
    }
    void letsAReservedRoomToItsGuest()
    {
        QFETCH(bool, save);
        QFETCH(QString, reservation);
        LeaseWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        // The room is marked 预定 and given a zf_ydb row with a deposit of 300, which the yj box
        // then shows.
        QVERIFY(f.exec("update zf_fjb set fjydzt='预定' where fjbh='B-202'"));
        QVERIFY(f.exec("insert into zf_ydb(fjbh,yj) values('B-202',300)"));
        windowcatalogue::RoomArguments guest = LeaseWindowFixture::argumentsOf(FreeRoom);
        guest.reservedGuest = true;
        RentOutWindow window(guest);
        window.show();
        QVERIFY(box(window, "yj")->isVisible());
        QCOMPARE(box(window, "yj")->text(), QStringLiteral("300"));

        pickTenant(window, QStringLiteral("李四"));
        // false declines the question a save asks after writing; leaving by back never asks it.
        f.prompt.answer({false});
        QTest::mouseClick(button(window, save ? "save" : "back"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        // Only the save lets the room.
        QCOMPARE(f.count("select count(*) from zf_fjb where fjbh='B-202' and fjzt='已租'"), save ? 1 : 0);
        QCOMPARE(LeaseWindowFixture::rows(f.db(), "select * from zf_fjb where fjbh='B-202'", {"fjydzt"}) + u'|' +
                     QString::number(f.count("select count(*) from zf_ydb")),
                 reservation);
    }

    // The reserved guest is offered the reserved period: whole months as the count, the end as reserved, the term
    // and the rent following them. A start passed is today; a reservation over, or another guest, gets the usual
    // month from today. The lease saved is the one shown.
    void proposesTheReservedPeriod_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<QString>("reserved"); // start|end
        QTest::addColumn<QStringList>("shown");
        const QStringList usualMonth{"ksrq=2024-05-06", "yfsl=1",     "dqrq=2024-06-05",
                                     "zqts=31",         "ysfje=1200", "ssje=1200"};
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // 18 Dec to 18 Mar is three whole months to the day, so the count is 3 and the end
            // stays as reserved; the term is 14+31+28+18 = 91 days and the rent 3 × 1200 = 3600.
            QTest::addRow("%s, to the day three months on", name)
                << engine << FreeRoom << true << "2026-12-18|2027-03-18"
                << QStringList{"ksrq=2026-12-18", "yfsl=3", "dqrq=2027-03-18", "zqts=91", "ysfje=3600", "ssje=3600"};
            // The reserved start lies before the fixture's date, so the start becomes 2024-05-06;
            // to 2024-06-30 is 26+30 = 56 days, shown as 2 months at 2400.
            QTest::addRow("%s, start passed", name)
                << engine << FreeRoom << true << "2024-05-01|2024-06-30"
                << QStringList{"ksrq=2024-05-06", "yfsl=2", "dqrq=2024-06-30", "zqts=56", "ysfje=2400", "ssje=2400"};
            // On the daily room ten days counted with both ends cost 800, that is 80 a day, under
            // a count of 1.
            QTest::addRow("%s, daily room, ten days", name)
                << engine << DailyRoom << true << "2024-05-10|2024-05-19"
                << QStringList{"ksrq=2024-05-10", "yfsl=1", "dqrq=2024-05-19", "zqts=10", "ysfje=800", "ssje=800"};
            // The reservation ended before the fixture's date, so the usual month from that date
            // is proposed.
            QTest::addRow("%s, reservation over", name)
                << engine << FreeRoom << true << "2024-04-01|2024-04-30" << usualMonth;
            // The same reservation opened without the reserved-guest flag is not used.
            QTest::addRow("%s, another guest", name)
                << engine << FreeRoom << false << "2026-12-18|2027-03-18" << usualMonth;
        }
    }
    void proposesTheReservedPeriod()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, room);
        QFETCH(bool, guest);
        QFETCH(QString, reserved);
        QFETCH(QStringList, shown);
        LeaseWindowFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // Mark and reservation are written for whichever room the row names, with the dates parsed
        // from its start|end column.
        QVERIFY(f.exec("update zf_fjb set fjydzt='预定' where fjbh=:r", {{"r", room}}));
        QVERIFY(f.exec("insert into zf_ydb(fjbh,ksrq,jsrq,yj,tell) values(:r,:s,:e,300,'13900001111')",
                       {{"r", room},
                        {"s", QDate::fromString(reserved.section(u'|', 0, 0), Qt::ISODate)},
                        {"e", QDate::fromString(reserved.section(u'|', 1, 1), Qt::ISODate)}}));
        windowcatalogue::RoomArguments arguments = LeaseWindowFixture::argumentsOf(room);
        arguments.reservedGuest = guest;
        RentOutWindow window(arguments);
        window.show();
        QCOMPARE(texts(window, {"ksrq", "yfsl", "dqrq", "zqts", "ysfje", "ssje"}), shown);
        QVERIFY(f.prompt.shown().isEmpty());

        pickTenant(window, QStringLiteral("李四"));
        f.prompt.answer({false});
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        // The saved row must hold the first four shown values in the same order, joined with ';'
        // as rows() joins them.
        QCOMPARE(LeaseWindowFixture::rows(f.db(), "select * from zf_fjb where fjbh='" + room + "'",
                                          {"ksrq", "yfsl", "dqrq", "zqts"}),
                 shown.mid(0, 4).join(u';'));
    }

    // The worked examples: a month from 31 January, a year from 1 March, 30 days, and rent by the unit shown.
    void followsThePeriodAndTheRent_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("mode"); // "" keeps the room's, "day" or "month" clicks it
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("shown"); // unit, end, term days, rent due
        // The end is expected a day before 28 Feb, where a month from 31 Jan falls, giving a term
        // of 28 days at the monthly 1200.
        QTest::addRow("month from 31 Jan") << FreeRoom << ""
                                           << "2014-01-31"
                                           << "1" << QStringList{"月", "2014-02-27", "28", "1200"};
        // Twelve months: 2014-03-01 to 2015-02-28 is 365 days counted with both ends, and the rent
        // is 12 × 1200 = 14400.
        QTest::addRow("a year from 1 Mar") << FreeRoom << ""
                                           << "2014-03-01"
                                           << "12" << QStringList{"月", "2015-02-28", "365", "14400"};
        // By day, 30 days end 2014-03-30 and cost 1800, that is 60 a day.
        QTest::addRow("30 days") << FreeRoom << "day"
                                 << "2014-03-01"
                                 << "30" << QStringList{"天", "2014-03-30", "30", "1800"};
        // From 29 Feb a year on falls on 28 Feb 2025, and the end is the day before it; 2024-02-29
        // to 2025-02-27 is still 365 days.
        QTest::addRow("29 Feb by month") << FreeRoom << ""
                                         << "2024-02-29"
                                         << "12" << QStringList{"月", "2025-02-27", "365", "14400"};
        // A daily room as opened: months as the label shows, the days at the daily price.
        QTest::addRow("daily room, neither") << DailyRoom << ""
                                             << "2024-01-31"
                                             << "1" << QStringList{"月", "2024-02-28", "29", "2320"};
        // Ten days by day from 31 Jan end on 9 Feb, at 80 a day: 800.
        QTest::addRow("daily room by day") << DailyRoom << "day"
                                           << "2024-01-31"
                                           << "10" << QStringList{"天", "2024-02-09", "10", "800"};
        // Two months to 2024-03-30 are 31+29 = 60 days, yet the rent is 4000 rather than 60 × 80 =
        // 4800, so by month the room is charged by the month.
        QTest::addRow("daily room by month") << DailyRoom << "month"
                                             << "2024-01-31"
                                             << "2" << QStringList{"月", "2024-03-30", "60", "4000"};
    }
    void followsThePeriodAndTheRent()
    {
        QFETCH(QString, room);
        QFETCH(QString, mode);
        QFETCH(QString, start);
        QFETCH(QString, count);
        QFETCH(QStringList, shown);
        LeaseWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        RentOutWindow window(LeaseWindowFixture::argumentsOf(room));
        window.show();
        // An empty mode keeps the room's own; otherwise the radio button is clicked before any
        // date is typed.
        if (!mode.isEmpty())
            QTest::mouseClick(child<QRadioButton>(window, mode == QLatin1String("day") ? "dayMode" : "monthMode"),
                              Qt::LeftButton);
        typeInto(window, "ksrq", start);
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        typeInto(window, "yfsl", count);
        QCOMPARE((QStringList{child<QLabel>(window, "unit")->text(), dateBox(window, "dqrq")->text(),
                              box(window, "zqts")->text(), box(window, "ysfje")->text()}),
                 shown);
        typeInto(window, "zkje", "100");
        // The received amount is the rent due less the discount of 100, worked out with Decimal
        // from the row's rent.
        QCOMPARE(box(window, "ssje")->text(), (*Decimal::parse(shown.at(3)) - Decimal(100))->toString());
        QVERIFY(f.prompt.shown().isEmpty());
    }

    void letsTheRoomTypedAsAUserWould_data() { testdb::addEngineRows(); }
    void letsTheRoomTypedAsAUserWould()
    {
        LANTING_FETCH_ENGINE(engine);
        LeaseWindowFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        RentOutWindow window(LeaseWindowFixture::argumentsOf(FreeRoom));
        window.show();
        typeInto(window, "sgdh", "NO.1");
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        pickTenant(window, QStringLiteral("李四"));
        // Picking a tenant moves the focus on to rs, so the 2 lands there.
        QCOMPARE(focused(window), QStringLiteral("rs"));
        QTest::keyClicks(window.focusWidget(), "2");
        typeInto(window, "yfsl", "3");
        typeInto(window, "zkje", "100");
        typeInto(window, "dbds", "100.5");
        typeInto(window, "bzsm", "押一付三");
        // One queued yes answers the first question; both questions are still asked, as the texts
        // show.
        f.prompt.answer({true});
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);

        QCOMPARE(f.prompt.texts(), (QStringList{"数据录入成功,您确定要结算和打印单据吗？", "您确定要打印租赁合同吗？"}));
        // The hand-over names the room and the new tenant's id.
        QCOMPARE(f.charges, QStringList{QStringLiteral("B-202|%1").arg(f.newTenant)});
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // Three months from 2024-05-06 end 2024-08-05, 26+30+31+5 = 92 days; readings, count,
        // persons and note are stored as typed.
        QCOMPARE(LeaseWindowFixture::rows(
                     f.db(), "select * from zf_fjb where fjbh='B-202'",
                     {"fjzt", "fkxm", "fkiid", "ksrq", "dqrq", "yjrq", "dbds", "yfsl", "zqts", "rs", "bzsm"}),
                 QStringLiteral("fjzt=已租;fkxm=李四;fkiid=%1;ksrq=2024-05-06;dqrq=2024-08-05;yjrq=2024-07-29;"
                                "dbds=100.5;yfsl=3;zqts=92;rs=2;bzsm=押一付三")
                     .arg(f.newTenant));
        // One copy of the lease goes to zf_fjczbakb.
        QCOMPARE(LeaseWindowFixture::rows(f.db(), "select * from zf_fjczbakb", {"fjbh", "ksrq", "dqrq", "fkiid"}),
                 QStringLiteral("fjbh=B-202;ksrq=2024-05-06;dqrq=2024-08-05;fkiid=%1").arg(f.newTenant));
        QCOMPARE(f.text("select sfrz from zf_fkxxb where fkxm='李四'"), QStringLiteral("是"));
        // The rent line: 3 × 1200 = 3600 due, less 100, 3500 received; the same line must be on
        // the server and on the local database.
        const QString line = QStringLiteral("zdlsh=SF24050600200001;sgdh=NO.1;fjbh=B-202;fymc=房租租金;dj=1200;sl=3;"
                                            "ysfje=3600;zkje=100;ssje=3500;czy=clerk;fkxm=李四;fkiid=%1;tzbz=null")
                                 .arg(f.newTenant);
        QCOMPARE(f.lines(f.db()), line);
        QCOMPARE(f.lines(f.local()), line);
    }

    // Each check in its order: the message, the focus on the field, nothing written, the window still open.
    void refusesWithTheFocusOnTheField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addRow("no tenant") << "fkxm"
                                   << ""
                                   << "房客姓名不能为空！"
                                   << "fkxm";
        QTest::addRow("no count") << "yfsl"
                                  << ""
                                  << "月份数量不能为空！"
                                  << "yfsl";
        QTest::addRow("count 0") << "yfsl"
                                 << "0"
                                 << "月份数量不能小于1！"
                                 << "yfsl";
        QTest::addRow("no start") << "ksrq"
                                  << ""
                                  << "合同起始日期不能为空！"
                                  << "ksrq";
        QTest::addRow("no end") << "dqrq"
                                << ""
                                << "合同起始日期不能为空！"
                                << "dqrq";
        // 2024-05-05 is one day before the default start 2024-05-06.
        QTest::addRow("end before start") << "dqrq"
                                          << "2024-05-05"
                                          << "合同到期日期不能早于合同起始日期！"
                                          << "dqrq";
        // Month 13 is no date, so the message is the one textformat builds from the text typed.
        QTest::addRow("end no date") << "dqrq"
                                     << "2024-13-01" << textformat::notADateMessage("2024-13-01") << "dqrq";
        QTest::addRow("no electricity") << "dbds"
                                        << ""
                                        << "开租时电表度数不能为空！您也可以填写0"
                                        << "dbds";
        QTest::addRow("no water") << "sbds"
                                  << ""
                                  << "开租时水表度数不能为空！您也可以填写0"
                                  << "sbds";
        QTest::addRow("no rent") << "ysfje"
                                 << ""
                                 << "应收金额不能为空！"
                                 << "ysfje";
        QTest::addRow("no received") << "ssje"
                                     << ""
                                     << "实收金额不能为空！"
                                     << "ssje";
        QTest::addRow("bad amount") << "ssje"
                                    << "12..5" << textformat::notANumberMessage("12..5") << "ssje";
        QTest::addRow("bad reading") << "dbds"
                                     << "1-2" << textformat::notANumberMessage("1-2") << "dbds";
    }
    void refusesWithTheFocusOnTheField()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        LeaseWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        // Taken before the window opens; an equal dump afterwards means the refused save wrote
        // nothing.
        const QString before = f.everything();
        RentOutWindow window(LeaseWindowFixture::argumentsOf(FreeRoom));
        window.show();
        // Every row but the tenant one picks a tenant first, so the save gets past the fkxm check
        // to the field under test.
        if (field != QLatin1String("fkxm"))
            pickTenant(window, QStringLiteral("李四"));
        typeInto(window, field, text);
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);

        QCOMPARE(f.prompt.lastText(), message);
        QCOMPARE(focused(window), focus);
        QVERIFY(window.isVisible());
        QCOMPARE(f.everything(), before);
    }

    // A failing server stores nothing and keeps the window open; "返回" then closes it with nothing stored.
    void aFailingSaveIsNoLease_data() { testdb::addEngineRows(); }
    void aFailingSaveIsNoLease()
    {
        LANTING_FETCH_ENGINE(engine);
        LeaseWindowFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        const QString before = f.everything();
        // faults::at makes the save's insert into zf_fjczbakb fail; the dump matching the one
        // taken before shows none of the save's other writes remain.
        QVERIFY(faults::at(f.db(), "zf_fjczbakb", "insert", 1));
        RentOutWindow window(LeaseWindowFixture::argumentsOf(FreeRoom));
        window.show();
        pickTenant(window, QStringLiteral("李四"));
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        QVERIFY(f.prompt.lastText().startsWith(QStringLiteral("出租没有保存：")));
        QVERIFY(window.isVisible());
        // The failure is cleared before the dump is taken again.
        QVERIFY(faults::clear(f.db(), "zf_fjczbakb"));
        QCOMPARE(f.everything(), before);
        QCOMPARE(f.charges, QStringList());

        // back after a failed save rejects the dialog and still writes nothing.
        QTest::mouseClick(button(window, "back"), Qt::LeftButton);
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(!window.isVisible());
        QCOMPARE(f.everything(), before);
    }
};

// Renewal and check-out typed as a user would, with the hand-over to the charges window and the window left without
// a room afterwards.
namespace {
// "rent-out" on the free room, "renewal" or "check-out" on the let room.
std::unique_ptr<QDialog> openLeaseWindow(const QString &window)
{
    if (window == QLatin1String("rent-out"))
        return std::make_unique<RentOutWindow>(LeaseWindowFixture::argumentsOf(FreeRoom));
    if (window == QLatin1String("renewal"))
        return std::make_unique<RenewalWindow>(LeaseWindowFixture::argumentsOf(LetRoom));
    // Any text other than the two above opens the check-out window.
    return std::make_unique<CheckOutWindow>(LeaseWindowFixture::argumentsOf(LetRoom));
}
} // namespace

class TestRenewalCheckOutWindows : public QObject
{
    Q_OBJECT

private slots:
    void renewsTheLease_data() { testdb::addEngineRows(); }
    void renewsTheLease()
    {
        LANTING_FETCH_ENGINE(engine);
        LeaseWindowFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        RenewalWindow window(LeaseWindowFixture::argumentsOf(LetRoom));
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("续租管理"));
        // The renewal starts 2024-06-01, the day after the current end 2024-05-31 that the
        // check-out window shows, and proposes one month to 2024-06-30: 30 days at 1200.
        QCOMPARE(texts(window, {"fkxm", "rs", "ksrq", "yfsl", "dqrq", "zqts", "ysfje", "zkje", "ssje", "dbds", "sbds"}),
                 (QStringList{"fkxm=张三", "rs=2", "ksrq=2024-06-01", "yfsl=1", "dqrq=2024-06-30", "zqts=30",
                              "ysfje=1200", "zkje=0", "ssje=1200", "dbds=0", "sbds=0"}));
        // By day moves the end date but leaves the rent until asked.
        QTest::mouseClick(child<QRadioButton>(window, "dayMode"), Qt::LeftButton);
        // Switching to days turns the count into the 30 days of the term.
        QCOMPARE(texts(window, {"yfsl", "dqrq", "zqts", "ysfje"}),
                 (QStringList{"yfsl=30", "dqrq=2024-06-30", "zqts=30", "ysfje=1200"}));
        // computeRent prices the days: 30 × 60 = 1800, and the received amount follows it.
        QTest::mouseClick(button(window, "computeRent"), Qt::LeftButton);
        QCOMPARE(texts(window, {"ysfje", "ssje"}), (QStringList{"ysfje=1800", "ssje=1800"}));
        typeInto(window, "sgdh", "NO.5");
        f.prompt.answer({true});
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);

        // One yes for the settling question; the contract question is asked as well.
        QCOMPARE(f.prompt.texts(), (QStringList{"数据录入成功,,您确定要结算和打印单据吗？", "您确定要打印租赁合同吗？"}));
        QCOMPARE(f.charges, QStringList{QStringLiteral("A-101|%1").arg(f.tenant)});
        // The room stays let with the new dates; count and term are both stored as 30.
        QCOMPARE(LeaseWindowFixture::rows(f.db(), "select * from zf_fjb where fjbh='A-101'",
                                          {"fjzt", "ksrq", "dqrq", "yjrq", "yfsl", "zqts"}),
                 QStringLiteral("fjzt=已租;ksrq=2024-06-01;dqrq=2024-06-30;yjrq=2024-06-25;yfsl=30;zqts=30"));
        QCOMPARE(f.count("select count(*) from zf_fjczbakb"), 1);
        // The line is priced by the day: dj 60, sl 30.
        const QString line = QStringLiteral("zdlsh=SF24050600200001;sgdh=NO.5;fjbh=A-101;fymc=房租租金;dj=60;sl=30;"
                                            "ysfje=1800;zkje=0;ssje=1800;czy=clerk;fkxm=张三;fkiid=%1;tzbz=null")
                                 .arg(f.tenant);
        QCOMPARE(f.lines(f.db()), line);
        QCOMPARE(f.lines(f.local()), line);

        // The window stays without its room: a further save closes it and writes nothing.
        QVERIFY(window.isVisible());
        // Room, tenant and receipt number are cleared by the save.
        QCOMPARE(texts(window, {"fjbh", "fjmc", "fkxm", "sgdh"}), (QStringList{"fjbh=", "fjmc=", "fkxm=", "sgdh="}));
        const QString after = f.everything();
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        // With fjbh empty the save stops at this message and closes the window.
        QCOMPARE(f.prompt.lastText(), QStringLiteral("房间编号不能为空！"));
        QVERIFY(!window.isVisible());
        QCOMPARE(f.everything(), after);
    }

    // Another workstation changed the room after the window opened: nothing is written, the operator hears what to
    // do next, and the window closes on 确定 rather than refuse every further save the same way.
    void aRoomChangedElsewhereClosesTheWindow_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("change"); // on the server, after the window opened
        QTest::addColumn<QString>("message");
        const QString next = QStringLiteral("窗口关闭后请查看房间的当前状态，再重新办理。");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // B-202 is let on the server after the window has read it.
            QTest::addRow("%s, rent-out of a room let elsewhere", name)
                << engine << "rent-out"
                << "update zf_fjb set fjzt='已租' where fjbh='B-202'"
                << "房间B-202已被其他工作站改动，本次出租没有保存！" + next;
            // A check-out line (tzbz '1') for A-101 written by another workstation.
            QTest::addRow("%s, renewal of a room checked out elsewhere", name)
                << engine << "renewal"
                << "insert into zf_fjsfmxlsb(zdlsh,fjbh,fymc,ssje,tzbz,bdiid) values('X','A-101','押金',-500,'1',9)"
                << "房间A-101已被其他工作站改动，本次续租没有保存！" + next;
            // The end date is moved by another workstation.
            QTest::addRow("%s, check-out of a room renewed elsewhere", name)
                << engine << "check-out"
                << "update zf_fjb set dqrq='2024-06-30' where fjbh='A-101'"
                << "房间A-101已被其他工作站改动，本次退租没有保存！" + next;
        }
    }
    void aRoomChangedElsewhereClosesTheWindow()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, window);
        QFETCH(QString, change);
        QFETCH(QString, message);
        LeaseWindowFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        const std::unique_ptr<QDialog> form = openLeaseWindow(window);
        form->show();
        // Rent-out needs a tenant and check-out a rent due, so their saves get past the field
        // checks to the room check.
        if (window == QLatin1String("rent-out"))
            pickTenant(*form, QStringLiteral("李四"));
        if (window == QLatin1String("check-out"))
            typeInto(*form, "ysfje", "800");
        // The change lands after the window read the room and before the snapshot, so only the
        // window's own writes could make the dumps differ.
        QVERIFY(f.exec(change));
        const QString before = f.everything();
        QTest::mouseClick(button(*form, "save"), Qt::LeftButton);
        // Exactly one message, and no settling question after it.
        QCOMPARE(f.prompt.texts(), QStringList{message});
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Rejected));
        QCOMPARE(f.everything(), before);
        QVERIFY(f.charges.isEmpty());
    }

    void checksOut_data() { testdb::addEngineRows(); }
    void checksOut()
    {
        LANTING_FETCH_ENGINE(engine);
        LeaseWindowFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // Settled charges for the let room: deposits of 300 and 200 for the current tenant, 900
        // for another tenant, and an electricity charge with the reading 1350 for April 2024.
        const QString settled = QStringLiteral("insert into zf_fjsfmxb(zdlsh,fjbh,sflx,fymc,ssje,fkiid,nf,yf,bcdbsl) "
                                               "values('SF1',:r,:k,:k,:s,:t,2024,4,:e)");
        QVERIFY(f.exec(settled, {{"r", LetRoom}, {"k", "押金"}, {"s", 300}, {"t", f.tenant}, {"e", 0}}));
        QVERIFY(f.exec(settled, {{"r", LetRoom}, {"k", "押金"}, {"s", 200}, {"t", f.tenant}, {"e", 0}}));
        QVERIFY(f.exec(settled, {{"r", LetRoom}, {"k", "押金"}, {"s", 900}, {"t", f.newTenant}, {"e", 0}}));
        QVERIFY(f.exec(settled, {{"r", LetRoom}, {"k", "电费"}, {"s", 90}, {"t", f.tenant}, {"e", 1350}}));
        CheckOutWindow window(LeaseWindowFixture::argumentsOf(LetRoom));
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("房间退租管理"));
        // Refund 300 + 200 = 500, the other tenant's 900 left out; with no rent due the total is 0
        // − 500 = −500.
        QCOMPARE(texts(window, {"fkxm", "ksrq", "yfsl", "dqrq", "zqts", "ysfje", "zkje", "ssje", "ytyj", "hjje"}),
                 (QStringList{"fkxm=张三", "ksrq=2024-05-01", "yfsl=1", "dqrq=2024-05-31", "zqts=31",
                              "ysfje=", "zkje=", "ssje=", "ytyj=500", "hjje=-500"}));
        // The electricity line gives the last reading and its month; with no water line the water
        // reading shows 无.
        QCOMPARE(child<QLabel>(window, "lastMeters")->text(),
                 QStringLiteral("最近结算的读数：电表 1350（2024年04月），水表 无"));
        QCOMPARE(child<QLabel>(window, "hint")->text(),
                 QStringLiteral("提示：房间退租时，需要收费结算后，房间状态才变空闲！"));

        typeInto(window, "dqrq", "2024-05-10");
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        // The end moved to 2024-05-10 and left with Tab gives a term of 10 days from 05-01.
        QCOMPARE(box(window, "zqts")->text(), QStringLiteral("10"));
        typeInto(window, "ysfje", "800");
        // The total is the rent less the refund: 800 − 500 = 300.
        QCOMPARE(texts(window, {"zkje", "ssje", "hjje"}), (QStringList{"zkje=0", "ssje=800", "hjje=300"}));
        typeInto(window, "sgdh", "NO.8");
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);

        QVERIFY(f.prompt.shown().isEmpty());
        QCOMPARE(f.charges, QStringList{QStringLiteral("A-101|%1").arg(f.tenant)});
        // The room stays 已租 with the end moved; as the hint says, it becomes free only once the
        // charges are settled.
        QCOMPARE(LeaseWindowFixture::rows(f.db(), "select * from zf_fjb where fjbh='A-101'", {"fjzt", "ksrq", "dqrq"}),
                 QStringLiteral("fjzt=已租;ksrq=2024-05-01;dqrq=2024-05-10"));
        QCOMPARE(f.text("select sfrz from zf_fkxxb where fkxm='张三'"), QStringLiteral("否"));
        // Check-out writes no copy to zf_fjczbakb.
        QCOMPARE(f.count("select count(*) from zf_fjczbakb"), 0);
        // Two lines under one receipt number: the rent, 1 × 800, and the refund as −1 × 500 =
        // −500, both with tzbz 1.
        const QString lines =
            QStringLiteral("zdlsh=SF24050600200001;sgdh=NO.8;fjbh=A-101;fymc=房租租金;dj=800;sl=1;ysfje=800;zkje=0;"
                           "ssje=800;czy=clerk;fkxm=张三;fkiid=%1;tzbz=1\n"
                           "zdlsh=SF24050600200001;sgdh=NO.8;fjbh=A-101;fymc=押金;dj=500;sl=-1;ysfje=-500;zkje=0;"
                           "ssje=-500;czy=clerk;fkxm=张三;fkiid=%1;tzbz=1")
                .arg(f.tenant);
        QCOMPARE(f.lines(f.db()), lines);
        QCOMPARE(f.lines(f.local()), lines);
        QVERIFY(window.isVisible());
        // The window stays open with its room cleared.
        QCOMPARE(texts(window, {"fjbh", "fkxm", "sgdh"}), (QStringList{"fjbh=", "fkxm=", "sgdh="}));
    }

    // A date chosen in the picker gives the term days at once, in every lease window; after the end date the focus
    // goes to the rent due, and the rent-out window computes the rent anew.
    void datesChosenInThePickerGiveTheTerm_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("shown"); // term days, rent due
        QTest::addRow("rent-out") << "rent-out" << QStringList{"zqts=10", "ysfje=1200"};
        QTest::addRow("renewal") << "renewal" << QStringList{"zqts=10", "ysfje=1200"};
        QTest::addRow("check-out") << "check-out" << QStringList{"zqts=10", "ysfje="};
    }
    void datesChosenInThePickerGiveTheTerm()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, shown);
        LeaseWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        const std::unique_ptr<QDialog> form = openLeaseWindow(window);
        form->show();
        if (window == QLatin1String("rent-out"))
            child<QCheckBox>(*form, "czlx")->setChecked(false); // by the day, so that the rent follows the term

        // setNextResult presets the date the picker returns, so each pick() fills its field with
        // that date.
        DatePickerDialog::setNextResult(QDate(2014, 4, 1));
        child<DateField>(*form, "ksrq")->pick();
        DatePickerDialog::setNextResult(QDate(2014, 4, 10));
        child<DateField>(*form, "dqrq")->pick();
        // With czlx off the rent-out window prices the 10 days: 10 × 60 = 600; the renewal keeps
        // 1200 and the check-out leaves the rent empty.
        if (window == QLatin1String("rent-out"))
            shown.last() = QStringLiteral("ysfje=600");
        QCOMPARE(texts(*form, {"ksrq", "dqrq", "zqts", "ysfje"}),
                 (QStringList{"ksrq=2014-04-01", "dqrq=2014-04-10"} + shown));
        QCOMPARE(focused(*form), QStringLiteral("ysfje"));
    }

    // Nothing owed either way still leaves a check-out line, which the charges window then settles.
    void checksOutWithNothingOwed()
    {
        LeaseWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        CheckOutWindow window(LeaseWindowFixture::argumentsOf(LetRoom));
        window.show();
        // No deposit rows for the room, so refund and total are 0.
        QCOMPARE(texts(window, {"ytyj", "hjje"}), (QStringList{"ytyj=0", "hjje=0"}));
        // computeTotal fills the empty amounts with 0.
        QTest::mouseClick(button(window, "computeTotal"), Qt::LeftButton);
        QCOMPARE(texts(window, {"ysfje", "zkje", "ssje", "hjje"}),
                 (QStringList{"ysfje=0", "zkje=0", "ssje=0", "hjje=0"}));
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        QVERIFY(f.prompt.shown().isEmpty());
        QCOMPARE(f.charges, QStringList{QStringLiteral("A-101|%1").arg(f.tenant)});
        // The zero line is still written, on both databases.
        QCOMPARE(f.count("select count(*) from zf_fjsfmxlsb where tzbz='1' and ssje=0"), 1);
        QCOMPARE(f.localCount("select count(*) from zf_fjsfmxlsb where tzbz='1' and ssje=0"), 1);
    }

    // Deposits that cannot be read are no figure: the refund and the total stay empty, and the operator hears why.
    void unreadableDepositsShowNoRefund()
    {
        LeaseWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        // With the deposit table renamed, reading the deposits fails when the window opens.
        QVERIFY(f.exec("alter table zf_fjsfmxb rename to zf_fjsfmxb_gone"));
        CheckOutWindow window(LeaseWindowFixture::argumentsOf(LetRoom));
        window.show();
        // Empty rather than 0, so a failed read is not shown as no deposit.
        QCOMPARE(texts(window, {"ytyj", "hjje"}), (QStringList{"ytyj=", "hjje="}));
        QVERIFY2(!f.prompt.shown().isEmpty() && f.prompt.shown().first().text.contains("zf_fjsfmxb"),
                 qPrintable(f.prompt.texts().join('|')));
    }

    // The term days follow the room's dates, whatever term was stored with them; the stored term only where a
    // date cannot be read.
    void checkOutTermFollowsTheDates_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("shown");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s, as stored", name)
                << engine << QString() << QStringList{"ksrq=2024-05-01", "dqrq=2024-05-31", "zqts=31"};
            // The stored term 7 is not used: 05-01 to 05-04 is 4 days counted with both ends.
            QTest::addRow("%s, end moved, term kept", name)
                << engine << "update zf_fjb set dqrq='2024-05-04', zqts=7"
                << QStringList{"ksrq=2024-05-01", "dqrq=2024-05-04", "zqts=4"};
            // With no end date the stored term 7 is shown.
            QTest::addRow("%s, no end", name)
                << engine << "update zf_fjb set dqrq=null, zqts=7" << QStringList{"ksrq=2024-05-01", "dqrq=", "zqts=7"};
        }
    }
    void checkOutTermFollowsTheDates()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, change);
        QFETCH(QStringList, shown);
        LeaseWindowFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // An empty change leaves the fixture's room as it is.
        QVERIFY(change.isEmpty() || f.exec(change));
        CheckOutWindow window(LeaseWindowFixture::argumentsOf(LetRoom));
        window.show();
        QCOMPARE(texts(window, {"ksrq", "dqrq", "zqts"}), shown);
    }

    // A refund emptied or mistyped is no figure: the save says so naming the text, with the focus on the refund,
    // and writes nothing; the refund typed then goes with the rent.
    void checkOutRefusesARefundThatIsNoFigure_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("refund");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s, emptied", name) << engine << "";
            // Blanks alone are no figure either.
            QTest::addRow("%s, blanks", name) << engine << "  ";
            // Letter O typed in place of the zeros.
            QTest::addRow("%s, no number", name) << engine << "3OO";
        }
    }
    void checkOutRefusesARefundThatIsNoFigure()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, refund);
        LeaseWindowFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // One deposit of 300 for the tenant, which the window then offers as the refund.
        QVERIFY(f.exec("insert into zf_fjsfmxb(zdlsh,fjbh,sflx,fymc,ssje,fkiid) values('SF1','A-101','押金','押金',"
                       "300,:t)",
                       {{"t", f.tenant}}));
        const QString before = f.everything();
        CheckOutWindow window(LeaseWindowFixture::argumentsOf(LetRoom));
        window.show();
        QCOMPARE(box(window, "ytyj")->text(), QStringLiteral("300"));
        typeInto(window, "ysfje", "800");
        typeInto(window, "ytyj", refund);
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        // The message quotes the text as typed, empty and blank texts included.
        QCOMPARE(f.prompt.texts(), QStringList{textformat::notANumberMessage(refund)});
        QCOMPARE(focused(window), QStringLiteral("ytyj"));
        QVERIFY(window.isVisible());
        QCOMPARE(f.everything(), before);
        QVERIFY(f.charges.isEmpty());

        typeInto(window, "ytyj", "300");
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        // No further prompt once the save goes through.
        QCOMPARE(f.prompt.texts().size(), 1);
        // Two check-out lines: the rent and the deposit.
        QCOMPARE(f.count("select count(*) from zf_fjsfmxlsb where tzbz='1'"), 2);
        // The refund of 300 reaches the local database as −300.
        QCOMPARE(f.localCount("select count(*) from zf_fjsfmxlsb where fymc='押金' and ssje=-300"), 1);
    }

    void checkOutRefusesAnEndBeforeTheStart()
    {
        LeaseWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        const QString before = f.everything();
        CheckOutWindow window(LeaseWindowFixture::argumentsOf(LetRoom));
        window.show();
        // One day before the start 2024-05-01; the rent due is filled as in a normal check-out.
        typeInto(window, "dqrq", "2024-04-30");
        typeInto(window, "ysfje", "800");
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        QCOMPARE(f.prompt.lastText(), QStringLiteral("合同到期日期不能早于合同起始日期！"));
        QCOMPARE(focused(window), QStringLiteral("dqrq"));
        QCOMPARE(f.everything(), before);
    }
};

LANTING_TEST(TestRentOutWindow)
LANTING_TEST(TestRenewalCheckOutWindows)
#include "tst_leasewindows.moc"
