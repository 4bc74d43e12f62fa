/*
 * Checks the tenant list window, the tenant picker and the main window's menu entry against
 * tenants stored through a TenantFixture. Results are read back from the grid's source model, the
 * count label and the photo label. Dialogs opened by a click are driven by an onNextDialog
 * callback set before the click; the callback has run by the time the click returns, so checks
 * after the click see the finished dialog's effects. Prompt answers are queued on f.prompt before
 * the action that asks, and f.prompt.texts() or shown() then holds what was displayed.
 */
#include "app/programsettings.h"
#include "app/ui/childplacement.h"
#include "app/ui/mainwindow.h"
#include "app/ui/windowcatalogue.h"
#include "common/recordingopener.h"
#include "common/sheetreader.h"
#include "common/testregistry.h"
#include "common/ui/framefixture.h"
#include "common/widgets.h"
#include "data/ui/importpreview.h"
#include "platform/ui/filechooser.h"
#include "tenantfixture.h"
#include "tenants/tenantpicker.h"
#include "tenants/ui/edittenantdialog.h"
#include "tenants/ui/newtenantdialog.h"
#include "tenants/ui/tenantlistwindow.h"
#include "tenants/ui/tenantpickerdialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// fkxm of every grid row, read from the source model by row number in grid order.
QStringList names(DataGrid *grid)
{
    QStringList list;
    for (int row = 0; row < grid->rowCount(); ++row)
        list << grid->sourceModel()->record(row).value("fkxm").toString();
    return list;
}

// Header titles of the columns the grid does not hide, left to right by model column.
QStringList visibleTitles(DataGrid *grid)
{
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (!grid->isColumnHidden(c))
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    return titles;
}

// The count label, which the tests expect to count the whole register rather than the rows shown.
QString shownCount(const QWidget &list)
{
    return child<QLabel>(list, QStringLiteral("count"))->text();
}

// True when the photo label holds a picture.
bool photoShown(const QWidget &window)
{
    return !child<QLabel>(window, QStringLiteral("photo"))->pixmap().isNull();
}

// Writes a 102 by 126 blue BMP and reports whether the save succeeded; tests use it to make a
// photo file that exists.
bool writePhoto(const QString &path)
{
    QImage image(QSize(102, 126), QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image.save(path, "BMP");
}
} // namespace

// The tenant list: columns, the count of the whole register, the photo of the current row, search, add, modify,
// the delete rules, export, import and the menu entry.
class TestTenantList : public QObject
{
    Q_OBJECT

private slots:
    void listShowsColumnsCountAndPhoto()
    {
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("1.bmp"));
        // One tenant gets a photo that exists, the other a path to a file never written.
        QVERIFY(writePhoto(photo));
        QVERIFY(f.addTenant(QStringLiteral("张三"), QStringLiteral("否"), QString(), photo));
        QVERIFY(f.addTenant(QStringLiteral("李四"), QStringLiteral("否"), QString(), dir.filePath("gone.bmp")));
        TenantListWindow list;
        // opensMaximised is asked of the window without showing it.
        QVERIFY(childplacement::opensMaximised(&list));
        QCOMPARE(list.windowTitle(), QStringLiteral("房客信息"));
        QCOMPARE(visibleTitles(grid(list)),
                 (QStringList{"序号", "房客编号", "房客姓名", "民族", "证件", "证件号码", "性别", "户籍", "电话号码",
                              "手机号码", "现行职业", "工作单位", "备注", "登记日期", "入住标志", "是否入住"}));
        QCOMPARE(names(grid(list)), (QStringList{"张三", "李四"}));
        QCOMPARE(shownCount(list), QStringLiteral("2"));
        // Column 13 of the first row holds the registration date as year-month-day text.
        QCOMPARE(grid(list)->model()->index(0, 13).data().toString(), QStringLiteral("2024-01-02"));
        // The first row is current on opening and its photo is shown; the row whose file is
        // missing shows none.
        QVERIFY(photoShown(list));
        grid(list)->setCurrentRow(1);
        QVERIFY(!photoShown(list));
        grid(list)->setCurrentRow(0);
        QVERIFY(photoShown(list));
        // A search that finds nobody leaves no photo of a tenant not shown.
        box(list, "search")->setText(QStringLiteral("王"));
        // search() is called directly instead of clicking find.
        list.search();
        QVERIFY(!photoShown(list));
    }

    void searchNarrowsTheListNotTheCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("living");
        QTest::addColumn<QStringList>("found");
        // Empty search text and an empty sfrz choice apply no filter.
        QTest::newRow("everyone") << ""
                                  << "" << QStringList{"张三", "张小明", "李四"};
        QTest::newRow("name") << "张"
                              << "" << QStringList{"张三", "张小明"};
        // Digits match the mobile number: only 13800000000 contains 1380.
        QTest::newRow("mobile") << "1380"
                                << "" << QStringList{"张小明"};
        QTest::newRow("living") << ""
                                << "是" << QStringList{"李四"};
        // A filter that finds no one shows the no-data message.
        QTest::newRow("name, not living") << "李"
                                          << "否" << QStringList{};
    }
    void searchNarrowsTheListNotTheCount()
    {
        QFETCH(QString, text);
        QFETCH(QString, living);
        QFETCH(QStringList, found);
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addTenant(QStringLiteral("张三"), QStringLiteral("否"), QStringLiteral("13900000000")));
        QVERIFY(f.addTenant(QStringLiteral("张小明"), QStringLiteral("否"), QStringLiteral("13800000000")));
        QVERIFY(f.addTenant(QStringLiteral("李四"), QStringLiteral("是")));
        TenantListWindow list;
        box(list, "search")->setText(text);
        // findText gives -1 for a text the box lacks, and setCurrentIndex(-1) leaves no choice
        // selected.
        choice(list, "sfrz")->setCurrentIndex(choice(list, "sfrz")->findText(living));
        QTest::mouseClick(button(list, "find"), Qt::LeftButton);
        QCOMPARE(names(grid(list)), found);
        QCOMPARE(f.prompt.texts(), found.isEmpty() ? QStringList{"没有您需要查询的数据！"} : QStringList{});
        // Three tenants are stored, whatever the search shows.
        QCOMPARE(shownCount(list), QStringLiteral("3"));
    }

    void deleteRules_data()
    {
        QTest::addColumn<QString>("sfrz");
        QTest::addColumn<QString>("roomState"); // of A101, let to the tenant; empty: no room
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("deleted");
        const QString question = QStringLiteral("您确定要删除房客姓名为：张小明记录吗？");
        // A living tenant is refused with a message and never asked about.
        QTest::newRow("living") << "是"
                                << "" << true << "此房客为入住状态不能删除！" << false;
        // A tenant linked to a let room is refused, with the room named in the message.
        QTest::newRow("tenant of a let room") << "否"
                                              << "已租" << true << "此房客正在租用房间A101，不能删除！" << false;
        // Answering No leaves the tenant in place.
        QTest::newRow("no") << "否"
                            << "" << false << question << false;
        // A linked room that is 空闲 does not block the delete.
        QTest::newRow("yes") << "否"
                             << "空闲" << true << question << true;
    }
    void deleteRules()
    {
        QFETCH(QString, sfrz);
        QFETCH(QString, roomState);
        QFETCH(bool, answer);
        QFETCH(QString, shown);
        QFETCH(bool, deleted);
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addTenant(QStringLiteral("张三")));
        QVERIFY(f.addTenant(QStringLiteral("张小明"), sfrz));
        QVERIFY(f.addTenant(QStringLiteral("李四")));
        // The update has no where clause; it links A101, the only room, to 张小明.
        if (!roomState.isEmpty()) {
            QVERIFY(f.addRoom(QStringLiteral("A101"), QStringLiteral("一号"), roomState));
            QVERIFY(f.exec("update zf_fjb set fkiid= :i", {{"i", f.iidOf(QStringLiteral("张小明"))}}));
        }
        TenantListWindow list;
        // The search for 张 shows 张三 and 张小明, so row 1 is 张小明.
        box(list, "search")->setText(QStringLiteral("张"));
        list.search();
        grid(list)->setCurrentRow(1);
        // An answer is queued in every row, though the refused rows never use it.
        f.prompt.answer({answer});
        QTest::mouseClick(button(list, "remove"), Qt::LeftButton);

        QCOMPARE(f.prompt.shown().size(), 1);
        QCOMPARE(f.prompt.shown().first().text, shown);
        // The kind is derived from the expected text: the confirmation begins with 您确定要删除, the
        // refusals do not.
        const bool asked = shown.startsWith(QStringLiteral("您确定要删除"));
        QCOMPARE(f.prompt.shown().first().kind, asked ? Prompt::Kind::Question : Prompt::Kind::Message);
        QCOMPARE(names(grid(list)), deleted ? QStringList{"张三"} : (QStringList{"张三", "张小明"}));
        // The count is of the register, not of the search in force.
        QCOMPARE(shownCount(list), deleted ? QStringLiteral("2") : QStringLiteral("3"));
        // Only a delete writes the 删除房客 entry to zf_czrzb.
        QCOMPARE(f.count("select count(*) from zf_czrzb where czdz='删除房客'"), deleted ? 1 : 0);
    }

    void addedTenantCountsInTheWholeRegister()
    {
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addTenant(QStringLiteral("张三")));
        QVERIFY(f.addTenant(QStringLiteral("李四")));
        TenantListWindow list;
        list.show();
        box(list, "search")->setText(QStringLiteral("张"));
        list.search();
        QCOMPARE(shownCount(list), QStringLiteral("2"));
        QString title;
        // Two tenants are saved in one opening of the form; only 张五 matches the search still in
        // force.
        onNextDialog<NewTenantDialog>([&title](NewTenantDialog *form) {
            title = form->windowTitle();
            box(*form, "fkxm")->setText(QStringLiteral("张五"));
            form->saveTenant();
            box(*form, "fkxm")->setText(QStringLiteral("王六"));
            form->saveTenant();
        });
        QTest::mouseClick(button(list, "add"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("新增房客"));
        // The list keeps the search for 张, so 王六 is stored but not shown, and the new 张五 becomes
        // current.
        QCOMPARE(names(grid(list)), (QStringList{"张三", "张五"}));
        QCOMPARE(grid(list)->currentRow(), 1);
        // The count takes in all four stored tenants.
        QCOMPARE(shownCount(list), QStringLiteral("4"));
    }

    void modifyKeepsTheRow()
    {
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        // Each tenant comes with addTenant's default fields, which the shown texts are checked
        // against below.
        for (const char *name : {"张三", "李四", "王五"})
            QVERIFY(f.addTenant(QString::fromUtf8(name)));
        TenantListWindow list;
        list.show();
        grid(list)->setCurrentRow(1);
        tenants::TenantTexts shown;
        onNextDialog<EditTenantDialog>([&shown](EditTenantDialog *form) {
            shown = form->texts();
            box(*form, "fkxm")->setText(QStringLiteral("李思"));
            form->saveTenant();
        });
        QTest::mouseClick(button(list, "modify"), Qt::LeftButton);
        QCOMPARE(shown.fkxm, QStringLiteral("李四"));
        QCOMPARE(shown.mz, QStringLiteral("汉族"));
        QCOMPARE(shown.sfrz, QStringLiteral("否"));
        // The edited tenant stays on row 1, with the new name and a pyzjh derived from it.
        QCOMPARE(grid(list)->currentRow(), 1);
        QCOMPARE(grid(list)->currentValue("fkxm").toString(), QStringLiteral("李思"));
        QCOMPARE(grid(list)->currentValue("pyzjh").toString(), QStringLiteral("ls"));
    }

    void emptyListIgnoresModifyDeleteAndExport()
    {
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        TenantListWindow list;
        bool opened = true;
        // opened starts true, so the check below passes only if onNextDialog writes false into it.
        onNextDialog<EditTenantDialog>([](EditTenantDialog *) {}, &opened);
        // With no row, each of the three buttons is pressed without effect.
        for (const char *name : {"modify", "remove", "export"})
            QTest::mouseClick(button(list, name), Qt::LeftButton);
        // Lets anything the clicks posted run before the checks.
        QCoreApplication::processEvents();
        QVERIFY(!opened);
        QVERIFY(f.prompt.shown().isEmpty());
        QCOMPARE(shownCount(list), QStringLiteral("0"));
    }

    void exportWritesTheShownTenants()
    {
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addTenant(QStringLiteral("张三")));
        QVERIFY(f.addTenant(QStringLiteral("李四")));
        TenantListWindow list;
        // Only 李四 is shown, so only 李四 may be written.
        box(list, "search")->setText(QStringLiteral("李"));
        list.search();
        QTemporaryDir dir;
        RecordingOpener opener;
        const QString file = dir.filePath(QStringLiteral("tenants.xls"));
        // The file name is queued for the next file choice, so no dialog waits for the user.
        FileChooser::setNextFileName(file);
        QTest::mouseClick(button(list, "export"), Qt::LeftButton);
        // The exported file is handed to the opener once, after writing.
        QCOMPARE(opener.opened, QStringList{file});
        QString error;
        const std::optional<Sheet> sheet = readSheet(file, &error);
        QVERIFY2(sheet, qPrintable(error));
        // A header line and one line for 李四, cells joined with |.
        QCOMPARE(sheet->lines(3), (QStringList{"房客编号|房客姓名|民族", "2|李四|汉族"}));
    }

    void importFromTheList()
    {
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addTenant(QStringLiteral("张三")));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("房客.csv"));
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // Three data rows: a full one, one without a name, and a name alone.
        csv.write("房客姓名,手机号码,登记日期\n李四,13900000000,2024-02-03\n,13800000000,\n王五,,\n");
        csv.close();
        TenantListWindow list;
        list.show();
        FileChooser::setNextFileName(file);
        bool previewed = false;
        int storedDuringPreview = -1;
        bool confirmEnabled = true;
        onNextDialog<ImportPreviewDialog>(
            [&](ImportPreviewDialog *preview) {
                // Nothing is stored while the preview is open: zf_fkxxb still holds only 张三.
                storedDuringPreview = f.count("select count(*) from zf_fkxxb");
                // confirm is read before leaveOut is ticked and must be disabled then.
                confirmEnabled = button(*preview, "confirm")->isEnabled();
                child<QCheckBox>(*preview, "leaveOut")->setChecked(true);
                QTest::mouseClick(button(*preview, "confirm"), Qt::LeftButton);
            },
            &previewed);
        QTest::mouseClick(button(list, "import"), Qt::LeftButton);
        QVERIFY(previewed);
        QCOMPARE(storedDuringPreview, 1);
        QVERIFY(!confirmEnabled);
        // Two rows are imported, and the nameless one is left out.
        QCOMPARE(f.prompt.texts(), QStringList{"已导入2条房客记录。"});
        QCOMPARE(names(grid(list)), (QStringList{"张三", "李四", "王五"}));
        // The last imported tenant becomes the current row.
        QCOMPARE(grid(list)->currentRow(), 2);
        QCOMPARE(shownCount(list), QStringLiteral("3"));
    }

    void menuEntryOpensTheList()
    {
        // FrameFixture stands in for TenantFixture here, since the window is opened through the
        // main frame's openWindow.
        FrameFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));
        f.frame().openWindow(QStringLiteral("s_fkxxdj"));
        const QList<QMdiSubWindow *> open = f.openWindows();
        // Exactly one subwindow must open, maximised, holding a TenantListWindow.
        QCOMPARE(open.size(), 1);
        QVERIFY(qobject_cast<TenantListWindow *>(open.first()->widget()));
        QVERIFY(open.first()->isMaximized());
    }
};

// The tenant picker: only tenants not living in a room, the search by name or initials in either case, the
// choice handed back, a new tenant entered from it.
class TestTenantPicker : public QObject
{
    Q_OBJECT

private slots:
    // One row per database engine from testdb::addEngineRows; the test runs once for each row.
    void picksATenantNotLivingInARoom_data() { testdb::addEngineRows(); }
    void picksATenantNotLivingInARoom()
    {
        LANTING_FETCH_ENGINE(engine);
        // The fixture is built on the engine of the current row.
        TenantFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("2.bmp"));
        QVERIFY(writePhoto(photo));
        QVERIFY(f.addTenant(QStringLiteral("张三")));
        QVERIFY(f.addTenant(QStringLiteral("张小明"), QStringLiteral("否"), QString(), photo));
        QVERIFY(f.addTenant(QStringLiteral("李四"), QStringLiteral("是")));
        // pyzjh is set by hand for the two tenants the search should tell apart.
        QVERIFY(f.exec("update zf_fkxxb set pyzjh='zs' where fkxm='张三'"));
        QVERIFY(f.exec("update zf_fkxxb set pyzjh='zxm' where fkxm='张小明'"));

        QStringList offered, found;
        bool photo2 = false;
        onNextDialog<TenantPickerDialog>([&](TenantPickerDialog *picker) {
            offered = names(grid(*picker));
            // Upper-case ZX must find the tenant stored with zxm and not the one with zs, so the
            // comparison ignores case.
            box(*picker, "search")->setText(QStringLiteral("ZX"));
            QTest::mouseClick(button(*picker, "find"), Qt::LeftButton);
            found = names(grid(*picker));
            photo2 = photoShown(*picker);
            QTest::mouseClick(button(*picker, "confirm"), Qt::LeftButton);
        });
        // pickTenant opens the picker and returns the choice the callback confirmed.
        const std::optional<TenantPickerDialog::Choice> choice = TenantPickerDialog::pickTenant(nullptr);
        // 李四, stored with sfrz 是, is left out.
        QCOMPARE(offered, (QStringList{"张三", "张小明"}));
        QCOMPARE(found, QStringList{"张小明"});
        QVERIFY(photo2);
        QVERIFY(TenantPicked);
        QVERIFY(choice);
        QCOMPARE(choice->fkxm, QStringLiteral("张小明"));
        // The choice carries the iid as well as the name.
        QCOMPARE(choice->iid, f.iidOf(QStringLiteral("张小明")));
        QVERIFY(f.prompt.shown().isEmpty());
    }

    void backOrNobodyToTakeGivesNothing()
    {
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addTenant(QStringLiteral("张三")));
        bool stayed = false;
        onNextDialog<TenantPickerDialog>([&](TenantPickerDialog *picker) {
            box(*picker, "search")->setText(QStringLiteral("王"));
            QTest::mouseClick(button(*picker, "find"), Qt::LeftButton);
            // Find and confirm on an empty result together show the message once, and the picker
            // stays open.
            QTest::mouseClick(button(*picker, "confirm"), Qt::LeftButton);
            stayed = picker->isVisible();
            QTest::mouseClick(button(*picker, "back"), Qt::LeftButton);
        });
        // Back closes the picker with no choice.
        QVERIFY(!TenantPickerDialog::pickTenant(nullptr));
        QVERIFY(stayed);
        QVERIFY(!TenantPicked);
        QCOMPARE(f.prompt.texts(), QStringList{"没有查询到您需要的数据！"});
    }

    void newTenantFromThePickerIsOffered()
    {
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addTenant(QStringLiteral("张三")));
        QStringList offered;
        onNextDialog<TenantPickerDialog>([&](TenantPickerDialog *picker) {
            // The callback for the new-tenant form is set inside the picker's callback, just
            // before the add click that opens it.
            onNextDialog<NewTenantDialog>([](NewTenantDialog *form) {
                box(*form, "fkxm")->setText(QStringLiteral("新来"));
                form->saveTenant();
            });
            QTest::mouseClick(button(*picker, "add"), Qt::LeftButton);
            // The picker's grid now also offers the tenant just saved.
            offered = names(grid(*picker));
        });
        // Adding a tenant is not a choice: nothing was confirmed.
        QVERIFY(!TenantPickerDialog::pickTenant(nullptr));
        QCOMPARE(offered, (QStringList{"张三", "新来"}));
    }
};

LANTING_TEST(TestTenantList)
LANTING_TEST(TestTenantPicker)
#include "tst_tenantlist.moc"
