/*
 * Tests ListWindow, the base of the list windows, through ProbeList, a subclass that lists rooms
 * from zf_fjb in a DataGrid with one button. ListFixture fills that table with rooms B1 to B4. The
 * tests check three things: buttons built from entries of caption, object name and action; reopen
 * keeping the current room across inserts and deletes; and the release of the window's own query
 * model, and of the companion model it names, when the window closes or is destroyed.
 */
#include "app/ui/listwindow.h"
#include "common/testregistry.h"
#include "common/widgets.h"
#include "common/windowfixture.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Keys of the shared query models held in the fixture's data object. Own is the window's own
// model; Companion is a second model released together with it.
const QString Own = QStringLiteral("qprobe");
const QString Companion = QStringLiteral("qprobe2");

// A list of the rooms by number, with one button.
class ProbeList : public ListWindow
{
public:
    ProbeList() : ListWindow(Own, nullptr)
    {
        setObjectName(QStringLiteral("probe"));
        // Registers the companion model, so releasing this window clears that model as well.
        releaseWithWindow(Companion);
        auto *buttons = new QHBoxLayout;
        addButtons(buttons, {{QStringLiteral("数一数"), QStringLiteral("count"), [this] { ++pressed; }}});
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(grid());
        // Only fjbh is shown, captioned 房间编号.
        setColumns({{QStringLiteral("fjbh"), QStringLiteral("房间编号")}});
        // Opened in the constructor, so the list holds B1 to B4, in that order, as soon as it
        // exists.
        open({QStringLiteral("select * from zf_fjb order by fjbh"), {}});
    }
    DataGrid *rows() { return grid(); }
    int pressed = 0;
};

struct ListFixture : WindowFixture
{
    ListFixture()
    {
        for (const char *number : {"B1", "B2", "B3", "B4"})
            addRoom(QLatin1String(number));
    }
    bool addRoom(const QString &number) { return exec("insert into zf_fjb(fjbh) values(:n)", {{"n", number}}); }
    bool removeRoom(const QString &number) { return exec("delete from zf_fjb where fjbh=:n", {{"n", number}}); }
};
} // namespace

// The shell of the list windows: the button table, re-opening with the current row kept, the shared queries
// released once, when the window closes or goes.
class TestListWindow : public QObject
{
    Q_OBJECT

private slots:
    void buttonsComeFromTheTable()
    {
        ListFixture f;
        QVERIFY2(f.ready(), f.failure());
        ProbeList list;
        QPushButton *count = child<QPushButton>(list, "count");
        QCOMPARE(count->text(), QStringLiteral("数一数"));
        QTest::mouseClick(count, Qt::LeftButton);
        QCOMPARE(list.pressed, 1);
        QCOMPARE(list.rows()->currentRow(), 0); // a statement of its own starts on the first row
    }

    // change: "insert" a room sorted before the current one, "remove" the current one, "remove last".
    void reopenKeepsTheCurrentRow_data()
    {
        QTest::addColumn<int>("current"); // -1: none
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        // Rows are B1..B4. With B2 current, inserting A0 pushes B2 to row 2, and reopen must
        // follow the room, not the row number.
        QTest::newRow("the same room, moved down") << 1 << "insert"
                                                   << "B2";
        // Removing B2 from row 1 moves B3 up into row 1, and B3 becomes current.
        QTest::newRow("its room gone: the next one") << 1 << "remove"
                                                     << "B3";
        // Removing B4, the last row, leaves three rows. Row 3 no longer exists, so the new last
        // row, B3, is taken.
        QTest::newRow("the last room gone: the new last") << 3 << "remove"
                                                          << "B3";
        // Row -1 reads an empty room and A0 is inserted. With nothing to keep, reopen starts on
        // the first row, which is now A0.
        QTest::newRow("nothing current: the first row") << -1 << "insert"
                                                        << "A0";
    }
    void reopenKeepsTheCurrentRow()
    {
        QFETCH(int, current);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        ListFixture f;
        QVERIFY2(f.ready(), f.failure());
        ProbeList list;
        list.rows()->setCurrentRow(current);
        const QString room = list.rows()->currentValue("fjbh").toString();
        // Removal deletes whatever room the current row held, so the data rows above name a row,
        // not a room.
        QVERIFY(change == "insert" ? f.addRoom("A0") : f.removeRoom(room));
        list.reopen();
        QCOMPARE(list.rows()->currentValue("fjbh").toString(), expected);
    }

    void closingReleasesItsQueriesAtOnce()
    {
        ListFixture f;
        QVERIFY2(f.ready(), f.failure());
        auto *list = new ProbeList;
        QSqlQueryModel *companion = f.data.model(Companion);
        // The companion model is opened on the same table, so its release shows as a row count of
        // zero.
        QVERIFY(openStatement(companion, f.db(), {QStringLiteral("select * from zf_fjb"), {}}, nullptr));
        list->show();
        QVERIFY(list->close());
        QCOMPARE(f.data.model(Own)->rowCount(), 0);
        QCOMPARE(companion->rowCount(), 0);
        // A query opened again before the closed window goes keeps its result.
        QVERIFY(openStatement(companion, f.db(), {QStringLiteral("select * from zf_fjb"), {}}, nullptr));
        delete list;
        // Destroying the window after close does not release again: the companion opened in
        // between keeps its four rows.
        QCOMPARE(companion->rowCount(), 4);
    }

    void aWindowNeverClosedReleasesWhenItGoes()
    {
        ListFixture f;
        QVERIFY2(f.ready(), f.failure());
        {
            ProbeList list;
            // Four rows while the window lives. At the end of the scope, destruction alone clears
            // the model and its query text.
            QCOMPARE(f.data.model(Own)->rowCount(), 4);
        }
        QCOMPARE(f.data.model(Own)->rowCount(), 0);
        QVERIFY(f.data.model(Own)->query().lastQuery().isEmpty());
    }
};

LANTING_TEST(TestListWindow)
#include "tst_listwindow.moc"
