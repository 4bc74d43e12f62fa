/*
 * Drives RoomChargesWindow and its SettlementDialog against a ChargesFixture that holds a server
 * database (f.db(), f.count) and a local one (f.local(), f.localCount). It checks fields, grids,
 * labels, the prompts recorded by f.prompt and the rows written to zf_fjsfmxlsb, zf_fjsfhzb and
 * zf_fjsfmxb, and it reads printed receipts back from PDF. The helpers in the anonymous namespace
 * find fields by object name, fill them, and dump a room's line rows in a fixed column order. Each
 * test builds its own fixture and window. Answers to questions are queued with f.prompt.answer,
 * and f.clock.set moves the time. A dialog callback is registered with onNextDialog before the
 * call that opens the dialog.
 */
#include "billing/chargeline.h"
#include "billing/faultinjection.h"
#include "billing/pendinglines.h"
#include "billing/roomcharges.h"
#include "billing/ui/settlementdialog.h"
#include "chargesfixture.h"
#include "common/testregistry.h"
#include "common/ui/pdfreader.h"
#include "data/textformat.h"
#include "data/ui/datefield.h"
#include "windows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// Lines built directly in the tests use this room key, so they belong to the same room the
// fixture's window arguments name.
const QString Room = ChargesFixture::Room;

// Looks a line edit up by the window's own object name, such as dj, sl, je, scds or meterDj.
QLineEdit *field(const QWidget &window, const QString &name)
{
    return box(window, name);
}

// Each assignment is split at its first '=': the left part names the field and everything after it
// is the text, so "dj=" empties a field. Fields are set one at a time in the order given, so a
// later assignment sees the computations that an earlier one triggered.
void setFields(const QWidget &window, const QStringList &assignments)
{
    for (const QString &assignment : assignments)
        field(window, assignment.section(u'=', 0, 0))->setText(assignment.section(u'=', 1));
}

// Reports the object name of the current page of the stacked widget "panels"; the tests expect
// ordinaryPanel for plain items and meterPanel for metered ones.
QString meterPanelShown(const QWidget &window)
{
    return child<QStackedWidget>(window, "panels")->currentWidget()->objectName();
}

// "zdlsh|sgdh|sflx|fymc|scdbsl|bcdbsl|scsbsl|bcsbsl|sl|dj|ysfje|zkje|ssje|czy|jzrq|nf|yf|fkiid|fkxm" of a table's
// rows for the room, in order of entry.
QStringList lineRows(const QSqlDatabase &db, const QString &table)
{
    // The query names the room as 'A-101' rather than taking it from Room; ordering by iid gives
    // the order of entry that the expected lists follow.
    Query query(db, QStringLiteral("select * from %1 where fjbh='A-101' order by iid").arg(table));
    // A failing query yields a one-element list holding the error text, so the comparison that
    // follows fails and shows the cause instead of an empty list.
    if (!query.exec())
        return {query.errorText()};
    QStringList rows;
    while (query.next()) {
        QStringList values;
        // Twenty-one columns are joined with '|', and every expected row in the tests lists them
        // in exactly this order, so adding or moving a column here changes all of them.
        for (const char *column :
             {"zdlsh", "sgdh",  "fjmc", "fjlx", "sflx", "fymc", "scdbsl", "bcdbsl", "scsbsl", "bcsbsl", "sl",
              "dj",    "ysfje", "zkje", "ssje", "czy",  "jzrq", "nf",     "yf",     "fkiid",  "fkxm"}) {
            const QVariant value = query.value(QLatin1String(column));
            // Only jzrq goes through textformat::date; every other column goes through
            // textformat::amount. The expected rows show that a room name comes out unchanged and
            // a whole number has no decimals (15, not 15.00).
            values << (qstrcmp(column, "jzrq") == 0 ? textformat::date(value) : textformat::amount(value));
        }
        rows << values.join(u'|');
    }
    return rows;
}

// A deposit line of 500 for the room's tenant, as the charges window writes it.
billing::PendingLine depositLine(const QString &fjbh)
{
    // The tests that mix lines built here with lines saved by the window count them together, so
    // zdlsh, date and tenant key 7 match what the window writes for the fixture's room.
    billing::PendingLine line;
    line.zdlsh = QStringLiteral("SF24050600200001");
    line.fjbh = fjbh;
    line.sflx = line.fymc = QStringLiteral("押金");
    line.sl = Decimal(1);
    // One unit at 500, with ysfje and ssje both equal to dj × sl.
    line.dj = line.ysfje = line.ssje = Decimal(500);
    line.jzrq = QDate(2024, 5, 6);
    line.fkiid = 7;
    line.fkxm = QStringLiteral("张三");
    return line;
}

// As the operator picks the item from the list: picking the item shown already chooses it again.
void chooseItem(RoomChargesWindow &window, const QString &name)
{
    // Setting the edit text to the item already shown is not relied on to reach the window's item
    // handler, so emitting textActivated runs that handler directly. An empty name takes the else
    // branch and empties the edit text, which the no-item save check uses.
    QComboBox *items = choice(window, "xmmc");
    if (items->currentText() == name)
        emit items->textActivated(name);
    else
        items->setEditText(name);
}

// A month of charges typed in: the rent 1200, water by meter 6 × 2.5, the cleaning fee 15; every line under
// receipt NO.88; 1230 in all.
bool typeMonth(RoomChargesWindow &window)
{
    // Only sgdh is typed, so the rent of 1200 comes from the item's defaults.
    chooseItem(window, QStringLiteral("房租租金"));
    setFields(window, {"sgdh=NO.88"});
    if (!window.saveLine())
        return false;
    chooseItem(window, QStringLiteral("水费"));
    // The window fills in water's start reading, 20, as meterChainAcrossTwoMonths shows. So bcds
    // 26 gives a consumption of 6, and 6 × 2.5 = 15.
    setFields(window, {"meterSgdh=NO.88", "bcds=26", "meterDj=2.5"});
    if (!window.saveLine())
        return false;
    chooseItem(window, QStringLiteral("卫生费"));
    // The cleaning item brings a price of 15, so sl 1 gives 15; 1200 + 15 + 15 = 1230 is the
    // amount due that the settlement tests expect.
    setFields(window, {"sl=1"});
    // Stops at the first refused save, so the caller's QVERIFY fails before it settles a partial
    // month.
    return window.saveLine();
}

} // namespace

// The charges window: opening state, the item list, live computations, the checks of a save in order, lines on
// both databases, the meter chain, deleting a line, settling with its dialog, the settled tabs, the whole-document
// delete and the reprint.
class TestChargesWindow : public QObject
{
    Q_OBJECT

private slots:
    // The deposit's defaults fill dj 500, sl 1 and je 500 before any typing. Year and month on
    // both panels come from the fixture clock's May 2024.
    void opensWithTheDepositSelected()
    {
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("出租收费管理"));
        QCOMPARE(choice(window, "xmmc")->currentText(), QStringLiteral("押金"));
        // Four items are listed for this room, and the visible row count is 26 whatever the number
        // of items.
        QCOMPARE(choice(window, "xmmc")->count(), 4);
        QCOMPARE(choice(window, "xmmc")->maxVisibleItems(), 26);
        QCOMPARE((QStringList{field(window, "dj")->text(), field(window, "sl")->text(), field(window, "je")->text()}),
                 (QStringList{"500", "1", "500"}));
        QCOMPARE((QStringList{field(window, "nf")->text(), field(window, "yf")->text(),
                              field(window, "meterNf")->text(), field(window, "meterYf")->text()}),
                 (QStringList{"2024", "05", "2024", "05"}));
        QCOMPARE(meterPanelShown(window), QStringLiteral("ordinaryPanel"));
        // With no lines pending the label reads 0. After a settlement the tests expect it empty
        // instead.
        QCOMPARE(child<QLabel>(window, "pendingTotal")->text(), QStringLiteral("0"));
        QCOMPARE(child<QGroupBox>(window, "linesGroup")->title(), QStringLiteral("收费明细表(双击可删除一条记录)"));
        const QTabWidget *tabs = child<QTabWidget>(window, "tabs");
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        QCOMPARE(titles,
                 (QStringList{"收费明细表", "水电收费明细表", "已结算明细", "已结算水电收费明细表", "用户入住信息"}));
        // The headers fix the grid columns that the shownRows indexes below depend on: 0 序号, 4
        // 收费名称, 5 单价, 6 数量 and 7 金额.
        const QAbstractItemModel *pending = child<DataGrid>(window, "pendingGrid")->model();
        QStringList heads;
        for (int c = 0; c < pending->columnCount(); ++c)
            heads << pending->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(heads, (QStringList{"序号", "房间编号", "房间名称", "房间类型", "收费名称", "单价", "数量", "金额",
                                     "收费日期", "操作员", "手工单号", "费用年份", "费用月份"}));

        // From the room status board the list names the room.
        windowcatalogue::RoomArguments fromBoard = ChargesFixture::room();
        // Only fromBoard differs from the arguments above, and with it the group title carries the
        // room number and name.
        fromBoard.fromBoard = true;
        RoomChargesWindow boardWindow(fromBoard);
        QCOMPARE(child<QGroupBox>(boardWindow, "linesGroup")->title(),
                 QStringLiteral("房间号为A-101 东区101室的收费明细表"));
    }

    // Each computation runs on every change of an input once both are filled, exactly; a text that is no number
    // leaves the target as it was.
    void computesAsTheFieldsChange()
    {
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        chooseItem(window, QStringLiteral("卫生费"));
        // Choosing 卫生费 replaces the deposit's price with the item's own, 15.
        QCOMPARE(field(window, "dj")->text(), QStringLiteral("15"));
        // With binary doubles 0.1 × 3 comes out as 0.30000000000000004, so the text 0.3 shows that
        // the product is exact.
        setFields(window, {"dj=0.1", "sl=3"});
        QCOMPARE(field(window, "je")->text(), QStringLiteral("0.3"));
        // 1.2.3 is no number, so je keeps 0.3 rather than being emptied or set to 0.
        setFields(window, {"dj=1.2.3"});
        QCOMPARE(field(window, "je")->text(), QStringLiteral("0.3"));
        // dj 2 with sl still 3 gives 6; emptying sl afterwards leaves 6, because a product is
        // computed only when both inputs are filled.
        setFields(window, {"dj=2", "sl="});
        QCOMPARE(field(window, "je")->text(), QStringLiteral("6"));

        chooseItem(window, QStringLiteral("电费"));
        // 电费 is metered, so the meter panel takes the place of the ordinary one.
        QCOMPARE(meterPanelShown(window), QStringLiteral("meterPanel"));
        // No settled electricity yet: the room's reading at rent-out, the price left as it was.
        QCOMPARE(field(window, "scds")->text(), QStringLiteral("100"));
        QCOMPARE(field(window, "meterDj")->text(), QString());
        // 1350 − 1200 = 150.
        setFields(window, {"scds=1200", "bcds=1350"});
        QCOMPARE(field(window, "sjyl")->text(), QStringLiteral("150"));
        // 150 × 0.6 = 90.
        setFields(window, {"meterDj=0.6"});
        QCOMPARE(field(window, "meterJe")->text(), QStringLiteral("90"));
        // A lone minus is no number, so the consumption keeps 150.
        setFields(window, {"bcds=-"});
        QCOMPARE(field(window, "sjyl")->text(), QStringLiteral("150"));

        // The property fee by floor area: 85.5 m² at 2.
        chooseItem(window, QStringLiteral("物业管理费"));
        QCOMPARE(meterPanelShown(window), QStringLiteral("ordinaryPanel"));
        // The floor area fills sl with 85.5 and the item fills dj with 2, so je is 171 with
        // nothing typed.
        QCOMPARE((QStringList{field(window, "dj")->text(), field(window, "sl")->text(), field(window, "je")->text()}),
                 (QStringList{"2", "85.5", "171"}));
    }

    // Typed key by key as the operator does: whatever the fields hold, 金额 (实际用量, the meter's 金额) is their
    // figure now. One that cannot be kept is emptied, never left at the figure of an earlier key, the reason shows
    // beside the panel, and "保存>>" says it and writes nothing; a sound figure typed next brings it back.
    void aFigureThatCannotBeKeptIsNeverShownNorSaved_data()
    {
        // Each row gives the item to choose, the assignments typed key by key, and the fields
        // expected empty afterwards. It also gives the exact hint and prompt text, the field that
        // should hold focus after the refused save, a retyped assignment that makes the figure
        // sound, and the figure then expected.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("retyped");
        QTest::addColumn<QString>("figure");
        // 99999999 × 99999 is refused, while 99999999 × 9999 = 999899990001 is kept.
        QTest::newRow("a product beyond the range")
            << "卫生费" << QStringList{"dj=99999999", "sl=99999"} << QStringList{"je"}
            << "金额" + textformat::numberOutOfRangeMessage("99999999×99999") << "je"
            << "sl=9999"
            << "je=999899990001";
        // 1234567.654321 × 1234.5 = 1524073769.259275 is refused for its digits although its size
        // is small; × 2 gives 2469135.308642, which is kept.
        QTest::newRow("a product of 16 digits")
            << "卫生费" << QStringList{"dj=1234567.654321", "sl=1234.5"} << QStringList{"je"}
            << textformat::figureNotKeptMessage("金额", "1524073769.259275") << "je"
            << "sl=2"
            << "je=2469135.308642";
        // sl is typed first, so a product would otherwise follow the price; the price
        // 10000000000000 itself is refused, while 1000000000000 × 2 = 2000000000000 is kept.
        QTest::newRow("a price beyond the range")
            << "卫生费" << QStringList{"sl=2", "dj=10000000000000"} << QStringList{"je"}
            << "单价" + textformat::numberOutOfRangeMessage("10000000000000") << "dj"
            << "dj=1000000000000"
            << "je=2000000000000";
        // 9000000000000 − (−300000000000) = 9300000000000 is out of range, so both the consumption
        // and the meter amount derived from it are emptied. Flipping the sign of scds gives
        // 8700000000000, and × 0.6 = 5220000000000.
        QTest::newRow("a consumption beyond the range")
            << "电费" << QStringList{"meterDj=0.6", "scds=-300000000000", "bcds=9000000000000"}
            << QStringList{"sjyl", "meterJe"}
            << "实际用量" + textformat::numberOutOfRangeMessage("9000000000000−-300000000000") << "sjyl"
            << "scds=300000000000"
            << "meterJe=5220000000000";
        // The same product as the ordinary row: consumption 1234567.654321 − 0 times price 1234.5.
        QTest::newRow("a meter amount of 16 digits")
            << "电费" << QStringList{"scds=0", "bcds=1234567.654321", "meterDj=1234.5"} << QStringList{"meterJe"}
            << textformat::figureNotKeptMessage("金额", "1524073769.259275") << "meterJe"
            << "meterDj=2"
            << "meterJe=2469135.308642";
    }
    void aFigureThatCannotBeKeptIsNeverShownNorSaved()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, emptied);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, retyped);
        QFETCH(QString, figure);
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        // The window is made active so that the focus it moves after the refused save is reported
        // by focusWidget.
        QApplication::setActiveWindow(&window);
        chooseItem(window, item);
        // Clears the field, then types its text as single key presses, so every partial text (9,
        // 99, 999, …) passes through the window's computations and not only the final one.
        const auto type = [&window](const QString &assignment) {
            QLineEdit *edit = field(window, assignment.section(u'=', 0, 0));
            edit->clear();
            QTest::keyClicks(edit, assignment.section(u'=', 1));
        };
        for (const QString &assignment : typed)
            type(assignment);
        for (const QString &name : emptied)
            QCOMPARE(field(window, name)->text(), QString());
        QCOMPARE(child<QLabel>(window, "figureHint")->text(), message);
        // An amount typed by hand does not make the figure of the fields savable.
        QTest::keyClicks(field(window, emptied.constLast()), QStringLiteral("90"));
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        // The prompt repeats the hint word for word, and focus goes to the row's field: the input
        // at fault for the price row, and the emptied target otherwise.
        QCOMPARE(f.prompt.texts(), QStringList{message});
        QCOMPARE(window.focusWidget()->objectName(), focus);
        // Neither the server nor the local database holds a pending line.
        QCOMPARE(f.count("select count(*) from zf_fjsfmxlsb"), 0);
        QCOMPARE(f.localCount("select count(*) from zf_fjsfmxlsb"), 0);

        // Retyping one input brings the figure back and clears the hint, so the hint follows the
        // inputs and not the save.
        type(retyped);
        QCOMPARE(field(window, figure.section(u'=', 0, 0))->text(), figure.section(u'=', 1));
        QCOMPARE(child<QLabel>(window, "figureHint")->text(), QString());
    }

    void enterWalksEachPanel()
    {
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        QApplication::setActiveWindow(&window);
        // Starts at the first name, presses Return on whatever has focus and records where focus
        // goes; the result equals the order only if each Return moves exactly one field on.
        const auto walk = [&window](const QStringList &order) {
            field(window, order.first())->setFocus();
            QStringList visited{order.first()};
            for (int i = 1; i < order.size(); ++i) {
                QTest::keyClick(window.focusWidget(), Qt::Key_Return);
                visited << window.focusWidget()->objectName();
            }
            return visited;
        };
        // yf appears twice because Return on the last field of the panel leaves the focus where it
        // is.
        const QStringList ordinary{"sgdh", "dj", "sl", "je", "nf", "yf", "yf"};
        QCOMPARE(walk(ordinary), ordinary);
        chooseItem(window, QStringLiteral("水费"));
        // The meter walk ends with meterNf twice: Return there keeps the focus, so meterYf is not
        // reached by Return from meterNf.
        const QStringList meter{"meterSgdh", "scds", "bcds", "sjyl", "meterDj", "meterJe", "meterNf", "meterNf"};
        QCOMPARE(walk(meter), meter);
        // Number keys only, but the hand-written number takes any text.
        field(window, "sjyl")->clear();
        // The letter is dropped and the point kept, so sjyl accepts only digits and a point.
        QTest::keyClicks(field(window, "sjyl"), QStringLiteral("1a2.5"));
        QCOMPARE(field(window, "sjyl")->text(), QStringLiteral("12.5"));
        // meterSgdh keeps letters, a point and a minus.
        QTest::keyClicks(field(window, "meterSgdh"), QStringLiteral("No.A-1"));
        QCOMPARE(field(window, "meterSgdh")->text(), QStringLiteral("No.A-1"));
    }

    // Each check stops the save with its message, the focus on its field, nothing written anywhere.
    void saveChecksComeInOrder_data()
    {
        // In each row the item's defaults and the typed fields satisfy the checks that run before
        // one broken field, so the expected message and focus show which check stopped the save.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // chooseItem with an empty name empties the item text, which the first check rejects.
        QTest::newRow("no item") << "" << QStringList() << "项目名称不能为空！"
                                 << "xmmc";
        // je is filled by hand so that only the price is missing.
        QTest::newRow("no price") << "卫生费" << QStringList{"dj=", "je=15"} << "单价不能为空！"
                                  << "dj";
        // The ordinary panel's message has a blank before 不能 and the meter panel's has none, and
        // the comparison is exact.
        QTest::newRow("no amount") << "卫生费" << QStringList{"je="} << "金额 不能为空！"
                                   << "je";
        QTest::newRow("two points in the price")
            << "卫生费" << QStringList{"dj=1.2.3"} << textformat::notANumberMessage("1.2.3") << "dj";
        QTest::newRow("a lone minus as quantity")
            << "卫生费" << QStringList{"sl=-"} << textformat::notANumberMessage("-") << "sl";
        // A fractional year is reported as no number, not as out of range.
        QTest::newRow("a year that is no integer")
            << "卫生费" << QStringList{"nf=2024.5"} << textformat::notANumberMessage("2024.5") << "nf";
        // These fields make an electricity line complete; most rows below add one assignment that
        // empties or breaks a single field.
        const QStringList meter{"bcds=1350", "meterDj=0.6"};
        QTest::newRow("no last reading") << "电费" << (meter + QStringList{"scds="}) << "上月度数不能为空！"
                                         << "scds";
        QTest::newRow("no year") << "电费" << (meter + QStringList{"meterNf="}) << "年份不能为空！"
                                 << "meterNf";
        QTest::newRow("no month") << "电费" << (meter + QStringList{"meterYf="}) << "月份不能为空！"
                                  << "meterYf";
        // bcds is never typed, and sjyl and meterJe are filled by hand, so only the reading is
        // missing.
        QTest::newRow("no reading") << "电费" << QStringList{"meterDj=0.6", "sjyl=5", "meterJe=3"}
                                    << "本月度数不能为空！"
                                    << "bcds";
        QTest::newRow("no consumption") << "电费" << (meter + QStringList{"sjyl="}) << "实际用量不能为空！"
                                        << "sjyl";
        // Only bcds is typed; with no settled price meterDj stays empty, so the price check fires
        // before the amount check.
        QTest::newRow("no price") << "电费" << QStringList{"bcds=1350"} << "单价不能为空！"
                                  << "meterDj";
        QTest::newRow("no amount") << "电费" << (meter + QStringList{"meterJe="}) << "金额不能为空！"
                                   << "meterJe";
        // 99 is below the last reading that the window fills in for this room, 100, and every
        // field is present.
        QTest::newRow("a reading below the last")
            << "电费" << (meter + QStringList{"bcds=99"}) << billing::ChargeLine::readingBelowLastMessage() << "bcds";
        QTest::newRow("a lone point as consumption")
            << "电费" << (meter + QStringList{"sjyl=."}) << textformat::notANumberMessage(".") << "sjyl";
    }
    void saveChecksComeInOrder()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        chooseItem(window, item);
        setFields(window, typed);
        QVERIFY(!window.saveLine());
        // Exactly one prompt appears, so a refused check stops at its own message.
        QCOMPARE(f.prompt.texts(), QStringList{message});
        QCOMPARE(window.focusWidget()->objectName(), focus);
        // Nothing is written to the server or to the local pending table.
        QCOMPARE(f.count("select count(*) from zf_fjsfmxlsb"), 0);
        QCOMPARE(f.localCount("select count(*) from zf_fjsfmxlsb"), 0);
    }

    // Lines typed in land on both databases with every column; the entry is cleared but for the number, year
    // and month; the tenant's key comes from the opener, the name from the room.
    void savesLinesOnBothDatabases_data() { testdb::addEngineRows(); }
    void savesLinesOnBothDatabases()
    {
        // Runs once for each database engine row that testdb::addEngineRows added.
        LANTING_FETCH_ENGINE(engine);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // Giving tenant 99 to both the room row and the window's arguments makes the stored fkiid
        // tell this case apart from the fixture's 7.
        QVERIFY2(f.exec("update zf_fjb set fkiid=99"), f.failure());
        windowcatalogue::RoomArguments room = ChargesFixture::room();
        room.fkiid = 99;
        RoomChargesWindow window(room);
        window.show();
        chooseItem(window, QStringLiteral("卫生费"));
        // Typed as keys and saved through the button; sl 3 × the item's 15 gives 45.
        QTest::keyClicks(field(window, "sgdh"), QStringLiteral("NO.88"));
        field(window, "sl")->clear();
        QTest::keyClicks(field(window, "sl"), QStringLiteral("3"));
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        QVERIFY2(f.prompt.texts().isEmpty(), qPrintable(f.prompt.texts().join(u'\n')));
        // After the save dj, sl and je are empty, while sgdh, nf and yf keep their text for the
        // next line.
        QCOMPARE((QStringList{field(window, "dj")->text(), field(window, "sl")->text(), field(window, "je")->text(),
                              field(window, "sgdh")->text(), field(window, "nf")->text(), field(window, "yf")->text()}),
                 (QStringList{"", "", "", "NO.88", "2024", "05"}));
        QCOMPARE(child<QLabel>(window, "pendingTotal")->text(), QStringLiteral("45"));

        // Empty year and month are stored as 0; an empty quantity counts as 1.
        chooseItem(window, QStringLiteral("押金"));
        // je is set by hand to 450, and the stored ysfje and ssje are 450 rather than 500 × 1.
        setFields(window, {"nf=", "yf=", "je=450"});
        QVERIFY(window.saveLine());
        // Both lines, saved on the same day, carry the same zdlsh and the room's name and type
        // from zf_fjb.
        const QStringList expected{
            "SF24050600200001|NO.88|东区101室|单间|卫生费|卫生费|0|0|0|0|3|15|45|0|45|clerk|2024-05-06|2024|5|99|张三",
            "SF24050600200001|NO.88|东区101室|单间|押金|押金|0|0|0|0|1|500|450|0|450|clerk|2024-05-06|0|0|99|张三"};
        QCOMPARE(lineRows(f.local(), "zf_fjsfmxlsb"), expected);
        QCOMPARE(lineRows(f.db(), "zf_fjsfmxlsb"), expected);
        // Both server copies have bdiid set.
        QCOMPARE(f.count("select count(*) from zf_fjsfmxlsb s where s.bdiid is not null"), 2);
        // Columns 0, 4, 5, 6 and 7 per the headers checked at opening; the lines are numbered 1
        // and 2 in order of entry.
        QCOMPARE(ChargesFixture::shownRows(child<DataGrid>(window, "pendingGrid"), {0, 4, 5, 6, 7}),
                 (QStringList{"1|卫生费|15|3|45", "2|押金|500|1|450"}));
        // 45 + 450 = 495.
        QCOMPARE(child<QLabel>(window, "pendingTotal")->text(), QStringLiteral("495"));
    }

    // The meter chain over two months: May starts from the rent-out reading, June from May's settled reading and
    // price, even though no item "电费" exists in the list.
    void meterChainAcrossTwoMonths_data() { testdb::addEngineRows(); }
    void meterChainAcrossTwoMonths()
    {
        LANTING_FETCH_ENGINE(engine);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        {
            // The May window lives in its own scope, so it is destroyed before the June window
            // opens at the later time.
            RoomChargesWindow may(ChargesFixture::room());
            may.show();
            chooseItem(may, QStringLiteral("电费"));
            // No electricity has been settled yet, so scds is 100; 250 − 100 = 150, and 150 × 0.6
            // = 90.
            QCOMPARE(field(may, "scds")->text(), QStringLiteral("100"));
            setFields(may, {"bcds=250", "meterDj=0.6"});
            QCOMPARE(field(may, "meterJe")->text(), QStringLiteral("90"));
            QVERIFY(may.saveLine());
            // The line stores readings 100 and 250, sl 150 and dj 0.6, with the two other reading
            // columns at 0.
            QCOMPARE(lineRows(f.db(), "zf_fjsfmxlsb"),
                     QStringList{"SF24050600200001||东区101室|单间|电费|电费|100|250|0|0|150|0.6|90|0|90|clerk|"
                                 "2024-05-06|2024|5|7|张三"});
            // The pending meter tab lists it under "电费" with the electricity readings, under "水费" not at all.
            child<QTabWidget>(may, "tabs")->setCurrentIndex(1);
            DataGrid *meters = child<DataGrid>(may, "pendingMeterGrid");
            QCOMPARE(ChargesFixture::shownRows(meters, {5, 7, 8, 11}), QStringList{"电费|100|250|150"});
            // With electricity picked, column 7 is shown and 9 hidden; picking water swaps them
            // and filters the line out.
            QVERIFY(!meters->isColumnHidden(7) && meters->isColumnHidden(9));
            child<QRadioButton>(may, "pendingWater")->setChecked(true);
            QCOMPARE(meters->rowCount(), 0);
            QVERIFY(meters->isColumnHidden(7) && !meters->isColumnHidden(9));
            // Confirming the dialog's defaults settles the single May line.
            onNextDialog<SettlementDialog>([](SettlementDialog *dialog) { dialog->confirm(); });
            may.settle();
            // The settled reading of 250 is what June starts from.
            QCOMPARE(f.count("select count(*) from zf_fjsfmxb where sflx='电费' and bcdbsl=250"), 1);
        }
        // June 5 makes the new window default to month 06 and look back to the May settlement.
        f.clock.set(QDateTime(QDate(2024, 6, 5), QTime(9, 0)));
        f.prompt.clear();
        RoomChargesWindow june(ChargesFixture::room());
        june.show();
        chooseItem(june, QStringLiteral("电费"));
        QCOMPARE(field(june, "meterYf")->text(), QStringLiteral("06"));
        // scds and meterDj come from the May settlement: 250 and 0.6.
        QCOMPARE(field(june, "scds")->text(), QStringLiteral("250"));
        QCOMPARE(field(june, "meterDj")->text(), QStringLiteral("0.6"));
        // The button asks again, for the year typed.
        setFields(june, {"scds=", "meterNf=2023"});
        QTest::mouseClick(button(june, "lastReading"), Qt::LeftButton);
        QCOMPARE(field(june, "scds")->text(), QString());
        QCOMPARE(field(june, "meterDj")->text(), QString());
        // An empty month stops the button with its message.
        setFields(june, {"meterNf=2024", "meterYf="});
        QTest::mouseClick(button(june, "lastReading"), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), QStringList{"月份不能为空！"});
        chooseItem(june, QStringLiteral("水费"));
        // Water has its own start, 20, not electricity's 250.
        QCOMPARE(field(june, "scds")->text(), QStringLiteral("20"));
    }

    // A consumption above three times the mean of the last six settled periods is saved only after a Yes.
    void anUnusualConsumptionAsksFirst()
    {
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        // Six settled periods of 100 each (readings 100→200 up to 600→700) for months 1 to 6 and
        // tenant 7, so the last reading, 700, becomes scds.
        for (int month = 1; month <= 6; ++month)
            QVERIFY(f.exec("insert into zf_fjsfmxb(zdlsh,fjbh,sflx,fymc,scdbsl,bcdbsl,sl,dj,ssje,nf,yf,fkiid) "
                           "values('SF24010100100001','A-101','电费','电费',:s,:b,100,0.6,60,2024,:m,7)",
                           {{"s", 100 * month}, {"b", 100 * month + 100}, {"m", month}}));
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        chooseItem(window, QStringLiteral("电费"));
        QCOMPARE(field(window, "scds")->text(), QStringLiteral("700"));
        // 1100 − 700 = 400, which is above 3 × 100 = 300, so the save asks first.
        setFields(window, {"bcds=1100"});
        // The queued No refuses the save, and nothing reaches the local table.
        f.prompt.answer({false});
        QVERIFY(!window.saveLine());
        QCOMPARE(f.prompt.texts(),
                 QStringList{"本次实际用量400超过了本房间最近6期平均用量100的三倍，您确定要保存吗？"});
        QCOMPARE(f.localCount("select count(*) from zf_fjsfmxlsb"), 0);
        // A Yes on the second try saves the line with sl 400.
        f.prompt.answer({true});
        QVERIFY(window.saveLine());
        QCOMPARE(f.localCount("select count(*) from zf_fjsfmxlsb where sl=400"), 1);
    }

    void deletesALineFromBothDatabases_data() { testdb::addEngineRows(); }
    void deletesALineFromBothDatabases()
    {
        LANTING_FETCH_ENGINE(engine);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        QVERIFY(typeMonth(window));
        // Rows in order of entry: 0 rent, 1 water, 2 cleaning.
        DataGrid *grid = child<DataGrid>(window, "pendingGrid");
        grid->setCurrentRow(1);
        // With No queued, the question names the water line and the grid keeps all three rows.
        f.prompt.answer({false});
        QTest::mouseClick(button(window, "removeLine"), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), QStringList{"您确定要删除收费名称为：水费记录吗？"});
        QCOMPARE(grid->rowCount(), 3);
        f.prompt.answer({true});
        // removeLine is called directly with Yes queued and deletes row 1; the cleaning line is
        // renumbered from 3 to 2.
        window.removeLine();
        QCOMPARE(ChargesFixture::shownRows(grid, {0, 4}), (QStringList{"1|房租租金", "2|卫生费"}));
        // The server and local copies are still equal after the delete.
        QCOMPARE(lineRows(f.db(), "zf_fjsfmxlsb"), lineRows(f.local(), "zf_fjsfmxlsb"));
        QCOMPARE(f.count("select count(*) from zf_fjsfmxlsb"), 2);
        // 1230 − 15 = 1215.
        QCOMPARE(child<QLabel>(window, "pendingTotal")->text(), QStringLiteral("1215"));
    }

    // A room without pending lines has nothing to settle; "取消" after a preview stores nothing and leaves the lines
    // pending under the common number.
    void cancellingStoresNothing()
    {
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        // With no pending lines, settle refuses at once with its message.
        window.settle();
        QCOMPARE(f.prompt.texts(), QStringList{"没有收费记录要结算！"});
        f.prompt.clear();
        QVERIFY(typeMonth(window));
        // The next day gives the fourth line a new zdlsh, so two numbers are pending locally.
        f.clock.set(QDateTime(QDate(2024, 5, 7), QTime(8, 0)));
        chooseItem(window, QStringLiteral("卫生费"));
        setFields(window, {"sl=1"});
        QVERIFY2(window.saveLine(), qPrintable(f.prompt.texts().join(u'\n')));
        QCOMPARE(f.localCount("select count(distinct zdlsh) from zf_fjsfmxlsb"), 2);
        // Preview writes the receipt file, and cancel closes the dialog without settling.
        onNextDialog<SettlementDialog>([](SettlementDialog *dialog) {
            dialog->preview();
            QTest::mouseClick(button(*dialog, "cancel"), Qt::LeftButton);
        });
        window.settle();
        QVERIFY(QFileInfo::exists(f.receiptFile()));
        QVERIFY(f.prompt.texts().isEmpty());
        QCOMPARE(f.count("select count(*) from zf_fjsfhzb"), 0);
        QCOMPARE(f.count("select count(*) from zf_fjsfmxb"), 0);
        // All four lines stay pending, but after the attempt both databases hold them under one
        // zdlsh.
        QCOMPARE(child<DataGrid>(window, "pendingGrid")->rowCount(), 4);
        QCOMPARE(f.localCount("select count(distinct zdlsh) from zf_fjsfmxlsb"), 1);
        QCOMPARE(f.count("select count(distinct zdlsh) from zf_fjsfmxlsb"), 1);
    }

    // Every amount of the dialog is a number before anything is written: a message naming the text, the focus on
    // the field; an emptied discount goes back to 0 and the received amount to the amount due.
    void settlementChecksEveryAmountFirst_data()
    {
        // name is the dialog field to change, text what it is set to, and message the single
        // prompt expected.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // An emptied amount due or received is refused, while an emptied discount is not, as
        // settlementDialogComputes shows.
        QTest::newRow("no amount due") << "ysje"
                                       << ""
                                       << "应收金额不能为空！";
        QTest::newRow("no amount received") << "ssje"
                                            << ""
                                            << "实收金额不能为空！";
        QTest::newRow("a lone minus as discount") << "zkje"
                                                  << "-" << textformat::notANumberMessage("-");
        QTest::newRow("a lone point received") << "ssje"
                                               << "." << textformat::notANumberMessage(".");
        QTest::newRow("two points received") << "ssje"
                                             << "1.2.3" << textformat::notANumberMessage("1.2.3");
    }
    void settlementChecksEveryAmountFirst()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        QVERIFY(typeMonth(window));
        QString focused;
        bool settled = true;
        onNextDialog<SettlementDialog>([&](SettlementDialog *dialog) {
            // The dialog is made active so that the focus it moves to the bad field is reported.
            QApplication::setActiveWindow(dialog);
            box(*dialog, name)->setText(text);
            // confirm returns whether the settlement went through.
            settled = dialog->confirm();
            focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        });
        window.settle();
        QVERIFY(!settled);
        QCOMPARE(f.prompt.texts(), QStringList{message});
        QCOMPARE(focused, name);
        QCOMPARE(f.count("select count(*) from zf_fjsfhzb"), 0);
        QCOMPARE(f.count("select count(*) from zf_fjsfmxb"), 0);
        // The three pending lines of typeMonth stay on the server.
        QCOMPARE(f.count("select count(*) from zf_fjsfmxlsb"), 3);
    }

    // Due 1230, a discount of 50 typed: received 1180; cash 1200 gives change 20, cash 1000 gives -180. An emptied
    // discount at "确定" goes back to 0, and the received amount with it.
    void settlementDialogComputes()
    {
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        QVERIFY(typeMonth(window));
        QStringList seen;
        onNextDialog<SettlementDialog>([&seen](SettlementDialog *dialog) {
            const auto texts = [dialog] {
                QStringList values;
                for (const char *name : {"ysje", "zkje", "ssje", "sx", "zl"})
                    values << box(*dialog, name)->text();
                return values.join(u'|');
            };
            // Opening state: due 1230, discount 0, received 1230, sx and zl empty.
            seen << texts();
            box(*dialog, "zkje")->clear();
            // 1230 − 50 = 1180 received, then cash 1200 − 1180 = 20 change.
            QTest::keyClicks(box(*dialog, "zkje"), QStringLiteral("50"));
            QTest::keyClicks(box(*dialog, "sx"), QStringLiteral("1200"));
            seen << texts();
            // setText recomputes as well: 1000 − 1180 = -180.
            box(*dialog, "sx")->setText(QStringLiteral("1000"));
            seen << texts();
            // Typing the received amount by hand leaves the change as it was.
            box(*dialog, "ssje")->setText(QStringLiteral("1100"));
            seen << texts();
            // The discount is emptied before confirm, so the document stores 0 and ssje equal to
            // ysfje, 1230, and not the 1100 typed.
            box(*dialog, "zkje")->clear();
            dialog->confirm();
        });
        window.settle();
        QCOMPARE(seen, (QStringList{"1230|0|1230||", "1230|50|1180|1200|20", "1230|50|1180|1000|-180",
                                    "1230|50|1100|1000|-180"}));
        QCOMPARE(f.text("select ssje from zf_fjsfhzb"), f.text("select ysfje from zf_fjsfhzb"));
        QCOMPARE(textformat::amount(scalar(f.db(), "select zkje from zf_fjsfhzb")), QStringLiteral("0"));
    }

    // The dialog's figures are never stale either: a received amount or a change that cannot be kept is emptied,
    // says why beside the fields, and "确定" says it and settles nothing.
    void settlementFiguresThatCannotBeKept_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("settles");
        // 1230 − (−9223372036000) is beyond the range, so ssje is emptied and nothing settles.
        QTest::newRow("a discount that takes the received amount beyond the range")
            << "zkje"
            << "-9223372036000"
            << "1230|-9223372036000|||"
            << "实收金额" + textformat::numberOutOfRangeMessage("1230−-9223372036000") << false;
        // The discount has more digits than can be kept; it stays as typed while ssje is left
        // empty.
        QTest::newRow("a discount of 16 digits")
            << "zkje"
            << "1234567890.1234567"
            << "1230|1234567890.1234567|||" << textformat::figureNotKeptMessage("折扣金额", "1234567890.1234567")
            << false;
        // The change is not stored: the document is settled.
        QTest::newRow("cash that takes the change beyond the range")
            << "sx"
            << "-9223372036000"
            << "1230|0|1230|-9223372036000|"
            << "找零" + textformat::numberOutOfRangeMessage("-9223372036000−1230") << true;
    }
    void settlementFiguresThatCannotBeKept()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QFETCH(bool, settles);
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        QVERIFY(typeMonth(window));
        QString seen;
        QString hint;
        bool settled = false;
        onNextDialog<SettlementDialog>([&](SettlementDialog *dialog) {
            // The field is cleared and then typed key by key, so every partial text is recomputed.
            box(*dialog, name)->clear();
            QTest::keyClicks(box(*dialog, name), typed);
            QStringList values;
            for (const char *field : {"ysje", "zkje", "ssje", "sx", "zl"})
                values << box(*dialog, field)->text();
            seen = values.join(u'|');
            hint = child<QLabel>(*dialog, "figureHint")->text();
            // A No is queued for the question asked after a confirm that passes.
            f.prompt.answer({false});
            settled = dialog->confirm();
            // A refused dialog is closed with reject so that settle returns.
            if (!settled)
                dialog->reject();
        });
        window.settle();
        QCOMPARE(seen, shown);
        QCOMPARE(hint, message);
        QCOMPARE(settled, settles);
        QCOMPARE(f.count("select count(*) from zf_fjsfhzb"), settles ? 1 : 0);
        QCOMPARE(f.count("select count(*) from zf_fjsfmxb"), settles ? 3 : 0);
        if (!settles)
            QCOMPARE(f.prompt.texts(), QStringList{message});
    }

    // A discount above the amount due leaves a negative amount received: asked first, nothing settled on No.
    void aDiscountAboveTheAmountDueAsks_data()
    {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("received");
        // 1230 − 1300 = -70.
        const QString above = QStringLiteral("折扣金额1300大于应收金额1230，实收金额为-70，您确定要这样结算吗？");
        QTest::newRow("above, No") << "1300" << false << above << "";
        QTest::newRow("above, Yes") << "1300" << true << above << "-70";
        // 1230 − 1230 = 0 raises no discount question, so the first question asked is the print
        // question.
        QTest::newRow("the whole amount due") << "1230" << true << ""
                                              << "0";
    }
    void aDiscountAboveTheAmountDueAsks()
    {
        QFETCH(QString, discount);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QString, received);
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        QVERIFY(typeMonth(window));
        bool open = false;
        onNextDialog<SettlementDialog>([&](SettlementDialog *dialog) {
            box(*dialog, "zkje")->clear();
            QTest::keyClicks(box(*dialog, "zkje"), discount);
            // The first answer goes to the discount question, or to the print question when none
            // is asked; the second is a No to printing.
            f.prompt.answer({yes, false});
            dialog->confirm();
            // A No to the discount question leaves the dialog open, and its visibility tells the
            // cases apart.
            open = dialog->isVisible();
            if (open)
                dialog->reject();
        });
        window.settle();
        const ScriptedPrompt::Shown asked = f.prompt.shown().value(0);
        QCOMPARE(asked.text, question.isEmpty() ? QStringLiteral("您确定要打印单据吗？") : question);
        QCOMPARE(asked.title, QStringLiteral("询问"));
        QCOMPARE(asked.kind, Prompt::Kind::Question);
        QCOMPARE(open, received.isEmpty());
        // Settled means one document and no local pending lines; refused means no document and all
        // three lines still pending.
        QCOMPARE(f.count("select count(*) from zf_fjsfhzb"), received.isEmpty() ? 0 : 1);
        QCOMPARE(f.localCount("select count(*) from zf_fjsfmxlsb"), received.isEmpty() ? 3 : 0);
        if (!received.isEmpty())
            QCOMPARE(textformat::amount(scalar(f.db(), "select ssje from zf_fjsfhzb")), received);
    }

    // A month typed as a new user would, settled with a discount and cash: the document on the server, no pending
    // line anywhere, the print question, the receipt, "收费成功！".
    void settlesTheMonthAndPrintsItsReceipt_data() { testdb::addEngineRows(); }
    void settlesTheMonthAndPrintsItsReceipt()
    {
        LANTING_FETCH_ENGINE(engine);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        QVERIFY(typeMonth(window));
        // Yes to the print question.
        f.prompt.answer({true});
        onNextDialog<SettlementDialog>([](SettlementDialog *dialog) {
            // 1230 − 30 = 1200 received, with 1300 in cash.
            box(*dialog, "zkje")->setText(QStringLiteral("30"));
            box(*dialog, "sx")->setText(QStringLiteral("1300"));
            box(*dialog, "bz")->setText(QStringLiteral("五月房租水费"));
            QTest::mouseClick(button(*dialog, "ok"), Qt::LeftButton);
        });
        // Settled through the button, as an operator does it.
        QTest::mouseClick(button(window, "settle"), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), (QStringList{"您确定要打印单据吗？", "收费成功！"}));
        // The document keeps the lines' common zdlsh.
        QCOMPARE(f.text("select zdlsh from zf_fjsfhzb"), QStringLiteral("SF24050600200001"));
        QCOMPARE(textformat::amount(scalar(f.db(), "select ysfje from zf_fjsfhzb")), QStringLiteral("1230"));
        QCOMPARE(textformat::amount(scalar(f.db(), "select zkje from zf_fjsfhzb")), QStringLiteral("30"));
        QCOMPARE(textformat::amount(scalar(f.db(), "select ssje from zf_fjsfhzb")), QStringLiteral("1200"));
        // The lines keep their own ssje, which sums to 1230, while the document carries the
        // discount.
        QCOMPARE(textformat::amount(scalar(f.db(), "select sum(ssje) from zf_fjsfmxb")), QStringLiteral("1230"));
        QCOMPARE(f.count("select count(*) from zf_fjsfmxlsb"), 0);
        QCOMPARE(f.localCount("select count(*) from zf_fjsfmxlsb"), 0);
        // After the settlement the total label is empty, unlike the 0 shown at opening.
        QCOMPARE(child<QLabel>(window, "pendingTotal")->text(), QString());
        QCOMPARE(child<DataGrid>(window, "pendingGrid")->rowCount(), 0);

        QString error;
        // Page 1 of the receipt is read as text; each expected string must appear somewhere on it,
        // and their order is not checked.
        const auto text = readPdfPageText(f.receiptFile(), 1, &error);
        QVERIFY2(text, qPrintable(error));
        for (const char *expected : {"澜庭公寓管理处",
                                     "收费凭证表",
                                     "房间编号:",
                                     "A-101",
                                     "房间名称:",
                                     "东区101室",
                                     "房客姓名:",
                                     "张三",
                                     "名称",
                                     "单价",
                                     "数量",
                                     "金额",
                                     "房租租金",
                                     "1200.00",
                                     "水费",
                                     "2.5",
                                     "15.00",
                                     "卫生费",
                                     "应收金额:",
                                     "1230",
                                     "折扣金额:",
                                     "30",
                                     "实收金额:",
                                     "1200",
                                     "手工单号:",
                                     "NO.88",
                                     "操作员:",
                                     "clerk",
                                     "打印时间:",
                                     "2024-05-06 10:30:15",
                                     "五月房租水费",
                                     "电话：0571-88886666",
                                     "地址：杭州市西湖路1号",
                                     "谢谢惠顾",
                                     "大写金额:",
                                     "壹仟贰佰元整"})
            QVERIFY2(text->contains(QString::fromUtf8(expected)), expected);
        // A first print carries no reprint mark.
        QVERIFY(!text->contains(QStringLiteral("补打")));
    }

    // A server that fails while a line is saved or a document settled: the operator is told, nothing is half
    // written, and the same action goes through once the fault is gone (the dialog stays open for it).
    void faultsAreReportedAndTheActionWorksAfterwards_data() { testdb::addEngineRows(); }
    void faultsAreReportedAndTheActionWorksAfterwards()
    {
        LANTING_FETCH_ENGINE(engine);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        // Arms a failure on the first insert into the server's pending table.
        QVERIFY(faults::at(f.db(), "zf_fjsfmxlsb", "insert", 1));
        QVERIFY(!window.saveLine());
        QCOMPARE(f.prompt.texts().size(), 1);
        QVERIFY2(f.prompt.lastText().startsWith(QStringLiteral("收费记录没有保存：")), qPrintable(f.prompt.lastText()));
        QCOMPARE(f.count("select count(*) from zf_fjsfmxlsb"), 0);
        QCOMPARE(f.localCount("select count(*) from zf_fjsfmxlsb"), 0);
        // The entry keeps je 500, so the same deposit is saved again below without retyping.
        QCOMPARE(box(window, "je")->text(), QStringLiteral("500"));
        QVERIFY(faults::clear(f.db(), "zf_fjsfmxlsb"));
        QVERIFY(window.saveLine());

        QVERIFY(faults::at(f.db(), "zf_fjsfhzb", "insert", 1));
        f.prompt.clear();
        QStringList outcomes;
        onNextDialog<SettlementDialog>([&](SettlementDialog *dialog) {
            // A refused confirm keeps the dialog usable, and the same callback confirms again once
            // the fault is cleared.
            outcomes << (dialog->confirm() ? "settled" : "refused");
            // The refused attempt put nothing into the settled lines table.
            outcomes << QString::number(f.count("select count(*) from zf_fjsfmxb"));
            outcomes << (faults::clear(f.db(), "zf_fjsfhzb") ? "cleared" : "still faulty");
            outcomes << (dialog->confirm() ? "settled" : "refused");
        });
        window.settle();
        QCOMPARE(outcomes, (QStringList{"refused", "0", "cleared", "settled"}));
        QVERIFY2(f.prompt.texts().first().startsWith(QStringLiteral("收费结算没有完成，什么也没有保存：")),
                 qPrintable(f.prompt.texts().first()));
        QCOMPARE(f.prompt.texts().last(), QStringLiteral("收费成功！"));
        QCOMPARE(f.count("select count(*) from zf_fjsfhzb"), 1);
        QCOMPARE(f.count("select count(*) from zf_fjsfmxlsb"), 0);
        QCOMPARE(f.localCount("select count(*) from zf_fjsfmxlsb"), 0);
    }

    // A printer that fails leaves the document settled; the operator is told and offered a PDF.
    void aFailingPrintNeverUndoesTheSettlement()
    {
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        // The PDF path points into a folder that does not exist, so the output cannot be written.
        PrintOutput::setPdfFile(f.pdfDir.filePath(QStringLiteral("no/such/folder/receipt.pdf")));
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        QVERIFY(typeMonth(window));
        // Yes to printing, then No to saving a PDF.
        f.prompt.answer({true, false});
        onNextDialog<SettlementDialog>([](SettlementDialog *dialog) { dialog->confirm(); });
        window.settle();
        // Three prompts: the print question, the failure with its PDF offer, and the success
        // message.
        QCOMPARE(f.prompt.texts().size(), 3);
        QVERIFY(f.prompt.texts().at(1).contains(QStringLiteral("要把它保存为PDF文件吗？")));
        QCOMPARE(f.prompt.texts().at(2), QStringLiteral("收费成功！"));
        QCOMPARE(f.count("select count(*) from zf_fjsfhzb"), 1);
        QCOMPARE(f.localCount("select count(*) from zf_fjsfmxlsb"), 0);
    }

    // Settling check-out lines frees the room; the window then takes no further lines for it.
    void aCheckOutSettlementEndsTheRoomsCharges()
    {
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        // A deposit refund of −1 × 500 marked with CheckOutMark, added directly to both databases.
        billing::PendingLine refund;
        refund.zdlsh = QStringLiteral("SF24050600200001");
        refund.fjbh = Room;
        refund.sflx = refund.fymc = QStringLiteral("押金");
        refund.dj = Decimal(500);
        refund.sl = Decimal(-1);
        refund.ysfje = refund.ssje = Decimal(-500);
        refund.jzrq = QDate(2024, 5, 6);
        refund.fkiid = 7;
        refund.tzbz = billing::CheckOutMark;
        QVERIFY(billing::PendingLines(f.local(), f.db()).add(refund));
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        onNextDialog<SettlementDialog>([](SettlementDialog *dialog) { dialog->confirm(); });
        window.settle();
        // Settling it frees the room: its status becomes 空闲 and the tenant name is emptied.
        QVERIFY(window.roomFreed());
        QCOMPARE(f.text("select fjzt from zf_fjb"), QStringLiteral("空闲"));
        QCOMPARE(f.text("select fkxm from zf_fjb"), QString());
        // The save button is disabled, and a direct saveLine still refuses with a message and
        // writes nothing.
        QVERIFY(!button(window, "save")->isEnabled());
        f.prompt.clear();
        chooseItem(window, QStringLiteral("卫生费"));
        QVERIFY(!window.saveLine());
        QCOMPARE(f.prompt.texts(), QStringList{"此房间的退租收费已结算，房间已空闲，不能再录入收费项目！"});
        QCOMPARE(f.localCount("select count(*) from zf_fjsfmxlsb"), 0);
    }

    // Workstation A ends the letting (出租取消, or a check-out settled there and the room let to someone else) while
    // this window is open: a save, or a settlement already in its dialog, finds it under the room's lock, says
    // so and writes nothing; the window then takes no further lines and settles nothing.
    void aLettingEndedElsewhereTakesNoCharge_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("settling");
        // Cancelling frees the room and deletes its pending lines; letting again keeps the lines
        // but moves the room to tenant 8.
        const QString cancelled = QStringLiteral("update zf_fjb set fjzt='空闲', fkxm='' where fjbh='A-101';"
                                                 "delete from zf_fjsfmxlsb where fjbh='A-101'");
        const QString letAgain = QStringLiteral("update zf_fjb set fkiid=8, fkxm='李四' where fjbh='A-101'");
        // Each change is tried before a save and inside an open settlement dialog, on both
        // engines.
        for (const auto &[engine, name] :
             {std::pair(Engine::Sqlite, "SQLite"), std::pair(Engine::Postgres, "PostgreSQL")}) {
            QTest::addRow("%s: cancelled, then a save", name) << engine << cancelled << false;
            QTest::addRow("%s: let to another, then a save", name) << engine << letAgain << false;
            QTest::addRow("%s: cancelled in the dialog", name) << engine << cancelled << true;
            QTest::addRow("%s: let to another in the dialog", name) << engine << letAgain << true;
        }
    }
    void aLettingEndedElsewhereTakesNoCharge()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, change);
        QFETCH(bool, settling);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // A second connection to the fixture's scratch server acts as workstation A.
        QSqlDatabase a = f.scratch.open(QStringLiteral("workstationA"));
        // Runs each statement of the change on A in one transaction and commits, so the window
        // meets the whole change at once.
        const auto endLetting = [&a, &change] {
            Transaction onA(a);
            for (const QString &statement : change.split(u';'))
                QVERIFY(execute(a, statement));
            QVERIFY(onA.commit());
        };
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        // The deposit's defaults make a complete line without typing.
        chooseItem(window, QStringLiteral("押金"));
        if (settling) {
            // In the settling case the line is saved before A acts, so it is pending when the
            // dialog confirms.
            QVERIFY(window.saveLine());
            onNextDialog<SettlementDialog>([&](SettlementDialog *dialog) {
                endLetting();
                QVERIFY(!dialog->confirm());
            });
            window.settle();
            QCOMPARE(f.prompt.texts().value(0), QStringLiteral("收费结算没有完成，什么也没有保存：") +
                                                    billing::RoomCharges::lettingGoneMessage(Room));
        } else {
            endLetting();
            QVERIFY(!window.saveLine());
            QCOMPARE(f.prompt.texts(), QStringList{billing::RoomCharges::lettingGoneMessage(Room)});
            QCOMPARE(f.localCount("select count(*) from zf_fjsfmxlsb"), 0);
        }
        QCOMPARE(f.count("select count(*) from zf_fjsfhzb"), 0);
        QCOMPARE(f.count("select count(*) from zf_fjsfmxb"), 0);
        // What A left stands: B's line is gone with a cancelled letting, and still owed by the old tenant else.
        QCOMPARE(f.count("select count(*) from zf_fjsfmxlsb"), settling && change.contains("fkiid=8") ? 1 : 0);
        QCOMPARE(f.text("select fkxm from zf_fjb"), change.contains("fkiid=8") ? QStringLiteral("李四") : QString());

        // Both buttons are disabled afterwards, and a direct saveLine gives the same message.
        QVERIFY(!button(window, "save")->isEnabled());
        QVERIFY(!button(window, "settle")->isEnabled());
        f.prompt.clear();
        QVERIFY(!window.saveLine());
        QCOMPARE(f.prompt.texts(), QStringList{billing::RoomCharges::lettingGoneMessage(Room)});
        QCOMPARE(f.count("select count(*) from zf_fjsfmxlsb"), settling && change.contains("fkiid=8") ? 1 : 0);
        // The handle is dropped before closeConnection, so no copy of the connection is still
        // alive when it is closed.
        a = QSqlDatabase();
        closeConnection(QStringLiteral("workstationA"));
    }

    // Beside its own lines the window shows the room's unsettled lines of other workstations, read from the server
    // copies, however their local keys and numbers meet this workstation's; a sum that cannot be read shows no
    // figure and says why.
    void showsTheLinesOfOtherWorkstations_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QString>("shown");
        for (const auto &[engine, name] :
             {std::pair(Engine::Sqlite, "SQLite"), std::pair(Engine::Postgres, "PostgreSQL")}) {
            // With no other lines the label reads 0条，合计0 rather than staying empty.
            QTest::addRow("%s: none", name) << engine << QStringList() << "0条，合计0";
            // 500 + 300.5 = 800.5.
            QTest::addRow("%s: two of another desk", name) << engine << QStringList{"500", "300.5"} << "2条，合计800.5";
            // 5000000000000 twice sums to 10000000000000, the figure refused as a price earlier,
            // so the label is left empty.
            QTest::addRow("%s: a sum beyond the range", name)
                << engine << QStringList{"5000000000000", "5000000000000"} << "";
        }
    }
    void showsTheLinesOfOtherWorkstations()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QStringList, theirs);
        QFETCH(QString, shown);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // This desk's line first, so that the other desk's first local key is the same, 1.
        QVERIFY(billing::PendingLines(f.local(), f.db()).add(depositLine(Room)));
        // Workstation A has its own local SQLite database and a connection to the fixture's
        // server.
        testdb::ScratchDatabase otherLocal(Engine::Sqlite);
        QSqlDatabase a = f.scratch.open(QStringLiteral("workstationA"));
        QSqlDatabase aLocal = otherLocal.open(QStringLiteral("workstationALocal"));
        QList<billing::PendingLine> lines;
        for (const QString &amount : theirs) {
            billing::PendingLine line = depositLine(Room);
            // Each of A's lines copies the deposit with its amount replaced; every amount listed
            // is a valid number for Decimal::parse.
            line.dj = line.ysfje = line.ssje = *Decimal::parse(amount);
            lines << line;
        }
        // And one of another room, which does not count.
        lines << depositLine(QStringLiteral("B-1"));
        QString error;
        // A's lines, including the one for room B-1, are added in a single call.
        QVERIFY2(billing::PendingLines(aLocal, a).add(lines, {}, &error), qPrintable(error));
        {
            RoomChargesWindow window(ChargesFixture::room());
            window.show();
            QCOMPARE(child<QLabel>(window, "otherLines")->text(), shown);
            if (shown.isEmpty()) {
                QCOMPARE(f.prompt.texts(), QStringList{"总金额超出了可以显示的数值范围！"});
            } else {
                QVERIFY2(f.prompt.texts().isEmpty(), qPrintable(f.prompt.texts().join(u'\n')));
                // A line saved here is this desk's own.
                QVERIFY(window.saveLine());
                QCOMPARE(child<QLabel>(window, "otherLines")->text(), shown);
                QCOMPARE(child<QLabel>(window, "pendingTotal")->text(), QStringLiteral("1000"));
            }
        }
        a = aLocal = QSqlDatabase();
        closeConnection(QStringLiteral("workstationA"));
        closeConnection(QStringLiteral("workstationALocal"));
    }

    // The settled tab lists the tenant's settled lines of the room and their total; "查询" narrows them to the days
    // of settlement; the meter tab lists by kind, year and month; the lease tab shows the room row.
    void settledTabsList_data() { testdb::addEngineRows(); }
    void settledTabsList()
    {
        LANTING_FETCH_ENGINE(engine);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // Each settled row has sl 1, dj equal to ssje, year 2024, and month, tenant and date from
        // the row.
        const QString insert =
            QStringLiteral("insert into zf_fjsfmxb(zdlsh,fjbh,sflx,fymc,scdbsl,bcdbsl,sl,dj,ssje,nf,yf,fkiid,sfrq,czy) "
                           "values(:z,:r,:k,:k,0,:b,1,:a,:a,2024,:m,:t,:d,'clerk')");
        // Of the five rows only the first three belong to tenant 7 in room A-101: the deposit row
        // is tenant 3's and the last row is room B-1's.
        const QList<QVariantMap> settled = {{{"z", "SF24040100200001"},
                                             {"r", "A-101"},
                                             {"k", "电费"},
                                             {"b", 200},
                                             {"a", 60},
                                             {"m", 3},
                                             {"t", 7},
                                             {"d", "2024-04-01"}},
                                            {{"z", "SF24050100200001"},
                                             {"r", "A-101"},
                                             {"k", "电费"},
                                             {"b", 300},
                                             {"a", 70},
                                             {"m", 4},
                                             {"t", 7},
                                             {"d", "2024-05-01"}},
                                            {{"z", "SF24050600200001"},
                                             {"r", "A-101"},
                                             {"k", "房租租金"},
                                             {"b", 0},
                                             {"a", 1200},
                                             {"m", 5},
                                             {"t", 7},
                                             {"d", "2024-05-06"}},
                                            {{"z", "SF24050600200002"},
                                             {"r", "A-101"},
                                             {"k", "押金"},
                                             {"b", 0},
                                             {"a", 800},
                                             {"m", 5},
                                             {"t", 3},
                                             {"d", "2024-05-06"}},
                                            {{"z", "SF24050600200001"},
                                             {"r", "B-1"},
                                             {"k", "押金"},
                                             {"b", 0},
                                             {"a", 900},
                                             {"m", 5},
                                             {"t", 7},
                                             {"d", "2024-05-06"}}};
        for (const QVariantMap &row : settled)
            QVERIFY(f.exec(insert, row));
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        QTabWidget *tabs = child<QTabWidget>(window, "tabs");
        tabs->setCurrentIndex(2);
        // Both dates default to the clock's day, yet the April 1 and May 1 rows are listed too, so
        // the list shown on opening is not narrowed by these dates.
        QCOMPARE(child<DateField>(window, "settledFrom")->text(), QStringLiteral("2024-05-06"));
        QCOMPARE(child<DateField>(window, "settledTo")->text(), QStringLiteral("2024-05-06"));
        DataGrid *grid = child<DataGrid>(window, "settledGrid");
        QCOMPARE(ChargesFixture::shownRows(grid, {4, 7, 8}),
                 (QStringList{"电费|60|2024-04-01", "电费|70|2024-05-01", "房租租金|1200|2024-05-06"}));
        // 60 + 70 + 1200 = 1330.
        QCOMPARE(child<QLabel>(window, "settledTotal")->text(), QStringLiteral("1330"));
        child<DateField>(window, "settledFrom")->setText(QStringLiteral("2024-05-01"));
        // Querying from May 1 to May 6 drops the April row: 70 + 1200 = 1270.
        window.querySettled();
        QCOMPARE(ChargesFixture::shownRows(grid, {4}), (QStringList{"电费", "房租租金"}));
        QCOMPARE(child<QLabel>(window, "settledTotal")->text(), QStringLiteral("1270"));
        // Month 13 is refused as no date, with a single prompt.
        child<DateField>(window, "settledTo")->setText(QStringLiteral("2024-13-01"));
        window.querySettled();
        QCOMPARE(f.prompt.texts(), QStringList{textformat::notADateMessage("2024-13-01")});

        tabs->setCurrentIndex(3);
        QCOMPARE(box(window, "settledYear")->text(), QStringLiteral("2024"));
        QCOMPARE(box(window, "settledMonth")->text(), QStringLiteral("05"));
        // With the month emptied, both electricity rows of 2024 are listed, months 3 and 4.
        box(window, "settledMonth")->clear();
        window.querySettledMeters();
        DataGrid *meters = child<DataGrid>(window, "settledMeterGrid");
        // The columns read show the item, the readings 200 and 300, and the amounts 60 and 70.
        QCOMPARE(ChargesFixture::shownRows(meters, {5, 8, 15}), (QStringList{"电费|200|60", "电费|300|70"}));
        QVERIFY(!meters->isColumnHidden(7) && meters->isColumnHidden(9));
        // Water lists nothing and swaps hidden columns 7 and 9, as on the pending meter tab.
        child<QRadioButton>(window, "settledWater")->setChecked(true);
        QCOMPARE(meters->rowCount(), 0);
        QVERIFY(meters->isColumnHidden(7) && !meters->isColumnHidden(9));

        tabs->setCurrentIndex(4);
        // The lease tab's fields are filled from the room row.
        QCOMPARE(box(window, "leaseFkxm")->text(), QStringLiteral("张三"));
        QCOMPARE(box(window, "zj")->text(), QStringLiteral("1200"));
        QCOMPARE(box(window, "ksrq")->text(), QStringLiteral("2024-05-01"));
        QCOMPARE(box(window, "zqts")->text(), QStringLiteral("31"));
        QVERIFY(child<QCheckBox>(window, "czlx")->isChecked());
    }

    // Only the administrator deletes a whole settled document (its code trimmed and in capitals); the list and the
    // total follow; the document stays for anyone else.
    void deletesAWholeDocumentForTheAdministrator_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("a clerk") << "clerk" << false;
        QTest::newRow("admin in small letters") << "admin" << true;
        QTest::newRow("with a trailing blank") << "ADMIN " << true;
    }
    void deletesAWholeDocumentForTheAdministrator()
    {
        QFETCH(QString, code);
        QFETCH(bool, deletes);
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        // Two settlements, the month of 1230 and then a deposit of 500, so the settled tab shows
        // 1730.
        QVERIFY(typeMonth(window));
        onNextDialog<SettlementDialog>([](SettlementDialog *dialog) { dialog->confirm(); });
        window.settle();
        chooseItem(window, QStringLiteral("押金"));
        setFields(window, {"sl=1"});
        QVERIFY(window.saveLine());
        onNextDialog<SettlementDialog>([](SettlementDialog *dialog) { dialog->confirm(); });
        window.settle();
        child<QTabWidget>(window, "tabs")->setCurrentIndex(2);
        QCOMPARE(child<QLabel>(window, "settledTotal")->text(), QStringLiteral("1730"));
        // The operator code is changed after the window opened and is read when the button is
        // clicked.
        currentOperator().OperatorCode = code;
        f.prompt.clear();
        f.prompt.answer({true});
        // Row 0 belongs to the first document, SF24050600200001.
        child<DataGrid>(window, "settledGrid")->setCurrentRow(0);
        QTest::mouseClick(button(window, "deleteDocument"), Qt::LeftButton);
        if (!deletes) {
            QCOMPARE(f.prompt.texts(), QStringList{"您不是ADMIN用户，不能使用本功能！"});
            // Both documents remain.
            QCOMPARE(f.count("select count(*) from zf_fjsfhzb"), 2);
            return;
        }
        QCOMPARE(f.prompt.texts(),
                 (QStringList{"您确定要删除房间号为A-101名称为 东区101室;自动流水号 SF24050600200001的记录吗？",
                              "整张收费单据已删除成功！"}));
        // One document and one line, the deposit, remain: 1730 − 1230 = 500.
        QCOMPARE(f.count("select count(*) from zf_fjsfhzb"), 1);
        QCOMPARE(f.count("select count(*) from zf_fjsfmxb"), 1);
        // The deletion is logged once in zf_czrzb.
        QCOMPARE(f.count("select count(*) from zf_czrzb where czdz='删除整张收费单据'"), 1);
        QCOMPARE(ChargesFixture::shownRows(child<DataGrid>(window, "settledGrid"), {4}), QStringList{"押金"});
        QCOMPARE(child<QLabel>(window, "settledTotal")->text(), QStringLiteral("500"));
    }

    // A total that cannot be read shows no figure (never 0, nor the figure from before) and the operator is told
    // why: a sum beyond what the program can keep, or a read that fails.
    void aTotalThatCannotBeReadShowsNoFigure_data()
    {
        QTest::addColumn<bool>("settled");
        QTest::addColumn<bool>("tableGone");
        QTest::newRow("pending, beyond the range") << false << false;
        QTest::newRow("pending, the read fails") << false << true;
        QTest::newRow("settled, beyond the range") << true << false;
        QTest::newRow("settled, the read fails") << true << true;
    }
    void aTotalThatCannotBeReadShowsNoFigure()
    {
        QFETCH(bool, settled);
        QFETCH(bool, tableGone);
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        // Two lines of 5 000 000 000 000 each, or one of 1200 that the window shows before the read fails.
        const QStringList amounts = tableGone ? QStringList{"1200"} : QStringList{"5000000000000", "5000000000000"};
        for (const QString &amount : amounts) {
            billing::PendingLine line;
            line.zdlsh = QStringLiteral("SF24050600200001");
            line.fjbh = Room;
            line.sflx = line.fymc = QStringLiteral("房租租金");
            line.sl = Decimal(1);
            line.dj = line.ysfje = line.ssje = *Decimal::parse(amount);
            line.jzrq = QDate(2024, 5, 6);
            line.fkiid = 7;
            // Settled rows go straight into zf_fjsfmxb; pending ones go through PendingLines onto
            // both databases.
            QVERIFY(settled ? f.exec("insert into zf_fjsfmxb(zdlsh,fjbh,fymc,sl,dj,ssje,fkiid,sfrq) "
                                     "values('SF24050600200001','A-101','房租租金',1,:a,:a,7,'2024-05-06')",
                                     {{"a", amount}})
                            : billing::PendingLines(f.local(), f.db()).add(line).has_value());
        }
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        // The label checked is the pending or the settled total, as the row says.
        const QLabel *total = child<QLabel>(window, settled ? "settledTotal" : "pendingTotal");
        if (settled)
            child<QTabWidget>(window, "tabs")->setCurrentIndex(2);
        // reason starts as the range message; in the failing-read rows the direct call below
        // overwrites it.
        QString reason = QStringLiteral("总金额超出了可以显示的数值范围！");
        if (tableGone) {
            QCOMPARE(total->text(), QStringLiteral("1200"));
            f.prompt.clear();
            if (settled) {
                // Renaming the table makes the next read fail, and querySettled rereads, so the
                // 1200 shown must go.
                QVERIFY(execute(f.db(), "alter table zf_fjsfmxb rename to zf_gone"));
                window.querySettled();
                // The same read called directly also fails and gives the reason that the window
                // showed.
                QVERIFY(!billing::RoomCharges(f.db(), Room)
                             .settledTotal(7, billing::SettledDays{QDate(2024, 5, 6), QDate(2024, 5, 6)}, &reason));
            } else {
                QVERIFY(execute(f.local(), "alter table zf_fjsfmxlsb rename to zf_gone"));
                // Yes is queued for the delete question; removeLine makes the window reread its
                // pending total.
                f.prompt.answer({true});
                child<DataGrid>(window, "pendingGrid")->setCurrentRow(0);
                window.removeLine();
                QVERIFY(!billing::PendingLines(f.local(), f.db()).total(Room, &reason));
            }
        }
        QCOMPARE(total->text(), QString());
        QVERIFY(!reason.isEmpty());
        QCOMPARE(f.prompt.lastText(), reason);
    }

    // "补打" prints a settled document again from what was stored, marked as a reprint.
    void reprintsASettledDocument()
    {
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        QVERIFY(typeMonth(window));
        onNextDialog<SettlementDialog>([](SettlementDialog *dialog) {
            // 1230 − 30.5 = 1199.5.
            box(*dialog, "zkje")->setText(QStringLiteral("30.5"));
            dialog->confirm();
        });
        window.settle();
        // The room changes afterwards; the reprint shows what the document stored.
        QVERIFY(f.exec("update zf_fjb set fkxm='李四', fjmc='改名'"));
        // The new clock sets the print time on the reprint, while every other figure comes from
        // the stored document.
        f.clock.set(QDateTime(QDate(2024, 6, 1), QTime(8, 5, 9)));
        child<QTabWidget>(window, "tabs")->setCurrentIndex(2);
        child<DataGrid>(window, "settledGrid")->setCurrentRow(1);
        QTest::mouseClick(button(window, "reprint"), Qt::LeftButton);
        QString error;
        const auto text = readPdfPageText(f.receiptFile(), 1, &error);
        QVERIFY2(text, qPrintable(error));
        // The amount in words is 1199.5 in capitals, and the time shows the hour without a leading
        // zero, 8:05:09.
        for (const char *expected : {"补打", "东区101室", "张三", "1230", "30.5", "1199.5", "壹仟壹佰玖拾玖元伍角",
                                     "NO.88", "clerk", "2024-06-01 8:05:09", "房租租金", "1200.00", "15.00"})
            QVERIFY2(text->contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!text->contains(QStringLiteral("李四")));
    }

    // The room status board of a later issue opens the window by its key with the room.
    void opensByKeyWithTheRoom()
    {
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        // The catalogue is filled, the charges entry is looked up, and the catalogue is cleared
        // again, so the function looked up must still work after clearing.
        registerAllWindows();
        const windowcatalogue::RoomWindow open = windowcatalogue::roomWindow(windowcatalogue::ChargesKey);
        windowcatalogue::clear();
        QVERIFY(open);
        QString seen;
        // The callback records the title and current item of the window that open creates.
        onNextDialog<RoomChargesWindow>([&seen](RoomChargesWindow *window) {
            seen = window->windowTitle() + u'|' + choice(*window, "xmmc")->currentText();
        });
        // Opened with no parent widget.
        open(nullptr, ChargesFixture::room());
        QCOMPARE(seen, QStringLiteral("出租收费管理|押金"));
    }
};

LANTING_TEST(TestChargesWindow)
#include "tst_chargeswindow.moc"
