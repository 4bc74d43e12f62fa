/*
 * Drives the finance window and its entry dialog against a database seeded by FinanceFixture, with
 * the clock fixed so the window's "from" date opens as 2024-05-01. Each test builds the fixture,
 * checks ready(), then opens the window, picks a kind by radio button and calls search(), reading
 * back the grid rows and the balance label. Prompts are captured by the fixture and compared as
 * texts. The dialog test edits the dialog from a zero timer while addEntries() holds it open.
 */
#include "common/testclock.h"
#include "common/testregistry.h"
#include "common/widgets.h"
#include "common/windowfixture.h"
#include "finance/cashbook.h"
#include "finance/ui/cashentrydialog.h"
#include "finance/ui/financewindow.h"

#include <QLabel>
#include <QRadioButton>
#include <QTimer>

namespace {

// Incomes 1000 and 200 and an expense −300 in the last 30 days before 31 May 2024, an income of 0.01 the day
// before them.
struct FinanceFixture : WindowFixture
{
    // Saves the four entries in order through CashBook; the loop returns as soon as ready() is
    // false or require rejects a save, so no later entry is written after a failure.
    explicit FinanceFixture(Engine engine = Engine::Sqlite) : WindowFixture(engine)
    {
        const finance::CashBook book(db());
        QString error;
        const QDate first(2024, 5, 1), last(2024, 5, 31);
        for (const auto &[kind, description, date, amount] :
             {std::tuple(finance::Income, "房租", first.addDays(-1), "0.01"),
              std::tuple(finance::Income, "房租", first, "1000"), std::tuple(finance::Income, "停车费", last, "200"),
              std::tuple(finance::Expense, "停车场维修", last, "-300")}) {
            if (!ready() || !require(book.save({kind, QString::fromUtf8(description), date,
                                                *Decimal::parse(QLatin1String(amount)), QStringLiteral("admin")},
                                               &error),
                                     error))
                return;
        }
    }

    // Thirty days back from 31 May gives the "from" date of 2024-05-01, and an entry saved without
    // a typed date lands on 2024-05-31.
    TestClock clock{QDateTime(QDate(2024, 5, 31), QTime(9, 0))};
};

QString balance(const QWidget &window)
{
    return child<QLabel>(window, "balance")->text();
}

QStringList shown(const DataGrid *grid)
{
    // Each row becomes "column 2|column 3" as displayed, for example "房租|1000", with no trailing
    // zeros on the amount.
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows << grid->model()->index(row, 2).data().toString() + u'|' + grid->model()->index(row, 3).data().toString();
    return rows;
}

} // namespace

// The finance window and its entry dialog: the lists by kind and period, the balance, refused dates, deleting, and
// the balance recomputed after every save in the dialog.
class TestFinanceWindow : public QObject
{
    Q_OBJECT

private slots:
    void queriesAndBalance_data() { testdb::addEngineRows(); }

    // Opening lists every entry (and their balance) although the dates show the last 30 days; "所有" bounds the
    // list and the balance by both dates inclusive; "支出" lists only expenses whose description begins with the
    // text.
    void queriesAndBalance()
    {
        LANTING_FETCH_ENGINE(engine);
        FinanceFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        FinanceWindow window;
        QCOMPARE(box(window, "from")->text(), QStringLiteral("2024-05-01"));
        QCOMPARE(grid(window)->rowCount(), 4);
        // Four rows including the 0.01 of 30 April: 0.01 + 1000 + 200 − 300 = 900.01.
        QCOMPARE(balance(window), QStringLiteral("900.01"));

        child<QRadioButton>(window, "all")->click();
        window.search();
        QCOMPARE(shown(grid(window)), (QStringList{"房租|1000", "停车费|200", "停车场维修|-300"}));
        // Bounded to 1–31 May, the 0.01 drops out: 1000 + 200 − 300 = 900.
        QCOMPARE(balance(window), QStringLiteral("900"));

        child<QRadioButton>(window, "expense")->click();
        QVERIFY(choice(window, "expenseDescription")->isEnabled());
        QVERIFY(!choice(window, "incomeDescription")->isEnabled());
        choice(window, "expenseDescription")->setEditText(QStringLiteral("停车"));
        window.search();
        // 停车费 also begins with 停车 but is an income, so only the expense remains, and this query
        // leaves the balance label empty.
        QCOMPARE(shown(grid(window)), QStringList{"停车场维修|-300"});
        QCOMPARE(balance(window), QString());
        QVERIFY(f.prompt.texts().isEmpty());
    }

    void refusedDateEmptiesTheList()
    {
        FinanceFixture f;
        QVERIFY2(f.ready(), f.failure());
        FinanceWindow window;
        child<QRadioButton>(window, "all")->click();
        // Day 32 fails date parsing; the list must be emptied rather than keep the previous
        // result.
        box(window, "until")->setText(QStringLiteral("2024-5-32"));
        window.search();
        QCOMPARE(f.prompt.texts(),
                 QStringList{QStringLiteral("“2024-5-32”不是有效的日期（格式：yyyy-mm-dd），请重新输入！")});
        QCOMPARE(grid(window)->rowCount(), 0);
        QCOMPARE(balance(window), QString());
    }

    void deleteRunsTheQueryAgain()
    {
        FinanceFixture f;
        QVERIFY2(f.ready(), f.failure());
        FinanceWindow window;
        child<QRadioButton>(window, "all")->click();
        window.search();
        // Selects by the sm column, which holds the description; the prompt below then answers yes
        // to the confirmation.
        QVERIFY(grid(window)->selectRowWhere(QStringLiteral("sm"), QStringLiteral("停车场维修")));
        f.prompt.answer({true});
        window.removeEntry();
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("您确定要删除此条记录吗？")});
        QCOMPARE(shown(grid(window)), (QStringList{"房租|1000", "停车费|200"}));
        // The −300 is gone and the query runs again with 所有: 1000 + 200 = 1200.
        QCOMPARE(balance(window), QStringLiteral("1200"));
    }

    void entryDialog_data() { testdb::addEngineRows(); }

    // An income without description is stored with "" and keeps its date; an expense of 50 is refused, −20.5 is
    // stored and its date box empties. After each save the window lists every entry with their balance.
    void entryDialog()
    {
        LANTING_FETCH_ENGINE(engine);
        FinanceFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        FinanceWindow window;
        child<QRadioButton>(window, "all")->click();
        window.search();
        QStringList balances;
        // addEntries() below blocks while the dialog is open, so this zero timer fires inside it;
        // if no dialog is found the lambda does nothing, and the empty balances list fails the
        // comparison.
        QTimer::singleShot(0, &window, [&] {
            auto *dialog = window.findChild<CashEntryDialog *>();
            if (!dialog)
                return;
            box(*dialog, "incomeAmount")->setText(QStringLiteral("50"));
            dialog->saveIncome();
            // Income 50 without a description: 900.01 + 50 = 950.01, since the window lists every
            // entry again; the date keeps 2024-05-31 and the amount box empties.
            balances << balance(window) << box(*dialog, "incomeDate")->text() << box(*dialog, "incomeAmount")->text();
            choice(*dialog, "expenseDescription")->setEditText(QStringLiteral("水电"));
            box(*dialog, "expenseAmount")->setText(QStringLiteral("50"));
            dialog->saveExpense();
            box(*dialog, "expenseAmount")->setText(QStringLiteral("-20.5"));
            dialog->saveExpense();
            // The positive 50 was refused and nothing was stored; −20.5 gives 950.01 − 20.5 =
            // 929.51, the date box empties and the amount keeps its text.
            balances << balance(window) << box(*dialog, "expenseDate")->text() << box(*dialog, "expenseAmount")->text();
            dialog->reject();
        });
        window.addEntries();
        QCOMPARE(balances, (QStringList{"950.01", "2024-05-31", "", "929.51", "", "-20.5"}));
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("支出金额应小于0")});
        // Four seeded rows plus the new income and the one accepted expense.
        QCOMPARE(grid(window)->rowCount(), 6);
        QCOMPARE(f.count(QStringLiteral("select count(*) from zf_cwb where bz='收入' and sm=''")), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from zf_cwsmb where bz='支出' and sm='水电'")), 1);
        QCOMPARE(Decimal::fromVariant(scalar(f.db(), QStringLiteral("select je from zf_cwb where sm='水电'"))),
                 *Decimal::parse(QStringLiteral("-20.5")));
    }
};

LANTING_TEST(TestFinanceWindow)
#include "tst_financewindow.moc"
