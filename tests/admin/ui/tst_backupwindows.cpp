/*
 * Drives BackupWindow and AuditTrailWindow on an AdminFixture. The backup tests cover backup and
 * restore by button, a declined or invalid restore, the question before overwriting a file, and
 * cancelling half way by pausing the run through a RunPause attached when runStarted is emitted.
 * The audit test covers filtering and export. Answers are queued through f.prompt, file names
 * through FileChooser::setNextFileName, and runs end with runFinished carrying whether they
 * succeeded, which ran() waits for. TestClock fixes the current time, so the backup time in the
 * restore question and the default period of the audit list are known in advance.
 */
#include "admin/businessdata.h"
#include "admin/databasebackup.h"
#include "admin/runpause.h"
#include "admin/ui/adminfixture.h"
#include "admin/ui/audittrailwindow.h"
#include "admin/ui/backupwindow.h"
#include "common/recordingopener.h"
#include "common/sheetreader.h"
#include "common/testclock.h"
#include "common/testregistry.h"
#include "common/widgets.h"
#include "data/audittrail.h"
#include "data/ui/datefield.h"
#include "platform/ui/filechooser.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QStringList withoutAuditTrail(QMap<QString, QStringList> rows)
{
    rows.remove(QStringLiteral("zf_czrzb"));
    QStringList all;
    // Each table becomes one "name: rows" line, so a failed QCOMPARE prints the tables that
    // differ.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        all << it.key() + ": " + it.value().join(QStringLiteral(" / "));
    return all;
}

// Starts a backup or restore (false when it did not start) and waits until it has ended; true when it went well.
bool ran(BackupWindow &window, const std::function<bool()> &start)
{
    QSignalSpy ended(&window, &BackupWindow::runFinished);
    // A run may end before start() returns, so a signal already caught is accepted; waiting again
    // would wait for a second emission. The first argument of the first emission is the success
    // flag.
    return start() && (!ended.isEmpty() || ended.wait(RunPause::Bound)) && ended.constFirst().constFirst().toBool();
}

// The same, by the window's button.
bool ranByButton(BackupWindow &window, const char *name)
{
    return ran(window, [&] {
        QTest::mouseClick(button(window, name), Qt::LeftButton);
        // isRunning tells whether the click actually started a run; a refused start makes ran()
        // return false without waiting.
        return window.isRunning();
    });
}

bool audit(const QSqlDatabase &db, const QDateTime &time, const QString &who, const QString &action)
{
    Transaction transaction(db);
    // The commit happens only if writeAudit succeeded, and each call stores one entry at the given
    // time.
    return writeAudit(db, {time, who, "前台", action, "A101", {}, "详情"}) && transaction.commit();
}
} // namespace

// The backup and restore window as the administrator uses it, and the audit trail window.
class TestBackupWindows : public QObject
{
    Q_OBJECT

    TestClock m_clock{QDateTime(QDate(2026, 3, 15), QTime(10, 20, 30))};
    QTemporaryDir m_dir;

private slots:
    void cleanup() { resetOperator(); }

    // Back up, lose rows, restore after the question that names the backup's date: the rows are back.
    void backupAndRestoreThroughTheWindow_data() { testdb::addEngineRows(); }
    void backupAndRestoreThroughTheWindow()
    {
        LANTING_FETCH_ENGINE(engine);
        AdminFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QString error;
        QVERIFY2(businessdata::seedEveryTable(f.db(), &error), qPrintable(error));
        const QMap<QString, QStringList> before = businessdata::tableRows(f.db());
        BackupWindow window;
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("数据备份恢复"));

        // The chosen name has no extension, and the window adds ".ltbak", as the expected success
        // text shows.
        const QString path = m_dir.filePath(QStringLiteral("办公室-%1").arg(QTest::currentDataTag()));
        FileChooser::setNextFileName(path);
        QVERIFY(ranByButton(window, "backup"));
        QCOMPARE(f.prompt.texts(), QStringList{"数据备份成功！备份文件：" + path + ".ltbak"});

        QVERIFY(f.exec("delete from zf_fjb"));
        QVERIFY(f.exec("update userk set pd='9' where dm='zhang'"));
        f.prompt.clear();
        FileChooser::setNextFileName(path + ".ltbak");
        f.prompt.answer({true});
        QVERIFY(ranByButton(window, "restore"));
        // Two prompts mean the question came first and then the success message.
        QCOMPARE(f.prompt.shown().size(), 2);
        const QString question = f.prompt.shown().constFirst().text;
        // The question must give the backup's time from the test clock and the file's name.
        QVERIFY2(question.contains("2026-03-15 10:20:30") && question.contains(QFileInfo(path).fileName()),
                 qPrintable(question));
        QCOMPARE(f.prompt.shown().constFirst().kind, Prompt::Kind::Question);
        QCOMPARE(f.prompt.lastText(), QStringLiteral("数据恢复成功！"));
        QCOMPARE(withoutAuditTrail(businessdata::tableRows(f.db())), withoutAuditTrail(before));
    }

    // No to the question, or a file that is no backup: nothing changes, and the operator hears why.
    void refusedRestoreChangesNothing()
    {
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        BackupWindow window;
        window.show();
        const QString path = m_dir.filePath("no.ltbak");
        FileChooser::setNextFileName(path);
        QVERIFY(ran(window, [&] { return window.backUp(); }));
        // This row is added after the backup, so a restore would remove it, and a count of 1 shows
        // that nothing ran.
        QVERIFY(f.exec("insert into zf_fjb(fjbh) values('A101')"));

        f.prompt.clear();
        FileChooser::setNextFileName(path);
        f.prompt.answer({false});
        QVERIFY(!ran(window, [&] { return window.restore(); }));
        // Only the question was shown, so a "no" ends the restore without any result message.
        QCOMPARE(f.prompt.shown().size(), 1);
        QCOMPARE(f.count("select count(*) from zf_fjb"), 1);

        f.prompt.clear();
        const QString text = m_dir.filePath("notes.txt");
        QFile notes(text);
        // A file with text in it that is not a backup must be rejected before any question, so the
        // only prompt is the rejection.
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("房租") > 0);
        notes.close();
        FileChooser::setNextFileName(text);
        QVERIFY(!ran(window, [&] { return window.restore(); }));
        QCOMPARE(f.prompt.texts(), QStringList{"所选文件不是本系统的数据备份文件，不能恢复！"});
        QCOMPARE(f.count("select count(*) from zf_fjb"), 1);
    }

    // A file already there is replaced only after a yes.
    void backupAsksBeforeReplacingAFile()
    {
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        const QString path = m_dir.filePath("taken.ltbak");
        QFile taken(path);
        QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("旧文件") > 0);
        taken.close();
        BackupWindow window;
        FileChooser::setNextFileName(path);
        // No answer is queued, so the overwrite question is not confirmed, backUp returns false
        // and the old bytes stay as they were.
        QVERIFY(!window.backUp());
        QCOMPARE(f.prompt.texts(), QStringList{"该文件已经存在，要覆盖吗？"});
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(taken.readAll()), QStringLiteral("旧文件"));
        taken.close();

        FileChooser::setNextFileName(path);
        f.prompt.answer({true});
        QVERIFY(ran(window, [&] { return window.backUp(); }));
        QString error;
        // inspect confirms that the replaced file is now a real backup.
        QVERIFY2(DatabaseBackup::inspect(path, &error), qPrintable(error));
    }

    // Half way through a backup or restore the window stays usable but lets nothing else start and does not
    // close; "取消" stops the run: no backup file, the server's rows as they were.
    void cancelStopsTheRunAndChangesNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("message");
        // The stage is the progress text at which RunPause holds the run, here the second table,
        // and the message is the one expected after the cancel.
        QTest::newRow("backup") << "backup"
                                << "正在备份第 2 张"
                                << "数据备份已取消，没有写入备份文件。";
        QTest::newRow("restore") << "restore"
                                 << "正在恢复第 2 张"
                                 << "数据恢复已取消，服务器上的数据没有改变。";
    }
    void cancelStopsTheRunAndChangesNothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, stage);
        QFETCH(QString, message);
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        QString error;
        QVERIFY2(businessdata::seedEveryTable(f.db(), &error), qPrintable(error));
        BackupWindow window;
        window.show();
        const QString path = m_dir.filePath(QStringLiteral("cancel-%1.ltbak").arg(action));
        // A restore needs a backup file first, and the later delete gives it something to change;
        // before is taken after the delete, so a cancelled restore must leave the table empty.
        if (action == "restore") {
            FileChooser::setNextFileName(path);
            QVERIFY(ran(window, [&] { return window.backUp(); }));
            QVERIFY(f.exec("delete from zf_fjb"));
        }
        const QMap<QString, QStringList> before = businessdata::tableRows(f.db());
        f.prompt.clear();
        // The queued yes is used by the restore's question; a backup to a new file asks nothing.
        f.prompt.answer({true}); // to the restore's question

        std::unique_ptr<RunPause> pause;
        connect(&window, &BackupWindow::runStarted, this,
                [&](BackupRun *run) { pause = std::make_unique<RunPause>(*run, stage); });
        QSignalSpy ended(&window, &BackupWindow::runFinished);
        FileChooser::setNextFileName(path);
        QTest::mouseClick(button(window, action), Qt::LeftButton);
        // The wait also ends if the run finishes without pausing, and the next check then fails
        // while showing the prompts.
        QTRY_VERIFY_WITH_TIMEOUT((pause && pause->reachedNow()) || !ended.isEmpty(), RunPause::Bound);
        QVERIFY2(pause && pause->reachedNow(), qPrintable(f.prompt.texts().join('\n')));

        // While the run is paused, every button except cancel is disabled and close() is refused.
        for (const char *name : {"backup", "restore", "back"})
            QVERIFY2(!button(window, name)->isEnabled(), name);
        QVERIFY(button(window, "cancel")->isEnabled());
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QTest::mouseClick(button(window, "cancel"), Qt::LeftButton);
        // Resuming after the cancel lets the run notice the cancel and end with false.
        pause->resume();
        QVERIFY(ended.wait(RunPause::Bound));
        QCOMPARE(ended.constFirst().constFirst().toBool(), false);

        QCOMPARE(f.prompt.texts().constLast(), message);
        // The refused close must have given the busy message while the run was under way.
        QVERIFY2(f.prompt.texts().contains("数据备份或恢复正在进行，请等它完成，或者先按“取消”。"),
                 qPrintable(f.prompt.texts().join('\n')));
        // A cancelled restore leaves the earlier backup file in place, and a cancelled backup
        // writes none.
        QCOMPARE(QFile::exists(path), action == "restore");
        QVERIFY(!QFile::exists(path + ".part"));
        QCOMPARE(businessdata::tableRows(f.db()), before);
        // Once the run has ended, the buttons return to their idle state.
        QVERIFY(button(window, "backup")->isEnabled() && !button(window, "cancel")->isEnabled());
    }

    // The audit trail by period, operator and action, with its count and its export.
    void auditTrailIsListedByPeriodOperatorAndAction()
    {
        AdminFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(audit(f.db(), QDateTime(QDate(2026, 1, 5), QTime(9, 0)), "admin", "删除房间"));
        QVERIFY(audit(f.db(), QDateTime(QDate(2026, 3, 1), QTime(9, 0)), "zhang", "删除房间"));
        QVERIFY(audit(f.db(), QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)), "admin", "授权"));
        QVERIFY(audit(f.db(), QDateTime(QDate(2026, 3, 15), QTime(8, 0)), "admin", "系统初始化"));
        AuditTrailWindow window;
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("操作日志查询"));
        // The last 30 days at first.
        QCOMPARE(grid(window)->rowCount(), 3);
        QCOMPARE(child<QLabel>(window, "count")->text(), QStringLiteral("共 3 条记录"));
        QCOMPARE(grid(window)->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("操作动作"));
        QComboBox *who = choice(window, "czy");
        QComboBox *what = choice(window, "czdz");
        QCOMPARE(who->itemText(0), QStringLiteral("全部"));
        // Index 0 is "全部", so a match above 0 means the operator came from the data.
        QVERIFY(who->findText("zhang") > 0);
        QVERIFY(what->findText("授权") > 0);

        child<DateField>(window, "from")->setText("2026-01-01");
        child<DateField>(window, "to")->setText("2026-03-14");
        who->setCurrentIndex(who->findText("admin"));
        QTest::mouseClick(button(window, "find"), Qt::LeftButton);
        // The two admin entries in the period include the 授权 one logged in the last second of the
        // end day, so the end date counts the whole day.
        QCOMPARE(grid(window)->rowCount(), 2);
        what->setCurrentIndex(what->findText("删除房间"));
        QVERIFY(window.search());
        QCOMPARE(grid(window)->rowCount(), 1);
        QCOMPARE(grid(window)->currentValue("czsj").toString().left(10), QStringLiteral("2026-01-05"));

        // Month 13 cannot be parsed, so search refuses and the message repeats the text as typed.
        child<DateField>(window, "from")->setText("2026-13-01");
        QVERIFY(!window.search());
        QVERIFY2(f.prompt.lastText().contains("2026-13-01"), qPrintable(f.prompt.lastText()));

        child<DateField>(window, "from")->setText("2026-01-01");
        // Index 0, "全部", removes the action filter and leaves the two admin rows.
        what->setCurrentIndex(0);
        QVERIFY(window.search());
        RecordingOpener opener;
        const QString file = m_dir.filePath("操作日志.xls");
        FileChooser::setNextFileName(file);
        QTest::mouseClick(button(window, "export"), Qt::LeftButton);
        QString error;
        const std::optional<Sheet> sheet = readSheet(file, &error);
        QVERIFY2(sheet, qPrintable(error));
        // The header and the two admin rows make three lines of four columns joined by "|".
        const QStringList lines = sheet->lines(4);
        QCOMPARE(lines.value(0), QStringLiteral("操作时间|操作员|工作站|操作动作"));
        QCOMPARE(lines.size(), 3);
        // Each line ends with operator, workstation and action, in the order of the header.
        QVERIFY2(lines.value(2).endsWith("admin|前台|授权"), qPrintable(lines.value(2)));
    }
};

LANTING_TEST(TestBackupWindows)
#include "tst_backupwindows.moc"
