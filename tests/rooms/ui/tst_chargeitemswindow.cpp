/*
 * Drives ChargeItemsWindow against a scratch database that ItemsFixture seeds with two charge
 * items, checking the opening layout, the keys in the name and price boxes, the order of the save
 * checks, adding and repricing, deleting and closing. Every test builds the fixture first and
 * stops on ready() before any window is created, so the window always works on the prepared
 * database. Prompts are caught by the fixture's prompt recorder instead of being shown, and the
 * tests read back what was shown or queue the answers to questions. ItemsFixture::rows reads the
 * table itself, so each action is judged by what it wrote and not only by what the grid shows. The
 * tests with a _data row set run once on SQLite and once on Postgres.
 */
#include "common/testregistry.h"
#include "common/widgets.h"
#include "data/textformat.h"
#include "data/ui/datagrid.h"
#include "roomfixture.h"
#include "rooms/ui/chargeitemswindow.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
// Finds the name entry by its object name "sfmc" among the window's children.
QLineEdit *nameBox(const QWidget &window)
{
    return child<QLineEdit>(window, "sfmc");
}
// Finds the price entry by its object name "dj".
QLineEdit *priceBox(const QWidget &window)
{
    return child<QLineEdit>(window, "dj");
}

struct ItemsFixture : RoomFixture
{
    // The first inserted item is the one deleteKeepsBuiltInItemsAndAsksFirst expects the window to
    // refuse to delete. The insert results are not checked here, so a failed insert only shows up
    // later as a wrong row count or wrong rows.
    explicit ItemsFixture(Engine engine = Engine::Sqlite) : RoomFixture(engine)
    {
        exec("insert into zf_sfxmb(sfmc,sflx,dj) values('物业管理费','物业管理费',8)");
        exec("insert into zf_sfxmb(sfmc,sflx,dj) values('卫生费','卫生费',5)");
    }
    // Builds one "sfmc|sflx|dj" line per row in iid order, with dj passed through
    // textformat::amount, so the seeded price 8 reads "8" and 12.35 reads "12.35". If the query
    // fails, the list holds only the error text, so any comparison against it fails and shows the
    // reason.
    QStringList rows() const
    {
        QStringList list;
        Query query(db(), QStringLiteral("select sfmc, sflx, dj from zf_sfxmb order by iid"));
        if (!query.exec())
            return {query.errorText()};
        while (query.next())
            list << query.text("sfmc") + "|" + query.text("sflx") + "|" + textformat::amount(query.value("dj"));
        return list;
    }
    // Reads the display text of one grid cell through the grid's model, the same text a user would
    // see.
    static QString cell(const DataGrid *grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }
};
} // namespace

// The charge item window: the list, Enter and the price keys, saving with its checks in order, picking a
// row, deleting with the built-in items kept.
class TestChargeItemsWindow : public QObject
{
    Q_OBJECT

private slots:
    // Checks the freshly shown window: the title, both boxes empty, focus on the name box, the
    // three column headings, and the two seeded rows, numbered from 1 in column 0. It also checks
    // the captions of the save, remove and back buttons.
    void opensWithTheListAndTheNameBoxFocused()
    {
        ItemsFixture f;
        QVERIFY2(f.ready(), f.failure());
        ChargeItemsWindow window;
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("收费项目名称设置"));
        QVERIFY(nameBox(window)->text().isEmpty());
        QVERIFY(priceBox(window)->text().isEmpty());
        QCOMPARE(window.focusWidget(), nameBox(window));
        const QAbstractItemModel *model = grid(window)->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("项目名称"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("单价"));
        QCOMPARE(grid(window)->rowCount(), 2);
        QCOMPARE(f.cell(grid(window), 0, 0), QStringLiteral("1"));
        QCOMPARE(f.cell(grid(window), 1, 1), QStringLiteral("卫生费"));
        QCOMPARE(f.cell(grid(window), 1, 2), QStringLiteral("5"));
        QCOMPARE(button(window, "save")->text(), QStringLiteral("保存"));
        QCOMPARE(button(window, "remove")->text(), QStringLiteral("删除"));
        QCOMPARE(button(window, "back")->text(), QStringLiteral("返回"));
    }

    // Return in the name box moves focus to the price box. Of the keys "a-1 2.5x" only digits and
    // the point are taken, leaving "12.5". Backspace then leaves "12.", so a trailing point is
    // accepted while typing.
    void enterMovesOnAndThePriceTakesDecimalKeysOnly()
    {
        ItemsFixture f;
        QVERIFY2(f.ready(), f.failure());
        ChargeItemsWindow window;
        window.show();
        nameBox(window)->setText(QStringLiteral("卫生费"));
        QTest::keyClick(nameBox(window), Qt::Key_Return);
        QCOMPARE(window.focusWidget(), priceBox(window));
        QTest::keyClicks(priceBox(window), QStringLiteral("a-1 2.5x"));
        QCOMPARE(priceBox(window)->text(), QStringLiteral("12.5"));
        QTest::keyClick(priceBox(window), Qt::Key_Backspace);
        QCOMPARE(priceBox(window)->text(), QStringLiteral("12."));
    }

    // Each check stops the save with its message and the focus on its box; nothing is written.
    void saveChecksComeInOrder_data()
    {
        // onPrice says whether the failed check should leave focus on the price box rather than on
        // the name box, and message is the single prompt expected.
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("onPrice");
        // Every case is added once per engine, with the engine's name in front of the row tag.
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: both empty", e) << engine << ""
                                               << ""
                                               << "收费项目名称不能为空！" << false;
            // The name is checked first: an empty name with an invalid price still reports only
            // the name.
            QTest::addRow("%s: name empty", e) << engine << ""
                                               << "1.2.3"
                                               << "收费项目名称不能为空！" << false;
            QTest::addRow("%s: price empty", e) << engine << "停车费"
                                                << ""
                                                << "单价不能为空！" << true;
            QTest::addRow("%s: two points", e) << engine << "停车费"
                                               << "1.2.3" << textformat::notANumberMessage("1.2.3") << true;
            QTest::addRow("%s: a lone point", e) << engine << "停车费"
                                                 << "." << textformat::notANumberMessage(".") << true;
            QTest::addRow("%s: points only", e) << engine << "停车费"
                                                << ".." << textformat::notANumberMessage("..") << true;
            // This price is a well-formed number, but it has more digits than the stored figure
            // keeps, so only the last check catches it.
            QTest::addRow("%s: more digits than are kept", e)
                << engine << "停车费"
                << "0.5000000000000001" << textformat::figureNotKeptMessage("单价", "0.5000000000000001") << true;
        }
    }
    void saveChecksComeInOrder()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QFETCH(bool, onPrice);
        ItemsFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        ChargeItemsWindow window;
        window.show();
        // A snapshot of the table taken before typing, so the test can prove that the refused save
        // wrote nothing.
        const QStringList before = f.rows();
        nameBox(window)->setText(name);
        priceBox(window)->setText(price);
        QVERIFY(!window.saveItem());
        QCOMPARE(f.prompt.texts(), QStringList{message});
        QCOMPARE(window.focusWidget(), onPrice ? priceBox(window) : nameBox(window));
        QCOMPARE(f.rows(), before);
        QCOMPARE(nameBox(window)->text(), name); // the operator's entry stays for correcting
    }

    void saveAddsNewItemsAndRepricesPickedOnes_data() { testdb::addEngineRows(); }
    // A new name is appended with sflx equal to its name, the boxes are cleared, focus returns to
    // the name box, and the grid grows to 3 rows.
    void saveAddsNewItemsAndRepricesPickedOnes()
    {
        LANTING_FETCH_ENGINE(engine);
        ItemsFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        ChargeItemsWindow window;
        window.show();
        nameBox(window)->setText(QStringLiteral("停车费"));
        QTest::keyClick(nameBox(window), Qt::Key_Return);
        QTest::keyClicks(priceBox(window), QStringLiteral("12.35"));
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        QVERIFY(f.prompt.texts().isEmpty());
        QCOMPARE(f.rows(), QStringList({"物业管理费|物业管理费|8", "卫生费|卫生费|5", "停车费|停车费|12.35"}));
        QVERIFY(nameBox(window)->text().isEmpty());
        QVERIFY(priceBox(window)->text().isEmpty());
        QCOMPARE(window.focusWidget(), nameBox(window));
        QCOMPARE(grid(window)->rowCount(), 3);

        // A click on a row takes the item into the boxes; a new price changes only that row.
        DataGrid *items = grid(window);
        // Clicks the centre of row 1's name cell on the viewport, so the window sees the same
        // mouse click a user would make.
        const QRect cell = items->visualRect(items->model()->index(1, 1));
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(nameBox(window)->text(), QStringLiteral("卫生费"));
        QCOMPARE(priceBox(window)->text(), QStringLiteral("5"));
        priceBox(window)->setText(QStringLiteral("6.5"));
        // Saving a picked item updates its price in place: the row count stays 3 and the other
        // rows are untouched.
        QVERIFY(window.saveItem());
        QCOMPARE(f.rows(), QStringList({"物业管理费|物业管理费|8", "卫生费|卫生费|6.5", "停车费|停车费|12.35"}));
    }

    void deleteKeepsBuiltInItemsAndAsksFirst_data() { testdb::addEngineRows(); }
    // Row 0, the first seeded item, is refused with a plain message and no question. For row 1 a
    // declined question keeps both rows, and an accepted one deletes the row and clears the name
    // box.
    void deleteKeepsBuiltInItemsAndAsksFirst()
    {
        LANTING_FETCH_ENGINE(engine);
        ItemsFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        ChargeItemsWindow window;
        window.show();
        grid(window)->setCurrentRow(0); // 物业管理费
        QTest::mouseClick(button(window, "remove"), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("系统默认收费项目，不能删除！")});
        QCOMPARE(f.prompt.shown().value(0).kind, Prompt::Kind::Message); // refused before any question

        // Clears the recorded prompts so that shown().value(0) below is the question and not the
        // earlier refusal.
        f.prompt.clear();
        grid(window)->setCurrentRow(1);
        nameBox(window)->setText(QStringLiteral("卫生费"));
        // Queues "no" as the reply to the next question the window asks.
        f.prompt.answer({false});
        window.deleteItem();
        QCOMPARE(f.prompt.shown().value(0).kind, Prompt::Kind::Question);
        QCOMPARE(f.prompt.shown().value(0).title, QStringLiteral("询问"));
        QCOMPARE(f.prompt.lastText(), QStringLiteral("您确定要删除此条记录吗？"));
        QCOMPARE(f.rows().size(), 2);

        f.prompt.answer({true});
        window.deleteItem();
        QCOMPARE(f.rows(), QStringList{"物业管理费|物业管理费|8"});
        QVERIFY(nameBox(window)->text().isEmpty());
        QCOMPARE(grid(window)->rowCount(), 1);
    }

    // A bare RoomFixture seeds no charge items, so the list is empty. Delete must then show no
    // prompt at all, not even a question, although the window is never shown.
    void emptyListIgnoresDelete()
    {
        RoomFixture f;
        QVERIFY2(f.ready(), f.failure());
        ChargeItemsWindow window;
        window.deleteItem();
        QVERIFY(f.prompt.shown().isEmpty());
    }

    // The window's list is the shared model "qsfxm" held by the fixture's data. It holds both
    // seeded rows while the window is open. After back is pressed it must be hidden, emptied, and
    // left with no query text.
    void closingClosesTheList()
    {
        ItemsFixture f;
        QVERIFY2(f.ready(), f.failure());
        ChargeItemsWindow window;
        window.show();
        QSqlQueryModel *list = f.data.model(QStringLiteral("qsfxm"));
        QCOMPARE(list->rowCount(), 2);
        QTest::mouseClick(button(window, "back"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(list->rowCount(), 0);
        QVERIFY(list->query().lastQuery().isEmpty());
    }
};

// Registers the test class with the test registry. The .moc include follows because the Q_OBJECT
// class is declared in this .cpp file.
LANTING_TEST(TestChargeItemsWindow)
#include "tst_chargeitemswindow.moc"
