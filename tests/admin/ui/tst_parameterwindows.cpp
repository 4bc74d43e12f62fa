/*
 * Tests the parameters window and the print settings window against a fresh database and a
 * settings object kept in a temporary folder. Each test builds a SettingsFixture, seeds rows or
 * settings, and opens a window. It then drives the window through its widgets or its public slots
 * and checks the database rows, the ini file text and the prompts the fixture records. Widgets are
 * found by object name, so renaming a child in a window breaks these lookups. The last test
 * registers the windows and checks that the main window's menu actions open them in its MDI area.
 */
#include "admin/ui/otherparameterswindow.h"
#include "admin/ui/printsettingswindow.h"
#include "app/programsettings.h"
#include "app/ui/mainwindow.h"
#include "app/ui/windowcatalogue.h"
#include "common/testregistry.h"
#include "common/widgets.h"
#include "common/windowfixture.h"
#include "data/query.h"
#include "data/textformat.h"
#include "data/ui/datagrid.h"
#include "windows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QComboBox *titleBox(const QWidget &window)
{
    return child<QComboBox>(window, "fzbz");
}
QCheckBox *option(const QWidget &window, const QString &name)
{
    return child<QCheckBox>(window, name);
}

// The window fixture and the settings object of a program folder of its own.
struct SettingsFixture : WindowFixture
{
    // Defaults to SQLite. The settings object lives in a lanting folder inside the temporary
    // directory, so each test gets an ini file of its own. dir must stay declared before settings:
    // members initialise in declaration order, and settings is built from dir's path.
    explicit SettingsFixture(Engine engine = Engine::Sqlite)
        : WindowFixture(engine), settings(dir.filePath(QStringLiteral("lanting")))
    {
    }
    bool addEntry(const QString &title, const QString &content)
    {
        // Inserts directly with named binds, without going through the window; the result is false
        // if the insert fails.
        return exec("insert into zf_fjfzszb(fzbz,fznr) values(:t,:c)", {{"t", title}, {"c", content}});
    }
    QStringList entries() const
    {
        QStringList list;
        // Rows come back in iid order, which the tests compare against the order of the addEntry
        // calls.
        Query query(db(), QStringLiteral("select fzbz, fznr from zf_fjfzszb order by iid"));
        // On a failed query the error text becomes the single list entry, so a failing comparison
        // shows the cause rather than an empty list.
        if (!query.exec())
            return {query.errorText()};
        while (query.next())
            list << query.text("fzbz") + "|" + query.text("fznr");
        return list;
    }
    QString iniText() const
    {
        QFile file(settings.IniPath);
        // Gives an empty string if the ini file is missing or cannot be opened, so contains()
        // checks on it simply fail.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Collects the displayed text of one model column over every grid row. In these tests column 1
    // holds titles and column 2 contents.
    static QStringList column(const DataGrid *grid, int column)
    {
        QStringList list;
        for (int row = 0; row < grid->rowCount(); ++row)
            list << grid->model()->index(row, column).data().toString();
        return list;
    }

    QTemporaryDir dir;
    ProgramSettings settings;
};
} // namespace

// The parameters window (option lists, the two ini options) and the print settings window.
class TestParameterWindows : public QObject
{
    Q_OBJECT

private slots:
    void parametersOpenWithListsAndOptions()
    {
        SettingsFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addEntry("房间类型", "单间"));
        QVERIFY(f.addEntry("房间用途", "住宅"));
        QVERIFY(f.addEntry("房间类型", "套间"));
        QVERIFY(execute(f.db(), "update zf_sdfdjb set dfdj=0.85, sfdj=3.2"));
        f.settings.strmj = QStringLiteral("否");
        f.settings.strdysd = QStringLiteral("1");
        OtherParametersWindow window;
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("其它参数设置"));
        QStringList titles;
        for (int i = 0; i < titleBox(window)->count(); ++i)
            titles << titleBox(window)->itemText(i);
        // Only the distinct titles are checked, not their order: three entries under two titles
        // give two combo items.
        titles.sort();
        QCOMPARE(titles, QStringList({"房间用途", "房间类型"}));
        QVERIFY(titleBox(window)->isEditable());
        // The grid does not follow insertion order. The 房间用途 row was inserted second but comes
        // first, and the two 房间类型 rows keep 单间 before 套间.
        QCOMPARE(f.column(grid(window), 1), QStringList({"房间用途", "房间类型", "房间类型"}));
        QCOMPARE(f.column(grid(window), 2), QStringList({"住宅", "单间", "套间"}));
        QCOMPARE(grid(window)->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("参数内容"));
        // strmj is 否 and strdysd is 1, so the first box starts unchecked and the second checked;
        // the two options use different value pairs.
        QVERIFY(!option(window, "strmj")->isChecked());
        QVERIFY(option(window, "strdysd")->isChecked());
        QCOMPARE(option(window, "strmj")->text(), QStringLiteral("物业管理费按每平方面积收费"));
        QCOMPARE(option(window, "strdysd")->text(), QStringLiteral("账单打印时启用打印水电抄表数"));
        // The unit prices are held but never shown.
        QCOMPARE(box(window, "dfdj")->text(), QStringLiteral("0.85"));
        QCOMPARE(box(window, "sfdj")->text(), QStringLiteral("3.2"));
        QVERIFY(!box(window, "dfdj")->isVisible());
        QVERIFY(!box(window, "sfdj")->isVisible());
    }

    // Prices that cannot be read are no figure: the window says why and shows nothing, never 0.
    void unreadablePricesShowNoFigure()
    {
        SettingsFixture f;
        QVERIFY2(f.ready(), f.failure());
        // Dropping the price table makes reading the prices fail while the window is being built.
        QVERIFY(f.exec("drop table zf_sdfdjb"));
        OtherParametersWindow window;
        // Exactly one prompt is raised, during construction and before show(), and its text names
        // the missing table.
        QCOMPARE(f.prompt.shown().size(), 1);
        QVERIFY(f.prompt.lastText().contains(QStringLiteral("zf_sdfdjb")));
        QCOMPARE(box(window, "dfdj")->text(), QString());
        QCOMPARE(box(window, "sfdj")->text(), QString());
    }

    void entriesAreAddedOnceAndTheLastRowIsCurrent_data() { testdb::addEngineRows(); }
    void entriesAreAddedOnceAndTheLastRowIsCurrent()
    {
        LANTING_FETCH_ENGINE(engine);
        SettingsFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addEntry("房间用途", "住宅"));
        QVERIFY(f.addEntry("房间用途", "商铺"));
        OtherParametersWindow window;
        window.show();
        // Typing into the editable combo is enough; 房间类型 does not exist as a title yet.
        titleBox(window)->setEditText(QStringLiteral("房间类型"));
        box(window, "fznr")->setText(QStringLiteral("复式"));
        QTest::mouseClick(button(window, "saveEntry"), Qt::LeftButton);
        // The new entry is appended after the two seeded ones.
        QCOMPARE(f.entries(), QStringList({"房间用途|住宅", "房间用途|商铺", "房间类型|复式"}));
        QVERIFY(box(window, "fznr")->text().isEmpty());
        // After the save the current row is the last one, the entry just added, and the combo
        // keeps the typed title.
        QCOMPARE(grid(window)->currentRow(), grid(window)->rowCount() - 1);
        QCOMPARE(titleBox(window)->currentText(), QStringLiteral("房间类型"));

        // A text listed already, under whatever title, is not added again and keeps its title.
        titleBox(window)->setEditText(QStringLiteral("房间名称"));
        box(window, "fznr")->setText(QStringLiteral("住宅"));
        window.saveEntry();
        // 住宅 already exists under 房间用途, so nothing is inserted even though the typed title
        // differs. The content box is still cleared, and no prompt is shown.
        QCOMPARE(f.entries(), QStringList({"房间用途|住宅", "房间用途|商铺", "房间类型|复式"}));
        QVERIFY(box(window, "fznr")->text().isEmpty());
        QVERIFY(f.prompt.shown().isEmpty());
    }

    void deleteAsksThenRemovesTheSelectedEntry()
    {
        SettingsFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addEntry("房间用途", "住宅"));
        QVERIFY(f.addEntry("房间用途", "商铺"));
        OtherParametersWindow window;
        window.show();
        // Row 1 is the 商铺 entry, as the list left after the deletion shows.
        grid(window)->setCurrentRow(1);
        box(window, "fznr")->setText(QStringLiteral("x"));
        // The next question is answered no, so the first delete must stop after asking.
        f.prompt.answer({false});
        QTest::mouseClick(button(window, "remove"), Qt::LeftButton);
        QCOMPARE(f.prompt.shown().value(0).kind, Prompt::Kind::Question);
        QCOMPARE(f.prompt.shown().value(0).title, QStringLiteral("询问"));
        QCOMPARE(f.prompt.lastText(), QStringLiteral("您确定要删除此条记录吗？"));
        QCOMPARE(f.entries().size(), 2);

        f.prompt.answer({true});
        // Answered yes, the selected row is deleted and the content box is cleared, though it
        // still held the x typed earlier.
        window.deleteEntry();
        QCOMPARE(f.entries(), QStringList{"房间用途|住宅"});
        QVERIFY(box(window, "fznr")->text().isEmpty());
        QCOMPARE(grid(window)->rowCount(), 1);
    }

    void deleteWithAnEmptyListDoesNothing()
    {
        SettingsFixture f;
        QVERIFY2(f.ready(), f.failure());
        OtherParametersWindow window;
        f.prompt.answer({true});
        window.deleteEntry();
        // With no rows, deleting still asks first but raises no further prompt, and the table
        // stays empty.
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("您确定要删除此条记录吗？")}); // and nothing else
        QVERIFY(f.entries().isEmpty());
    }

    void optionsAreWrittenToTheIniFileAtOnce_data() { testdb::addEngineRows(); }
    void optionsAreWrittenToTheIniFileAtOnce()
    {
        LANTING_FETCH_ENGINE(engine);
        SettingsFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // The hidden price boxes are loaded with 0.85 and 3.2 here.
        QVERIFY(execute(f.db(), "update zf_sdfdjb set dfdj=0.85, sfdj=3.2"));
        f.settings.strmj = QStringLiteral("是");
        f.settings.strdysd = QStringLiteral("1");
        OtherParametersWindow window;
        window.show();
        QVERIFY(option(window, "strmj")->isChecked());
        option(window, "strmj")->setChecked(false);
        option(window, "strdysd")->setChecked(false);
        QTest::mouseClick(button(window, "saveOptions"), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("数据保存成功！")});
        // Unchecking stores 否 for strmj but 0 for strdysd: each option keeps its own pair of
        // values.
        QCOMPARE(f.settings.strmj, QStringLiteral("否"));
        QCOMPARE(f.settings.strdysd, QStringLiteral("0"));
        const QString ini = f.iniText();
        // The ini text is passed as the failure message, so a mismatch shows the whole file.
        QVERIFY2(ini.contains("strmj=否") && ini.contains("strdysd=0"), qPrintable(ini));
        // Saving the options also leaves both prices at 0 as amount() formats them, not the 0.85
        // and 3.2 loaded before.
        QCOMPARE(textformat::amount(scalar(f.db(), "select dfdj from zf_sdfdjb")), QStringLiteral("0"));
        QCOMPARE(textformat::amount(scalar(f.db(), "select sfdj from zf_sdfdjb")), QStringLiteral("0"));

        option(window, "strmj")->setChecked(true);
        // saveOptions returns true on success, and each save rewrites the ini file at once.
        QVERIFY(window.saveOptions());
        QVERIFY(f.iniText().contains("strmj=是"));
    }

    void printSettingsShowAndSaveTheHeader_data() { testdb::addEngineRows(); }
    void printSettingsShowAndSaveTheHeader()
    {
        LANTING_FETCH_ENGINE(engine);
        SettingsFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(execute(f.db(),
                        "update zf_dyszb set gsmc='澜庭物业', gsdh='0571-88', gsdz='文一路', gsqt='谢谢', zleft=4"));
        PrintSettingsWindow window;
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("打印信息设置"));
        QCOMPARE(window.companyBox()->text(), QStringLiteral("澜庭物业"));
        QCOMPARE(window.phoneBox()->text(), QStringLiteral("0571-88"));
        QCOMPARE(window.addressBox()->text(), QStringLiteral("文一路"));
        QCOMPARE(window.notesBox()->text(), QStringLiteral("谢谢"));
        QCOMPARE(window.marginBox()->text(), QStringLiteral("4"));

        window.companyBox()->setText(QStringLiteral("澜庭公寓"));
        window.marginBox()->clear();
        // The margin box keeps only digits: typing 1a.-5 leaves 15, so letters, the point and the
        // minus sign are all dropped.
        QTest::keyClicks(window.marginBox(), QStringLiteral("1a.-5"));
        QCOMPARE(window.marginBox()->text(), QStringLiteral("15"));
        QTest::mouseClick(window.saveButton(), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("设置成功！")});
        QCOMPARE(scalar(f.db(), "select gsmc from zf_dyszb").toString(), QStringLiteral("澜庭公寓"));
        // The edited company name and the new margin both reach the single settings row.
        QCOMPARE(scalar(f.db(), "select zleft from zf_dyszb").toInt(), 15);

        // An empty margin is stored as 2.
        window.marginBox()->clear();
        QVERIFY(window.saveSettings());
        // The save writes 2 back into the box as well as into the table.
        QCOMPARE(window.marginBox()->text(), QStringLiteral("2"));
        QCOMPARE(scalar(f.db(), "select zleft from zf_dyszb").toInt(), 2);
        // Saving twice still leaves one row, so the settings row is updated rather than appended.
        QCOMPARE(scalar(f.db(), "select count(*) from zf_dyszb").toInt(), 1);
    }

    // Digits only reach the box, but not every row of digits is a number.
    void marginThatIsNoNumberStopsTheSave()
    {
        // Eleven nines pass the digits-only filter, yet the save rejects them as not a number.
        const QString margin = QStringLiteral("99999999999");
        SettingsFixture f;
        QVERIFY2(f.ready(), f.failure());
        PrintSettingsWindow window;
        window.show();
        window.companyBox()->setText(QStringLiteral("澜庭公寓"));
        window.marginBox()->setText(margin);
        QVERIFY(!window.saveSettings());
        QCOMPARE(f.prompt.texts(), QStringList{textformat::notANumberMessage(margin)});
        // Focus returns to the margin box, and nothing is written: the company name typed before
        // is not stored.
        QCOMPARE(window.focusWidget(), window.marginBox());
        QCOMPARE(scalar(f.db(), "select gsmc from zf_dyszb").toString(), QString());
    }

    void menuEntriesOpenTheWindows()
    {
        SettingsFixture f;
        QVERIFY2(f.ready(), f.failure());
        // The window catalogue is global. It is cleared before registering and again at the end,
        // so other tests see it empty.
        windowcatalogue::clear();
        registerAllWindows();
        MainWindow frame(f.data, &f.settings);
        // Granting the menu code and both window codes makes both actions present; they are
        // matched by action object name.
        frame.applyPermissions({"m_jcsjgl", "s_qtcssz", "s_dyxxsz"});
        QAction *parameters = nullptr;
        QAction *print = nullptr;
        // findChildren searches recursively, so actions in submenus under the menu bar are found
        // too.
        for (QMenu *menu : frame.menuBar()->findChildren<QMenu *>()) {
            for (QAction *action : menu->actions()) {
                if (action->objectName() == QLatin1String("s_qtcssz"))
                    parameters = action;
                if (action->objectName() == QLatin1String("s_dyxxsz"))
                    print = action;
            }
        }
        QVERIFY(parameters && print);
        parameters->trigger();
        QCOMPARE(frame.clientArea()->subWindowList().size(), 1);
        QVERIFY(qobject_cast<OtherParametersWindow *>(frame.clientArea()->subWindowList().value(0)->widget()));
        print->trigger();
        // The second action still leaves one subwindow, now the print window, rather than adding a
        // second.
        QCOMPARE(frame.clientArea()->subWindowList().size(), 1);
        QVERIFY(qobject_cast<PrintSettingsWindow *>(frame.clientArea()->subWindowList().value(0)->widget()));
        windowcatalogue::clear();
    }
};

LANTING_TEST(TestParameterWindows)
#include "tst_parameterwindows.moc"
