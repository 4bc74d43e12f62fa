/*
 * Checks LeaseAttachments, which stores files against one lease record and lets them be listed,
 * read back, removed and reordered. open seeds rental data on a scratch database and takes the
 * later lease of room A1 as m_lease. file writes test files into a temporary directory, stored
 * counts zf_htfj rows, and names lists file names in page order. cleanup releases the handle,
 * closes the connection and deletes the scratch database, so each test starts empty.
 */
#include "app/operatorcontext.h"
#include "common/testclock.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "rentaldata.h"
#include "reports/leaseattachments.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace reports;

namespace {

// Bytes no text encoding keeps, so that a content that went through a text reads back different.
QByteArray scanBytes(qsizetype size, char seed)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed) & 0xff);
    return bytes;
}

// A fixed time is given to attach and to TestClock, so the stored time can be compared exactly.
const QDateTime Now(QDate(2024, 7, 15), QTime(9, 30, 5));

} // namespace

// The signed copy of a lease: files kept byte for byte in page order, files that are not fit refused before
// anything is stored, a batch stored whole or not at all, deleting recorded in the audit trail.
class TestLeaseAttachments : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created in open and deleted in cleanup; the test owns it.
    testdb::ScratchDatabase *m_scratch = nullptr;
    QSqlDatabase m_db;
    LeaseOfHistory m_lease;

    bool open(Engine engine)
    {
        m_scratch = new testdb::ScratchDatabase(engine);
        m_db = m_scratch->open(QStringLiteral("attachments"));
        QString error;
        if (!m_db.isOpen() || !rentaldata::seed(m_db, &error))
            return false;
        // The later lease of A1.
        m_lease = {scalar(m_db, QStringLiteral("select iid from zf_fjczbakb where fjbh='A1' and ksrq=:k"),
                          {{QStringLiteral("k"), QStringLiteral("2024-05-01")}})
                       .toInt(),
                   QStringLiteral("A1"), QStringLiteral("张三")};
        // When no lease matched, scalar yields a value whose toInt is 0, so open fails instead of
        // attaching to nothing.
        return m_lease.iid > 0;
    }
    QString file(const QString &name, const QByteArray &bytes) const
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        // A short write counts as a failure too, and the empty path that comes back then makes the
        // attach under test fail.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            return QString();
        return path;
    }
    int stored() const { return scalar(m_db, QStringLiteral("select count(*) from zf_htfj")).toInt(); }
    QStringList names() const
    {
        QStringList list;
        // The error pointer is null and value_or turns a failed read into an empty list.
        for (const Attachment &attachment :
             LeaseAttachments(m_db).list(m_lease.iid, nullptr).value_or(QList<Attachment>()))
            list << attachment.fileName;
        return list;
    }

private slots:
    void init() { currentOperator().OperatorCode = QStringLiteral("op1"); }
    void cleanup()
    {
        // The handle is dropped first so that no copy of the connection is still held when it is
        // closed.
        m_db = QSqlDatabase();
        closeConnection(QStringLiteral("attachments"));
        delete m_scratch;
        m_scratch = nullptr;
    }

    void filesAreKeptByteForByteInPageOrder_data() { testdb::addEngineRows(); }
    void filesAreKeptByteForByteInPageOrder()
    {
        LANTING_FETCH_ENGINE(engine);
        QVERIFY(open(engine));
        // The signature file is 2 MiB plus 3 bytes, an odd size, so a length rounded to any block
        // size would not compare equal.
        const QByteArray page = scanBytes(300 * 1024, 7), signature = scanBytes(2 * 1024 * 1024 + 3, 11);
        LeaseAttachments store(m_db);
        QString error;
        QVERIFY2(store.attach(m_lease, {file("第1页.JPG", page), file("签字页.pdf", signature)}, "op1", Now, &error),
                 qPrintable(error));
        // A later batch goes after the pages there are.
        const QByteArray small("\x89PNG\0\xff", 6);
        QVERIFY2(store.attach(m_lease, {file("补充.png", small)}, "op1", Now, &error), qPrintable(error));

        const QList<Attachment> listed = store.list(m_lease.iid, &error).value_or(QList<Attachment>());
        QCOMPARE(listed.size(), 3);
        QCOMPARE(names(), (QStringList{"第1页.JPG", "签字页.pdf", "补充.png"}));
        // The upper-case extension still counts as a picture.
        QCOMPARE(listed.at(0).kind, LeaseAttachments::Picture);
        QCOMPARE(listed.at(1).kind, LeaseAttachments::Pdf);
        QCOMPARE(listed.at(1).size, signature.size());
        QCOMPARE(listed.at(1).operatorCode, QStringLiteral("op1"));
        QCOMPARE(listed.at(1).added, Now);
        QCOMPARE(store.content(listed.at(0).iid, &error), std::optional<QByteArray>(page));
        QCOMPARE(store.content(listed.at(1).iid, &error), std::optional<QByteArray>(signature));
        QCOMPARE(store.content(listed.at(2).iid, &error), std::optional<QByteArray>(small));
        // Another lease of the same room and tenant has none.
        const int earlier = scalar(m_db, QStringLiteral("select iid from zf_fjczbakb where fjbh='A1' and ksrq=:k"),
                                   {{QStringLiteral("k"), QStringLiteral("2024-01-01")}})
                                .toInt();
        // The earlier lease of the same room and tenant has no files, so attachments belong to the
        // lease iid alone.
        QCOMPARE(store.list(earlier, &error)->size(), 0);
    }

    void unfitFilesStoreNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("expected");
        // The size is 600 KiB over MaxFileBytes, and the expected message quotes both sizes in MB.
        QTest::newRow("too large") << "扫描.pdf" << LeaseAttachments::MaxFileBytes + 600 * 1024
                                   << "文件“扫描.pdf”的大小是20.6 MB，超过了每个附件20 MB的限制，未保存。";
        QTest::newRow("not a picture") << "合同.docx" << qint64(100) << "文件“合同.docx”不是图片";
        QTest::newRow("empty") << "空白.png" << qint64(0) << "文件“空白.png”是空文件";
        // An empty name makes the test pass a path that was never created.
        QTest::newRow("missing") << "" << qint64(0) << "不存在或无法读取";
    }
    void unfitFilesStoreNothing()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, expected);
        QVERIFY(open(Engine::Sqlite));
        QString path = m_dir.filePath(QStringLiteral("不在.jpg"));
        if (!name.isEmpty()) {
            path = file(name, QByteArray());
            QFile sparse(path);
            // Resizing the empty file gives it the wanted size without writing the bytes.
            QVERIFY(sparse.resize(size));
        }
        LeaseAttachments store(m_db);
        QString error;
        // The fit file before it is not stored either.
        QVERIFY(!store.attach(m_lease, {file("第1页.jpg", "page"), path}, "op1", Now, &error));
        QVERIFY2(error.contains(expected), qPrintable(error));
        QCOMPARE(stored(), 0);
    }

    // A write that fails at the commit leaves no file of the batch behind.
    void failedCommitLeavesNothing_data() { testdb::addEngineRows(); }
    void failedCommitLeavesNothing()
    {
        LANTING_FETCH_ENGINE(engine);
        QVERIFY(open(engine));
        QVERIFY(testdb::refuseCommits(m_db, QStringLiteral("zf_htfj")));
        QString error;
        QVERIFY(!LeaseAttachments(m_db).attach(
            m_lease, {file("a.jpg", scanBytes(1000, 1)), file("b.pdf", scanBytes(5000, 2))}, "op1", Now, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(stored(), 0);
    }

    void goneLeaseTakesNoFiles()
    {
        QVERIFY(open(Engine::Sqlite));
        // The lease row is deleted after m_lease was built, so attach gets a lease that no longer
        // exists.
        QVERIFY(execute(m_db, QStringLiteral("delete from zf_fjczbakb where iid=:i"), {{"i", m_lease.iid}}));
        QString error;
        QVERIFY(!LeaseAttachments(m_db).attach(m_lease, {file("a.jpg", "page")}, "op1", Now, &error));
        QCOMPARE(error, QStringLiteral("该出租记录已不存在，不能添加附件！"));
        QCOMPARE(stored(), 0);
    }

    void deletingIsRecordedInTheAuditTrail_data() { testdb::addEngineRows(); }
    void deletingIsRecordedInTheAuditTrail()
    {
        LANTING_FETCH_ENGINE(engine);
        QVERIFY(open(engine));
        // TestClock fixes the time for the code under test, since remove takes no time argument.
        TestClock clock(Now);
        LeaseAttachments store(m_db);
        QString error;
        QVERIFY(store.attach(m_lease, {file("a.jpg", "page a"), file("b.jpg", "page b")}, "op1", Now, &error));
        const Attachment first = store.list(m_lease.iid, &error)->constFirst();
        QVERIFY2(store.remove(first, m_lease, &error), qPrintable(error));
        QCOMPARE(names(), QStringList{"b.jpg"});
        // Nothing was audited before this, so exactly one row is expected.
        Query audit(m_db, QStringLiteral("select czy, czdz, fjbh, xq from zf_czrzb"));
        QVERIFY(audit.exec() && audit.next());
        QCOMPARE(audit.text("czdz"), QStringLiteral("删除合同附件"));
        QCOMPARE(audit.text("czy"), QStringLiteral("op1"));
        QCOMPARE(audit.text("fjbh"), QStringLiteral("A1"));
        for (const char *part : {"房客：张三", "文件：a.jpg", "类型：图片", "第1页"})
            QVERIFY2(audit.text("xq").contains(QString::fromUtf8(part)), qPrintable(audit.text("xq")));
        QVERIFY(!audit.next());
        // Deleted by another workstation meanwhile: said so, no second audit row.
        QVERIFY(!store.remove(first, m_lease, &error));
        // The failed second remove leaves the audit count at one.
        QCOMPARE(scalar(m_db, QStringLiteral("select count(*) from zf_czrzb")).toInt(), 1);
    }

    void pagesMoveUpAndDown()
    {
        QVERIFY(open(Engine::Sqlite));
        LeaseAttachments store(m_db);
        QString error;
        QVERIFY(
            store.attach(m_lease, {file("1.jpg", "1"), file("2.jpg", "2"), file("3.jpg", "3")}, "op1", Now, &error));
        // pages keeps the order from before any move, so pages.at(2) stays 3.jpg whatever position
        // it later holds.
        const QList<Attachment> pages = *store.list(m_lease.iid, &error);
        QVERIFY(store.move(m_lease.iid, pages.at(2).iid, -1, &error));
        QCOMPARE(names(), (QStringList{"1.jpg", "3.jpg", "2.jpg"}));
        // pages.at(0) is 1.jpg, which moves from first to second behind 3.jpg.
        QVERIFY(store.move(m_lease.iid, pages.at(0).iid, +1, &error));
        QCOMPARE(names(), (QStringList{"3.jpg", "1.jpg", "2.jpg"}));
        // Past either end nothing moves.
        QVERIFY(store.move(m_lease.iid, pages.at(1).iid, +1, &error));
        QVERIFY(store.move(m_lease.iid, pages.at(2).iid, -1, &error));
        QCOMPARE(names(), (QStringList{"3.jpg", "1.jpg", "2.jpg"}));
    }
};

LANTING_TEST(TestLeaseAttachments)
#include "tst_leaseattachments.moc"
