/*
 * Drives the new-tenant and modify dialogs through a TenantFixture that supplies the database, a
 * card reader, a clock and a recording prompt. Each test checks what an action leaves in the form,
 * in the prompt log and in zf_fkxxb. The helpers below find named child widgets, press 读卡 and cut
 * its wait short, read a stored row back by fkxm, and type text key by key. Every test builds its
 * own fixture and stops unless f.ready() holds. AskingPrompt stands in for the fixture's prompt
 * during a single save, and the fixture's prompt must be installed again before it is destroyed.
 */
#include "common/testregistry.h"
#include "common/widgets.h"
#include "data/textformat.h"
#include "tenantfixture.h"
#include "tenants/ui/cardreaderpanel.h"
#include "tenants/ui/edittenantdialog.h"
#include "tenants/ui/newtenantdialog.h"

#include <QLabel>
#include <functional>
#include <memory>

using tenants::TenantTexts;

namespace {
// Prompt text expected once for every press of 读卡; a test that reads twice expects it twice in the
// log.
const QString Question = QStringLiteral("请您确定已把二代身份证放在阅读机上");
// Prompt text expected after a read that fails; it follows the question of the press that failed.
const QString ReaderFailure = QStringLiteral("请您确认是否接好二代证阅读器!");

// Lets tests end the panel's wait and look at the photo path it holds between a read and a save.
CardReaderPanel *panel(const QWidget &form)
{
    return child<CardReaderPanel>(form, QStringLiteral("cardReader"));
}
// Its text depends on the reader the fixture set up: the simulated card and the setup without a
// reader give different texts.
QLabel *status(const QWidget &form)
{
    return child<QLabel>(form, QStringLiteral("connectionStatus"));
}

// "读卡" answered yes, then the end of the one-second wait.
void readCard(TenantFixture &f, NewTenantDialog &form)
{
    // The answer is queued before the click because the question is asked while the click is
    // handled.
    f.prompt.answer({true});
    QTest::mouseClick(button(form, "readCard"), Qt::LeftButton);
    // Ends the wait at once, so the read finishes without the test sleeping a second.
    panel(form)->finishWaitNow();
}

// Items of the box in index order; an empty box gives an empty list.
QStringList entries(QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// The row of the tenant, column by column.
struct StoredTenant
{
    // Columns in the order that storedTenant's braced initialiser lists them; a new field must go
    // in at the same place in both.
    QString fkxm, xb, mz, fkhj, zjhm, zjlx, pyzjh, sfrz, picpath;
    // The only column not read as text; it goes through textformat::toDate.
    QDate djrq;
};
// Binds the name as a parameter and takes the first matching row; a failed query and no match both
// give nullopt, which tests check with QVERIFY before reading fields.
std::optional<StoredTenant> storedTenant(const QSqlDatabase &db, const QString &name)
{
    Query row(db, QStringLiteral("select * from zf_fkxxb where fkxm= :n"));
    row.bind(QStringLiteral("n"), name);
    if (!row.exec() || !row.next())
        return std::nullopt;
    return StoredTenant{row.text("fkxm"),    row.text("xb"),
                        row.text("mz"),      row.text("fkhj"),
                        row.text("zjhm"),    row.text("zjlx"),
                        row.text("pyzjh"),   row.text("sfrz"),
                        row.text("picpath"), textformat::toDate(row.value("djrq"))};
}
// Types the text into the field key by key, Chinese characters as an input method hands them over.
void typeText(QWidget *field, const QString &text)
{
    // Each character is the text of a Key_unknown click, so the widget gets it as typed text; an
    // empty string sends no event and leaves the field as it was.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Answers the one question and notes what the form showed while it was asked.
class AskingPrompt : public Prompt
{
public:
    // Installing in the constructor makes this object the prompt for everything that follows,
    // until the test installs another.
    AskingPrompt(bool answer, std::function<QString()> shown) : m_answer(answer), m_shown(std::move(shown))
    {
        Prompt::install(this);
    }
    void message(const QString &, const QString &text, Kind) override { asked << text; }
    // Records both the question and what m_shown reports at that moment, so the test can tell what
    // the form held while it asked.
    bool question(const QString &, const QString &text) override
    {
        asked << text;
        onScreen << m_shown();
        return m_answer;
    }
    // Every input request is declined.
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override
    {
        return std::nullopt;
    }

    // Messages and questions alike, in the order they were shown.
    QStringList asked;
    // One entry per question, none per message.
    QStringList onScreen;

private:
    bool m_answer;
    std::function<QString()> m_shown;
};
} // namespace

// The new-tenant and modify dialogs: the card read through the simulated reader into a stored tenant, no
// reader, a bad card, the Enter order, the save of an empty form, the identity-number warning, the learnt
// lists.
class TestTenantEntry : public QObject
{
    Q_OBJECT

private slots:
    void simulatedCardReadAndSaved()
    {
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        // The card data that the simulated reader hands to the form; the expected texts below are
        // what the form makes of it.
        QVERIFY2(f.useSimulatedCard({"--name", "测试房客", "--sex", "2", "--nation", "07", "--birth", "19850612",
                                     "--address", "示例省示例市示例路9号"}),
                 f.failure());
        const QString number = QStringLiteral("990000198506121236");
        // The number must draw no warning, or the save below would ask a question and the prompt
        // log would differ.
        QVERIFY(tenants::idNumberWarning(number).isEmpty());
        NewTenantDialog form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("新增房客"));
        // The reader was found when the form opened, before any read.
        QCOMPARE(status(form)->text(), QStringLiteral("连接类型：USB口连接"));

        readCard(f, form);
        // A read that succeeds adds no message after the question.
        QCOMPARE(f.prompt.texts(), QStringList{Question});
        const TenantTexts read = form.texts();
        QCOMPARE(read.fkxm, QStringLiteral("测试房客"));
        QCOMPARE(read.xb, QStringLiteral("女"));
        QCOMPARE(read.mz, QStringLiteral("彝族"));
        QCOMPARE(read.fkhj, QStringLiteral("示例省示例市示例路9号"));
        QCOMPARE(read.zjhm, number);
        QCOMPARE(read.zjlx, QStringLiteral("身份证"));
        box(form, "sjhm")->setText(QStringLiteral("13900001111"));

        QTest::mouseClick(button(form, "save"), Qt::LeftButton);
        // The save itself adds nothing to the prompt log.
        QCOMPARE(f.prompt.texts(), QStringList{Question});
        const std::optional<StoredTenant> stored = storedTenant(f.db(), QStringLiteral("测试房客"));
        QVERIFY(stored);
        QCOMPARE(stored->xb, QStringLiteral("女"));
        QCOMPARE(stored->mz, QStringLiteral("彝族"));
        QCOMPARE(stored->fkhj, QStringLiteral("示例省示例市示例路9号"));
        QCOMPARE(stored->zjhm, number);
        QCOMPARE(stored->zjlx, QStringLiteral("身份证"));
        // pyzjh is derived by the save from the name; nothing was typed into it.
        QCOMPARE(stored->pyzjh, QStringLiteral("csfk"));
        // sfrz was never set by the test, so 否 is what a new tenant gets by default.
        QCOMPARE(stored->sfrz, QStringLiteral("否"));
        QCOMPARE(stored->djrq, QDate(2024, 3, 15));
        QCOMPARE(stored->picpath, f.photoFile("20240315093005.bmp"));
        // The stored path is loaded back to check that the card's picture was written as a 102 by
        // 126 BMP.
        const QImage photo(stored->picpath, "BMP");
        QCOMPARE(photo.size(), QSize(102, 126));

        // Ready for the next tenant: every field empty, no photo, the focus on the name; the card's nation is
        // offered from now on.
        QCOMPARE(form.texts(), TenantTexts{});
        QVERIFY(child<QLabel>(form, "photo")->pixmap().isNull());
        QCOMPARE(panel(form)->photoPath(), QString());
        QCOMPARE(form.focusWidget(), box(form, "fkxm"));
        QVERIFY(form.isVisible());
        QCOMPARE(entries(choice(form, "mz")).size(), 43);
        QCOMPARE(entries(choice(form, "mz")).last(), QStringLiteral("彝族"));
    }

    void withoutReaderReadDoesNothingAfterTheQuestion()
    {
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        NewTenantDialog form;
        form.show();
        // No simulated card was set up, so the status shows the text for an unconnected reader.
        QCOMPARE(status(form)->text(), QStringLiteral("连接类型：端口错误导致未连接"));
        box(form, "fkxm")->setText(QStringLiteral("手输"));
        // The question is still asked and answered; the read then changes nothing in the form.
        readCard(f, form);
        QCOMPARE(f.prompt.texts(), QStringList{Question});
        QCOMPARE(form.texts().fkxm, QStringLiteral("手输"));
        // No port search is recorded for the read.
        QVERIFY(f.reader.findPorts.isEmpty());
        QTest::mouseClick(button(form, "save"), Qt::LeftButton);
        // The hand-typed tenant is saved without a picture path, since no read left one pending.
        QCOMPARE(f.text("select picpath from zf_fkxxb"), QString());
    }

    void badCardLeavesFormAndPendingPhoto_data()
    {
        // Two ways the second card fails: its text cut short, or a nation code of 00.
        QTest::addColumn<QString>("fault");
        QTest::newRow("short card text") << "short";
        QTest::newRow("nation code 00") << "nation 00";
    }
    void badCardLeavesFormAndPendingPhoto()
    {
        QFETCH(QString, fault);
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        // The scripted reader gives 测试甲 on the first read, with the data and picture that are
        // checked after the save.
        f.useScriptedReader();
        NewTenantDialog form;
        form.show();
        readCard(f, form);
        const TenantTexts first = form.texts();
        QCOMPARE(first.fkxm, QStringLiteral("测试甲"));

        CardTextFields second;
        second.name = QStringLiteral("测试乙");
        second.sexCode = QStringLiteral("2");
        if (fault == "nation 00")
            second.nationCode = QStringLiteral("00");
        // The short case keeps the first 60 characters of the card text; the other keeps it whole
        // with the bad nation code.
        f.reader.cardBytes = fault == "short" ? cardText(second).left(60) : cardText(second);
        // A red picture for the failing card, so the green pixel checked later proves that the
        // first card's photo survived.
        f.reader.bitmap = TenantFixture::bitmap(Qt::red);
        // The clock moves a minute on, so a photo written by the failed read would get a different
        // file name; the folder listing at the end finds only the first one.
        f.clock.set(f.clock.now().addSecs(60));
        readCard(f, form);
        // One question per press, then one failure message for the second read.
        QCOMPARE(f.prompt.texts(), (QStringList{Question, Question, ReaderFailure}));
        QCOMPARE(form.texts(), first);

        QTest::mouseClick(button(form, "save"), Qt::LeftButton);
        const std::optional<StoredTenant> stored = storedTenant(f.db(), QStringLiteral("测试甲"));
        QVERIFY(stored);
        QCOMPARE(stored->xb, QStringLiteral("男"));
        QCOMPARE(stored->picpath, f.photoFile("20240315093005.bmp"));
        // The pixel at (5, 5) still has the first card's colour.
        QCOMPARE(QImage(stored->picpath).pixelColor(5, 5), QColor(Qt::green));
        QCOMPARE(QDir(f.photoFile(QString())).entryList(QDir::Files), QStringList{"20240315093005.bmp"});
    }

    void enterWalksFromNameToRemarks()
    {
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        NewTenantDialog form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The focus chain that Enter must follow; it has to be kept in step with the dialog's own
        // order.
        const QStringList order = {"fkxm", "mz", "zjlx", "zjhm", "xb", "fkhj", "dhhm", "sjhm", "zy", "zzdw", "bzsm"};
        QCOMPARE(form.focusWidget(), box(form, "fkxm"));
        for (int i = 0; i + 1 < order.size(); ++i) {
            QTest::keyClick(child<QWidget>(form, order[i]), Qt::Key_Return);
            QCOMPARE(form.focusWidget(), child<QWidget>(form, order[i + 1]));
        }
        // Enter on the last field keeps the focus there and neither saves nor prompts.
        QTest::keyClick(box(form, "bzsm"), Qt::Key_Return);
        QCOMPARE(form.focusWidget(), box(form, "bzsm"));
        QCOMPARE(f.count("select count(*) from zf_fkxxb"), 0);
        QVERIFY(f.prompt.shown().isEmpty());
    }

    // A new tenant needs a name: a form without one (or with blanks only) is refused with the focus on the name,
    // nothing written and the form as it was; a name alone is enough.
    void aNewTenantNeedsAName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("saved");
        QTest::newRow("empty form") << QString() << QString() << false;
        QTest::newRow("a mobile number only") << QString() << "13800001111" << false;
        // A name of two blanks is refused like an empty one.
        QTest::newRow("blanks for a name") << "  "
                                           << "13800001111" << false;
        // The one row that saves: a name and no mobile number.
        QTest::newRow("a name alone") << "张三" << QString() << true;
    }
    void aNewTenantNeedsAName()
    {
        QFETCH(QString, name);
        QFETCH(QString, mobile);
        QFETCH(bool, saved);
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        NewTenantDialog form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Counts tenantSaved emissions, one for each save that writes a row.
        QSignalSpy written(&form, &NewTenantDialog::tenantSaved);
        // Typed key by key rather than set; the rows with an empty name or mobile send no keys for
        // that field.
        typeText(box(form, "fkxm"), name);
        typeText(box(form, "sjhm"), mobile);
        QTest::mouseClick(button(form, "save"), Qt::LeftButton);
        QCOMPARE(f.count("select count(*) from zf_fkxxb"), saved ? 1 : 0);
        QCOMPARE(written.count(), saved ? 1 : 0);
        QCOMPARE(f.prompt.texts(), saved ? QStringList() : QStringList{"房客姓名不能为空！"});
        // The focus ends on fkxm both after a refusal and after a save that empties the form.
        QCOMPARE(form.focusWidget(), box(form, "fkxm"));
        // A refused save keeps what was typed; a saved one clears sjhm along with the rest.
        QCOMPARE(box(form, "sjhm")->text(), saved ? QString() : mobile);
        // Fields left empty are stored as empty text, and sfrz as 否.
        if (saved)
            QCOMPARE(f.count("select count(*) from zf_fkxxb where fkxm='张三' and mz='' and picpath='' and sfrz='否'"),
                     1);
    }

    // An identity number that looks wrong is asked about while the tenant is still in the form: Yes saves it as
    // typed and empties the form for the next tenant, No saves nothing and leaves the focus on the number. The
    // modify dialog asks the same before it writes and closes.
    void wrongIdNumberIsAskedAboutBeforeTheSave_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<bool>("yes");
        QTest::newRow("new tenant, saved all the same") << false << true;
        QTest::newRow("new tenant, to be corrected") << false << false;
        QTest::newRow("modified tenant, saved all the same") << true << true;
        QTest::newRow("modified tenant, to be corrected") << true << false;
    }
    void wrongIdNumberIsAskedAboutBeforeTheSave()
    {
        QFETCH(bool, modify);
        QFETCH(bool, yes);
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addTenant(QStringLiteral("旧名")));
        // A number that draws the warning question.
        const QString number = QStringLiteral("110105194912310021");
        // Both dialogs are driven through the common TenantEntryForm so the four rows share one
        // script; the modify dialog opens on 旧名's row with empty texts.
        std::unique_ptr<TenantEntryForm> form;
        if (modify)
            form = std::make_unique<EditTenantDialog>(f.iidOf(QStringLiteral("旧名")), TenantTexts{});
        else
            form = std::make_unique<NewTenantDialog>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        typeText(box(*form, "fkxm"), QStringLiteral("错号"));
        typeText(box(*form, "zjhm"), number);
        // The lambda holds form by reference and reads zjhm only while the form is visible, so
        // onScreen shows whether the number was still on screen when the question came.
        AskingPrompt asking(yes, [&form] { return form->isVisible() ? form->texts().zjhm : QString(); });
        QTest::mouseClick(button(*form, "save"), Qt::LeftButton);
        // The fixture's prompt is put back right after the save, before asking goes out of scope.
        Prompt::install(&f.prompt);
        QCOMPARE(asking.asked,
                 QStringList{"证件号码“110105194912310021”的校验位或出生日期不正确，请核对。\n仍要保存吗？"});
        QCOMPARE(asking.onScreen, QStringList{number});
        // Yes writes the row with the number as typed; No writes nothing.
        QCOMPARE(f.count("select count(*) from zf_fkxxb where fkxm='错号' and zjhm= :n", {{"n", number}}), yes ? 1 : 0);
        // Only the modify dialog closes, and only on Yes; the new-tenant dialog stays open in all
        // four rows.
        QCOMPARE(form->isVisible(), modify ? !yes : true);
        if (!yes) {
            QCOMPARE(form->texts().zjhm, number);
            QCOMPARE(form->focusWidget(), box(*form, "zjhm"));
        } else if (!modify) {
            QCOMPARE(form->texts().zjhm, QString());
        }
    }

    void closingWaitsForTheRead()
    {
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        f.useScriptedReader();
        NewTenantDialog form;
        form.show();
        f.prompt.answer({true});
        QTest::mouseClick(button(form, "readCard"), Qt::LeftButton);
        // Back pressed during the wait leaves the form open.
        QTest::mouseClick(button(form, "back"), Qt::LeftButton);
        QVERIFY(form.isVisible());
        panel(form)->finishWaitNow();
        QCOMPARE(form.texts().fkxm, QStringLiteral("测试甲"));
        // The reader's port is still open after the read.
        QVERIFY(f.reader.closedPorts.isEmpty());
        // The second back closes the form, and the reader then records one closed port.
        QTest::mouseClick(button(form, "back"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(f.reader.closedPorts, QList<int32_t>{1001});
    }

    void modifyShowsTheTenantAndKeepsDateAndPhoto()
    {
        TenantFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addTenant(QStringLiteral("张三"), QStringLiteral("否"), QStringLiteral("139"), "/photos/1.bmp"));
        // Braced in TenantTexts' member order; form.texts() must give back exactly these values.
        TenantTexts t{"张三", "彝族", "身份证", "", "男", "", "", "139", "", "", "", "否"};
        EditTenantDialog form(f.iidOf(QStringLiteral("张三")), t);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("房客信息修改"));
        QCOMPARE(form.texts(), t);
        QVERIFY(entries(choice(form, "mz")).contains(QStringLiteral("汉族")));
        QCOMPARE(entries(choice(form, "sfrz")), (QStringList{"是", "否"}));
        // The modify dialog has no 读卡 button.
        QVERIFY(!form.findChild<QPushButton *>("readCard"));

        box(form, "fkxm")->setText(QStringLiteral("李四"));
        // Index 0 of sfrz is 是, as the item check above shows.
        choice(form, "sfrz")->setCurrentIndex(0);
        QTest::mouseClick(button(form, "save"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        // pyzjh follows the new name.
        QCOMPARE(f.text("select pyzjh from zf_fkxxb"), QStringLiteral("ls"));
        QCOMPARE(f.text("select sfrz from zf_fkxxb"), QStringLiteral("是"));
        // mz is written from the texts the dialog was opened with; picpath, which the dialog never
        // shows, keeps the stored value.
        QCOMPARE(f.text("select mz from zf_fkxxb"), QStringLiteral("彝族"));
        QCOMPARE(f.text("select picpath from zf_fkxxb"), QStringLiteral("/photos/1.bmp"));
    }
};

LANTING_TEST(TestTenantEntry)
#include "tst_tenantentry.moc"
