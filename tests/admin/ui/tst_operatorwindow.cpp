/*
 * Drives the operator window as a user would: typing, pressing Enter, clicking its buttons and
 * answering its dialogs. Dialog answers are registered with onNextDialog before the action that
 * opens the dialog. Each handler fills in the fields, confirms or cancels, and may set a flag that
 * shows the dialog appeared. Row checks go to userk, grants to yhqxb through grantsOf, and
 * messages to the prompt recorder. The tests cover browse, add and modify modes, the save checks
 * and the order they run in, the password filter, and the guards that keep admin and the last
 * operator.
 */
#include "admin/ui/adminfixture.h"
#include "admin/ui/operatorwindow.h"
#include "admin/ui/passworddialogs.h"
#include "common/testregistry.h"
#include "common/widgets.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

namespace {
// What the password dialog is given when it appears: a text and the button pressed.
struct PasswordAnswer
{
    // Sent with keyClicks, one key at a time, so the dialog's digit filter applies as it would to
    // typing.
    QString typed;
    // true presses "ok", false presses "cancel".
    bool confirm = true;
};

// Must be called before the save that opens the password dialog; the flag passed as seen shows
// whether the dialog appeared.
void answerPassword(const PasswordAnswer &answer, bool *seen = nullptr)
{
    onNextDialog<PasswordInputDialog>(
        [answer](PasswordInputDialog *dialog) {
            QLineEdit *field = box(*dialog, "password");
            QTest::keyClicks(field, answer.typed);
            QTest::mouseClick(button(*dialog, answer.confirm ? "ok" : "cancel"), Qt::LeftButton);
        },
        seen);
}

void answerPasswordChange(const QStringList &typed, bool *seen = nullptr)
{
    onNextDialog<PasswordChangeBox>(
        [typed](PasswordChangeBox *box) {
            const QStringList fields = {"oldPassword", "newPassword", "confirmation"};
            for (int i = 0; i < fields.size(); ++i)
                ::box(*box, fields.at(i))->setText(typed.value(i));
            // Return in the confirmation field submits the box as a user would.
            QTest::keyClick(::box(*box, "confirmation"), Qt::Key_Return);
        },
        seen);
}

void typeOperator(OperatorWindow &window, const QString &code, const QString &name, const QString &id)
{
    // Sets the three fields directly, skipping the Enter chain, so a save can be tried with any
    // combination of them.
    box(window, "dm")->setText(code);
    box(window, "loginuser")->setText(name);
    box(window, "userid")->setText(id);
}

bool selectOperator(OperatorWindow &window, const QString &code)
{
    // Returns false when no row has that code, so callers can wrap it in QVERIFY.
    return grid(window)->selectRowWhere("dm", code);
}
} // namespace

// The operator window as a new user types into it: modes, the checks of a save, the password dialog, changing
// and deleting operators, password changes.
class TestOperatorWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { resetOperator(); }

    void opensBrowsingTheOperators()
    {
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        OperatorWindow window;
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("用户管理"));
        // Two operators are seeded, admin and zhang, and admin is the current row when the window
        // opens.
        QCOMPARE(grid(window)->rowCount(), 2);
        QCOMPARE(grid(window)->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("用户代码"));
        QCOMPARE(box(window, "dm")->text(), QStringLiteral("admin"));
        for (const char *name : {"dm", "loginuser", "userid"})
            QVERIFY2(box(window, name)->isReadOnly(), name);
        selectOperator(window, "zhang");
        QCOMPARE(box(window, "loginuser")->text(), QStringLiteral("张三"));
        QCOMPARE(box(window, "userid")->text(), QStringLiteral("002"));
        QStringList notes;
        for (const QLabel *label : window.findChildren<QLabel *>())
            notes << label->text();
        QVERIFY(notes.contains("注：用户ID号不能有重复！"));
        QVERIFY(notes.contains("admin用户是系统默认用户,用户代号不能删除和修改，密码可以修改"));
        QVERIFY(notes.contains("添加一个操作员请先点击“新增”按钮"));
        QCOMPARE(window.findChild<QAction *>("passwordMenu")->text(), QStringLiteral("密码修改"));
    }

    // Enter walks code, name, ID and saves; the password of the dialog is stored; the window browses again on the
    // new operator.
    void newOperatorIsTypedAndSaved()
    {
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        OperatorWindow window;
        QVERIFY(showActive(window));
        QTest::mouseClick(button(window, "add"), Qt::LeftButton);
        // Adding clears the code field and unlocks it for typing.
        QVERIFY(!box(window, "dm")->isReadOnly());
        QCOMPARE(box(window, "dm")->text(), QString());
        QCOMPARE(window.focusWidget(), box(window, "dm"));
        QTest::keyClicks(box(window, "dm"), "li");
        QTest::keyClick(box(window, "dm"), Qt::Key_Return);
        QCOMPARE(window.focusWidget(), box(window, "loginuser"));
        box(window, "loginuser")->insert("李四"); // typed through an input method
        QTest::keyClick(box(window, "loginuser"), Qt::Key_Return);
        QCOMPARE(window.focusWidget(), box(window, "userid"));
        QTest::keyClicks(box(window, "userid"), "003");
        bool asked = false;
        // The answer is registered before the Return that triggers the save and opens the dialog.
        answerPassword({"4321"}, &asked);
        QTest::keyClick(box(window, "userid"), Qt::Key_Return);
        QVERIFY(asked);
        QCOMPARE(f.prompt.texts(), QStringList());
        // The password is stored as the digits typed, and each field lands in its own column.
        QCOMPARE(f.column("select dm || '/' || loginuser || '/' || userid || '/' || pd from userk where dm='li'"),
                 QStringList{"li/李四/003/4321"});
        QCOMPARE(grid(window)->rowCount(), 3);
        QCOMPARE(grid(window)->currentValue("dm").toString(), QStringLiteral("li"));
        QVERIFY(box(window, "dm")->isReadOnly());
        // The new operator leaves exactly one log row.
        QCOMPARE(f.column("select czdz from zf_czrzb"), QStringList{"新增操作员"});
    }

    // The first failed check stops the save with its message (titled "提示") and the focus on its field, before
    // any password is asked.
    void checksStopTheSaveBeforeThePassword_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("no code") << QStringList{"", "李四", "003"} << "请输入用户代号!"
                                 << "dm";
        QTest::newRow("no name") << QStringList{"li", "", "003"} << "请输入用户姓名!"
                                 << "loginuser";
        QTest::newRow("no ID") << QStringList{"li", "李四", ""} << "请输入用户ID号!"
                               << "userid";
        QTest::newRow("short ID") << QStringList{"li", "李四", "12"} << "输入用户ID号长度应为3位!"
                                  << "userid";
        // "002" is zhang's ID, so a new operator cannot take it.
        QTest::newRow("ID taken") << QStringList{"li", "李四", "002"} << "用户ID不能重复！"
                                  << "userid";
        // "ADMIN" is refused as a duplicate of "admin", so this check ignores letter case, unlike
        // the grants window's lookup of "Admin".
        QTest::newRow("ADMIN") << QStringList{"ADMIN", "李四", "003"} << "用户重复，请重新输入!"
                               << "dm";
        QTest::newRow("code taken") << QStringList{"zhang", "李四", "003"} << "用户重复，请重新输入!"
                                    << "dm";
    }
    void checksStopTheSaveBeforeThePassword()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, message);
        QFETCH(QString, field);
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        OperatorWindow window;
        QVERIFY(showActive(window));
        window.addOperator();
        typeOperator(window, texts.at(0), texts.at(1), texts.at(2));
        bool asked = false;
        answerPassword({"1"}, &asked);
        // Each row fails exactly one check, and the earlier checks pass, so the order in the data
        // is the order the save checks in.
        QVERIFY(!window.saveOperator());
        // Lets any pending dialog appear, so the false flag below means no password was asked for.
        settle();
        QVERIFY(!asked);
        QCOMPARE(f.prompt.shown().size(), 1);
        QCOMPARE(f.prompt.shown().constFirst().title, QStringLiteral("提示"));
        QCOMPARE(f.prompt.lastText(), message);
        QCOMPARE(window.focusWidget(), box(window, field));
        QCOMPARE(f.count("select count(*) from userk"), 2);
    }

    // Without a password of 1 to 7 digits nothing is saved: "取消" stops the save, "确定" on an empty or unsound
    // password is refused, and the digits filter lets only digits in.
    void passwordDialogGuardsTheSave()
    {
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        OperatorWindow window;
        window.show();
        window.addOperator();
        typeOperator(window, "li", "李四", "003");
        bool asked = false;
        answerPassword({"123", false}, &asked);
        QVERIFY(!window.saveOperator());
        QVERIFY(asked);
        QCOMPARE(f.count("select count(*) from userk"), 2);
        // Cancelling the password leaves the window in add mode with the typed fields still
        // editable.
        QVERIFY(!box(window, "dm")->isReadOnly()); // still adding

        answerPassword({""});
        QVERIFY(!window.saveOperator());
        QCOMPARE(f.prompt.texts(), QStringList{"密码不能为空！"});
        QCOMPARE(f.count("select count(*) from userk"), 2);

        QString typed;
        onNextDialog<PasswordInputDialog>([&typed](PasswordInputDialog *dialog) {
            // Only digits pass and at most seven are kept: "1.5-a23456789" gives 1, 5, 2, 3, 4, 5,
            // 6, then stops, so the result is "1523456".
            QTest::keyClicks(box(*dialog, "password"), "1.5-a23456789");
            typed = dialog->password();
            dialog->confirm();
        });
        QVERIFY(window.saveOperator());
        QCOMPARE(typed, QStringLiteral("1523456"));
        QCOMPARE(f.column("select pd from userk where dm='li'"), QStringList{"1523456"});
    }

    // A change keeps the ID unique, asks a new password, and takes the grants along to the new code.
    void modifyChecksTheIdAndCarriesTheGrants()
    {
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        // zhang gets one grant, which must follow the operator when the code changes.
        QVERIFY(f.exec("insert into yhqxb(loginuser,funcename,funccname) values('zhang','s_sdcx','水电收费查询')"));
        OperatorWindow window;
        window.show();
        QVERIFY(selectOperator(window, "zhang"));
        QTest::mouseClick(button(window, "modify"), Qt::LeftButton);
        QVERIFY(!box(window, "dm")->isReadOnly());
        // "001" belongs to admin, so this save is refused.
        typeOperator(window, "wang", "王五", "001");
        QVERIFY(!window.saveOperator());
        QCOMPARE(f.prompt.lastText(), QStringLiteral("用户ID不能重复！"));

        box(window, "userid")->setText("004");
        answerPassword({"77"});
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        QCOMPARE(f.column("select dm || '/' || userid || '/' || pd from userk order by iid"),
                 QStringList({"admin/001/1", "wang/004/77"}));
        QCOMPARE(f.grantsOf("wang"), QStringList{"s_sdcx"});
        // The grant moved from zhang to wang and was not copied.
        QCOMPARE(f.grantsOf("zhang"), QStringList());
        QCOMPARE(grid(window)->currentValue("dm").toString(), QStringLiteral("wang"));

        // "取消" leaves the stored row as it was.
        window.modifyOperator();
        box(window, "loginuser")->setText("改了");
        QTest::mouseClick(button(window, "cancel"), Qt::LeftButton);
        // Cancel reloads the stored name and returns the fields to read-only browsing.
        QCOMPARE(box(window, "loginuser")->text(), QStringLiteral("王五"));
        QVERIFY(box(window, "loginuser")->isReadOnly());
    }

    void adminStaysAndTheLastOperatorToo()
    {
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        OperatorWindow window;
        window.show();
        QVERIFY(selectOperator(window, "admin"));
        QTest::mouseClick(button(window, "modify"), Qt::LeftButton);
        QCOMPARE(f.prompt.lastText(), QStringLiteral("超级用户不能修改！"));
        QVERIFY(box(window, "dm")->isReadOnly());
        QTest::mouseClick(button(window, "remove"), Qt::LeftButton);
        QCOMPARE(f.prompt.lastText(), QStringLiteral("超级用户不能删除！"));
        // The refusals come before any confirmation, so no queued question is left waiting.
        QCOMPARE(f.prompt.unansweredQuestions(), 0);

        QVERIFY(selectOperator(window, "zhang"));
        f.prompt.clear();
        f.prompt.answer({false});
        window.deleteOperator();
        // A no keeps the row, and the question is the only message shown.
        QCOMPARE(f.prompt.texts(), QStringList{"您确定要删除该记录吗？!"});
        QCOMPARE(f.count("select count(*) from userk"), 2);
        f.prompt.answer({true});
        window.deleteOperator();
        QCOMPARE(f.column("select dm from userk"), QStringList{"admin"});
        QCOMPARE(grid(window)->rowCount(), 1);
        f.prompt.clear();
        window.deleteOperator(); // admin is the one left, and its check comes first
        QCOMPARE(f.prompt.texts(), QStringList{"超级用户不能删除！"});

        // An office whose only operator is not admin keeps it.
        QVERIFY(f.addOperator("li", "李四", "3", "003"));
        // Removes admin behind the window's back, so the new window below loads li alone.
        QVERIFY(f.exec("delete from userk where dm='admin'"));
        OperatorWindow other;
        f.prompt.clear();
        // Only li is left, so the delete is refused with one message, before any confirmation
        // question.
        other.deleteOperator();
        QCOMPARE(f.prompt.texts(), QStringList{"系统至少要有一条用户登录记录!"});
        QCOMPARE(f.column("select dm from userk"), QStringList{"li"});
    }

    void passwordChangeNeedsTheOldPassword_data()
    {
        QTest::addColumn<QStringList>("typed"); // old, new, confirmation
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no old") << QStringList{"", "8", "8"} << "系统"
                                << "请重输新密码！"
                                << "5";
        QTest::newRow("no new") << QStringList{"5", "", "8"} << "系统"
                                << "请输入新确认密码！"
                                << "5";
        QTest::newRow("no confirmation") << QStringList{"5", "8", ""} << "系统"
                                         << "请重输确认密码！"
                                         << "5";
        QTest::newRow("mismatch") << QStringList{"5", "8", "9"} << "系统"
                                  << "新密码与确认密码不相符,请重输！"
                                  << "5";
        QTest::newRow("wrong old") << QStringList{"6", "8", "8"} << "提示"
                                   << "原密码输入不对！"
                                   << "5";
        QTest::newRow("changed") << QStringList{"5", "1234567", "1234567"} << "提示"
                                 << "密码成功更改！"
                                 << "1234567";
    }
    void passwordChangeNeedsTheOldPassword()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        OperatorWindow window;
        window.show();
        QVERIFY(selectOperator(window, "zhang"));
        bool asked = false;
        answerPasswordChange(typed, &asked);
        QTest::mouseClick(button(window, "password"), Qt::LeftButton);
        QVERIFY(asked);
        QCOMPARE(f.prompt.shown().constFirst().title, title);
        QCOMPARE(f.prompt.shown().constFirst().text, message);
        QCOMPARE(f.column("select pd from userk where dm='zhang'"), QStringList{stored});
        // A log row is written only when the password really changes.
        QCOMPARE(f.count("select count(*) from zf_czrzb where czdz='修改密码'"), stored == "5" ? 0 : 1);
    }

    // Escape closes the box without a change; the pop-up menu opens it too.
    void escapeLeavesThePassword()
    {
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        OperatorWindow window;
        window.show();
        QVERIFY(selectOperator(window, "zhang"));
        bool asked = false;
        onNextDialog<PasswordChangeBox>(
            [](PasswordChangeBox *box) {
                ::box(*box, "oldPassword")->setText("5");
                ::box(*box, "newPassword")->setText("8");
                ::box(*box, "confirmation")->setText("8");
                // Escape closes the box even with valid texts entered, and nothing is checked or
                // stored.
                QTest::keyClick(::box(*box, "confirmation"), Qt::Key_Escape);
            },
            &asked);
        // The pop-up menu's action opens the same box as the "password" button.
        window.findChild<QAction *>("passwordMenu")->trigger();
        QVERIFY(asked);
        QVERIFY(f.prompt.shown().isEmpty());
        QCOMPARE(f.column("select pd from userk where dm='zhang'"), QStringList{"5"});
    }
};

LANTING_TEST(TestOperatorWindow)
#include "tst_operatorwindow.moc"
