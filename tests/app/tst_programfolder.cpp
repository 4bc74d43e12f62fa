/*
 * Tests prepareProgramFolder against temporary folders. A fresh folder gets a database with a
 * complete schema, an fkpic folder and writable copies of the shared pictures. A second call keeps
 * an edited database and picture and brings back only a removed one. A shared folder that does not
 * exist is no obstacle. A plain file standing where a folder must go makes the call fail with an
 * explanation and no database. The last test checks that the settings file lands in the folder
 * TestHome provides.
 */
#include "app/paths.h"
#include "app/programfolder.h"
#include "app/programsettings.h"
#include "common/testhome.h"
#include "common/testregistry.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Creates the parent folders first so callers can write into nested paths in one step; true only
// when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    // The mkpath result is not checked: if the folder could not be made, the open below fails and
    // the function returns false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file yields the "<missing>" marker rather than empty bytes, so a QCOMPARE
    // against expected content fails with a visible value.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opens the file through a named SQLite connection and asks schema::isComplete; any open failure
// counts as incomplete.
bool hasCompleteSchema(const QString &file)
{
    const QString name = QStringLiteral("programfolder_check");
    // The inner scope destroys the QSqlDatabase handle before removeDatabase runs; Qt warns about
    // a connection still in use if a handle outlives removal.
    bool complete = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        complete = db.open() && schema::isComplete(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return complete;
}
} // namespace

// A workstation's first start makes its program folder ready; later starts keep what the folder holds; a folder
// that cannot be made ready is explained, not half made.
class TestProgramFolder : public QObject
{
    Q_OBJECT

    // The installed shared files: the pictures, read only as a package installs them.
    struct Shared
    {
        // Each picture holds its own relative name as content, so a copy can be traced to its
        // source; the read-only permissions make the writable check in freshFolderIsMadeReady
        // prove that copies get new permissions rather than the source's.
        Shared()
        {
            for (const QString &name :
                 {QStringLiteral("pic/wr.bmp"), QStringLiteral("pic/yr.bmp")}) {
                writeFile(path(name), name.toUtf8());
                QFile::setPermissions(path(name), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            }
        }
        // With the default empty name this yields the shared folder itself, which is what
        // prepareProgramFolder is given.
        QString path(const QString &name = {}) const { return QDir(dir.path()).filePath(name); }
        QTemporaryDir dir;
    };

private slots:
    void freshFolderIsMadeReady()
    {
        Shared shared;
        QTemporaryDir root;
        // Two levels below the temporary root that do not yet exist, so the call must create
        // intermediate folders.
        const QDir folder(root.filePath(QStringLiteral("office/lanting")));
        QString problem;
        QVERIFY2(prepareProgramFolder(folder.path(), shared.path(), &problem), qPrintable(problem));
        QVERIFY(hasCompleteSchema(folder.filePath(QStringLiteral("bddat/qlmdemo.mdb"))));
        // No file with the .new suffix may remain beside the finished database.
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("bddat/qlmdemo.mdb.new"))));
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("fkpic"))).isDir());
        for (const QString &name :
             {QStringLiteral("pic/wr.bmp"), QStringLiteral("pic/yr.bmp")}) {
            QCOMPARE(readFile(folder.filePath(name)), name.toUtf8());
            // The office may replace a picture later.
            QVERIFY(QFileInfo(folder.filePath(name)).permissions().testFlag(QFile::WriteOwner));
        }
    }

    void laterStartKeepsTheFolderContents()
    {
        Shared shared;
        QTemporaryDir folder;
        QString problem;
        QVERIFY(prepareProgramFolder(folder.path(), shared.path(), &problem));
        const QString database = folder.filePath(QStringLiteral("bddat/qlmdemo.mdb"));
        // Snapshot of the database bytes after the first call; the second call must leave them
        // identical, byte for byte.
        const QByteArray pendingLines = readFile(database);
        // One picture is overwritten and the other removed: the second call must keep the first as
        // the office left it and restore only the absent one.
        QVERIFY(writeFile(folder.filePath(QStringLiteral("pic/wr.bmp")), "the office's own picture"));
        QFile::remove(folder.filePath(QStringLiteral("pic/yr.bmp")));

        QVERIFY2(prepareProgramFolder(folder.path(), shared.path(), &problem), qPrintable(problem));
        QCOMPARE(readFile(database), pendingLines);
        QCOMPARE(readFile(folder.filePath(QStringLiteral("pic/wr.bmp"))), QByteArray("the office's own picture"));
        QCOMPARE(readFile(folder.filePath(QStringLiteral("pic/yr.bmp"))), QByteArray("pic/yr.bmp"));
    }

    // Missing shared files (a build tree without pictures) leave the tiles to their drawn colours.
    void missingSharedFilesAreNoObstacle()
    {
        QTemporaryDir folder;
        QString problem;
        // The shared path points at a folder that is never created.
        QVERIFY2(prepareProgramFolder(folder.path(), folder.filePath(QStringLiteral("nowhere")), &problem),
                 qPrintable(problem));
        QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("bddat/qlmdemo.mdb"))));
    }

    void unusableFolderIsExplained_data()
    {
        // Each row puts a plain file at blockingFile, relative to the root, then prepares folder:
        // first the folder itself sits under a file, then bddat or fkpic inside it is a file.
        QTest::addColumn<QString>("blockingFile"); // a plain file where a folder must go
        QTest::addColumn<QString>("folder");
        QTest::newRow("folder under a file") << "office"
                                             << "office/lanting";
        QTest::newRow("bddat is a file") << "office/bddat"
                                         << "office";
        QTest::newRow("fkpic is a file") << "office/fkpic"
                                         << "office";
    }
    void unusableFolderIsExplained()
    {
        QFETCH(QString, blockingFile);
        QFETCH(QString, folder);
        QTemporaryDir root;
        QVERIFY(writeFile(root.filePath(blockingFile), "not a folder"));
        const QString path = root.filePath(folder);
        QString problem;
        // The temporary Shared lives until the end of this full expression, so its pictures exist
        // for the whole call.
        QVERIFY(!prepareProgramFolder(path, Shared().path(), &problem));
        // The explanation must name the folder with native separators, mention LANTING_HOME and
        // contain the given restart phrase.
        QVERIFY2(problem.contains(QDir::toNativeSeparators(path)) && problem.contains(QStringLiteral("LANTING_HOME")) &&
                     problem.contains(QStringLiteral("重新启动程序")),
                 qPrintable(problem));
        QVERIFY(!QFileInfo::exists(QDir(path).filePath(QStringLiteral("bddat/qlmdemo.mdb"))));
    }

    void settingsLiveInTheProgramFolder()
    {
        // The settings file must sit directly in the folder TestHome provides and carry the .ini
        // suffix.
        TestHome home(false);
        ProgramSettings settings(programFileInProgramFolder());
        QCOMPARE(QFileInfo(settings.IniPath).absolutePath(), QDir(home.path()).absolutePath());
        QVERIFY(settings.IniPath.endsWith(QStringLiteral(".ini")));
    }
};

LANTING_TEST(TestProgramFolder)
#include "tst_programfolder.moc"
