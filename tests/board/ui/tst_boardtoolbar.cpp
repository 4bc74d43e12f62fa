/*
 * Checks that the board's tool bar keeps both query buttons visible and wholly inside the bar at a
 * given window width, after seven captioned buttons and the queries are added. Equal vertical
 * offsets inside the bar are taken to mean the same row, so the row data states whether the quick
 * query shares the first button's row.
 */
#include "board/ui/boardtoolbar.h"
#include "common/testregistry.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

// The board's tool bar on a narrow frame: its queries wrap to a second row instead of hiding in an overflow menu.
class TestBoardToolBar : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a window width with whether the quick query should sit on the first button's
    // row: 1400 expects one row, 700 expects a wrap.
    void queriesStayInView_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("wide frame") << 1400 << true;
        QTest::newRow("laptop frame, window restored") << 700 << false;
    }
    void queriesStayInView()
    {
        QFETCH(int, width);
        QFETCH(bool, oneRow);
        QWidget window;
        auto *bar = new BoardToolBar(&window);
        QPushButton *rent = nullptr;
        for (const QString &caption :
             {"房间出租", "房间续租", "退租管理", "房间收费", "刷新房间", "出租取消", "返回"}) {
            QPushButton *button = bar->addButton(caption, caption);
            // Keeps only the first button added, the one whose row the last comparison measures
            // against.
            rent = rent ? rent : button;
        }
        const BoardToolBar::Queries queries = bar->addQueries();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(bar);
        layout->addStretch();
        window.resize(width, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Waits until the bar has taken its hinted height, so a wrapped second row is laid out
        // before any position is read.
        QTRY_COMPARE(bar->height(), bar->sizeHint().height());
        for (QPushButton *query : {queries.quickQuery, queries.categoryQuery}) {
            QVERIFY2(query->isVisible(), qPrintable(query->text()));
            const QRect shown(query->mapTo(bar, QPoint(0, 0)), query->size());
            QVERIFY2(bar->rect().contains(shown), qPrintable(query->text()));
        }
        // With width 700 the quick query's y offset must differ from the first button's; with 1400
        // they must match.
        QCOMPARE(queries.quickQuery->mapTo(bar, QPoint(0, 0)).y() == rent->mapTo(bar, QPoint(0, 0)).y(), oneRow);
    }
};

LANTING_TEST(TestBoardToolBar)
#include "tst_boardtoolbar.moc"
