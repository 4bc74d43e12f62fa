// Takes the pictures of the user guide: a sample office in a fresh program folder, the windows the guide shows
// opened over it in the real frame without a display, each grabbed into a PNG of docs/guide/images/.
//
//     guideshots OUTPUT_FOLDER
#include "app/databaseconnections.h"
#include "app/login.h"
#include "app/operatorcontext.h"
#include "app/paths.h"
#include "app/programsettings.h"
#include "app/setup.h"
#include "app/translations.h"
#include "app/ui/helpwindow.h"
#include "app/ui/logindialog.h"
#include "app/ui/mainwindow.h"
#include "app/ui/windowcatalogue.h"
#include "billing/ui/roomchargeswindow.h"
#include "board/ui/roomboardwindow.h"
#include "board/ui/tilemodel.h"
#include "data/database.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "rooms/ui/newroomdialog.h"
#include "sampleoffice.h"
#include "tenants/ui/newtenantdialog.h"
#include "windows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

// Messages go to the terminal; questions are answered "否", so that no picture ever writes anything.
class QuietPrompt : public Prompt
{
public:
    void message(const QString &title, const QString &text, Kind) override
    {
        std::fprintf(stderr, "message [%s] %s\n", qPrintable(title), qPrintable(text));
    }
    bool question(const QString &title, const QString &text) override
    {
        std::fprintf(stderr, "question [%s] %s -> 否\n", qPrintable(title), qPrintable(text));
        return false;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override
    {
        return std::nullopt;
    }
};

class Camera
{
public:
    explicit Camera(const QString &folder) : m_folder(folder) {}

    bool take(QWidget *widget, const QString &name)
    {
        settle();
        const QString file = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        const bool ok = widget && widget->grab().save(file, "PNG", 9);
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
        std::fflush(stdout);
        m_failures += ok ? 0 : 1;
        return ok;
    }

    using WindowWork = std::function<void(QWidget *)>;

    // Runs `open`, which shows a modal window and waits for it. As soon as the window is up, `before` fills it as
    // the operator would have, the window is grabbed, `inside` runs on it (nested pictures), and it is closed.
    void takeModal(const QString &name, const std::function<void()> &open, const WindowWork &inside = {},
                   const WindowWork &before = {})
    {
        QTimer::singleShot(0, [this, name, inside, before] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                std::fprintf(stderr, "%s: no window opened\n", qPrintable(name));
            if (modal && before)
                before(modal);
            take(modal, name);
            if (modal && inside)
                inside(modal);
            if (modal)
                modal->close();
        });
        open();
    }

    int failures() const { return m_failures; }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

private:
    QString m_folder;
    int m_failures = 0;
};

// The working window opened last (the frame need not be the active window, so "current" may be none).
QMdiSubWindow *newestWindow(MainWindow &frame)
{
    Camera::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QMdiSubWindow *> windows = frame.clientArea()->subWindowList(QMdiArea::CreationOrder);
    return windows.isEmpty() ? nullptr : windows.last();
}

QMdiSubWindow *openInFrame(MainWindow &frame, const QString &key)
{
    frame.openWindow(key);
    return newestWindow(frame);
}

void fillStatusBar(MainWindow &frame)
{
    frame.findChild<QLabel *>(QStringLiteral("statusOperator"))->setText(currentOperator().OperatorCode);
    frame.findChild<QLabel *>(QStringLiteral("statusDate"))->setText(sampleoffice::today().toString(Qt::ISODate));
}

// The board with the tile of that room selected.
RoomBoardWindow *boardAt(MainWindow &frame, const QString &fjbh)
{
    QMdiSubWindow *sub = openInFrame(frame, QStringLiteral("s_czxzgl"));
    auto *board = sub ? qobject_cast<RoomBoardWindow *>(sub->widget()) : nullptr;
    if (board)
        board->selectTile(board->model()->rowOf(fjbh));
    Camera::settle();
    return board;
}

// The tiles of the room status board, from beside the program into the sample's program folder.
void copyRoomPictures(const QString &home)
{
    const QDir from(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pic")));
    QDir(home).mkpath(QStringLiteral("pic"));
    for (const QString &name : from.entryList(QDir::Files))
        QFile::copy(from.filePath(name), QDir(home).filePath(QStringLiteral("pic/") + name));
}

void logIn(const QSqlDatabase &server)
{
    OperatorContext &op = currentOperator();
    op.OperatorCode = QStringLiteral("admin");
    op.LoginCode = op.OperatorCode;
    op.OperatorUserId = scalar(server, QStringLiteral("select userid from userk where dm='admin'")).toString();
    op.LoginOk = true;
}

int takeAll(const QString &output)
{
    QTemporaryDir home;
    qputenv("LANTING_HOME", home.path().toLocal8Bit());
    const QString serverFile = QDir(home.path()).filePath(QStringLiteral("ltczgl.db"));
    QString error;
    if (!initLocalDatabase(localDatabasePath(), &error) || !initServerDatabase(serverFile, &error)) {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(error));
        return 1;
    }
    copyRoomPictures(home.path());
    QuietPrompt prompt;
    Prompt::install(&prompt);
    registerAllWindows();
    ProgramSettings settings(QDir(home.path()).filePath(QStringLiteral("lanting")));
    DatabaseConnections data;
    MainWindow frame(data, &settings);
    // The login window reads the local database before any server is named, as at a real start.
    if (!data.openLocal(localDatabasePath(), &error) || !data.openMainOnLocal(localDatabasePath(), &error)) {
        std::fprintf(stderr, "local database: %s\n", qPrintable(error));
        return 1;
    }
    Camera camera(output);
    FixedClock clock(QDateTime(sampleoffice::today(), QTime(10, 30)));
    Clock::install(&clock);
    // No login window over the pictures: the sample operator is logged in below.
    frame.loginTimer().setInterval(24 * 3600 * 1000);
    frame.resize(1280, 800);
    frame.show();
    Camera::settle();
    frame.loginTimer().stop();
    {
        LoginDialog login(data, &settings, &frame);
        login.show();
        camera.take(&login, QStringLiteral("login"));
    }

    if (!data.connectServer(ConnectionTarget::fromServerField(serverFile), &error)) {
        std::fprintf(stderr, "server database: %s\n", qPrintable(error));
        return 1;
    }
    logIn(data.adoacccon());
    if (!sampleoffice::seed(data.adoacccon(), data.bdado(), &error)) {
        std::fprintf(stderr, "sample office: %s\n", qPrintable(error));
        return 1;
    }
    Clock::install(&clock);
    frame.applyPermissions(LoginService::grantedFunctions(data.adoacccon(), currentOperator().OperatorCode));
    fillStatusBar(frame);

    // The frame with the room status board, the day's working window.
    RoomBoardWindow *board = boardAt(frame, QStringLiteral("A-101"));
    camera.take(&frame, QStringLiteral("main"));

    struct ListShot
    {
        const char *key, *name;
    };
    const ListShot lists[] = {{"s_fjxxgl", "rooms"},  {"s_fkxxdj", "tenants"},       {"s_fjyd", "reservations"},
                              {"arrears", "arrears"}, {"finance", "finance"},        {"s_czygl", "operators"},
                              {"s_sjbf", "backup"},   {"s_dyxxsz", "printsettings"}, {"s_qtcssz", "parameters"}};
    for (const ListShot &shot : lists)
        camera.take(openInFrame(frame, QString::fromLatin1(shot.key)), QString::fromLatin1(shot.name));

    camera.takeModal(QStringLiteral("newroom"), [&] {
        NewRoomDialog dialog(&frame);
        dialog.exec();
    });
    camera.takeModal(QStringLiteral("newtenant"), [&] {
        NewTenantDialog dialog(&frame);
        dialog.exec();
    });

    // The lease windows, opened from the board as the operator opens them.
    board = boardAt(frame, QStringLiteral("B-204"));
    camera.takeModal(
        QStringLiteral("rentout"), [&] { board->rentRoom(); }, {},
        [](QWidget *rentOut) {
            // The tenant as the picker behind ">>>" fills it in; the button shows while the field is being filled.
            if (auto *tenant = rentOut->findChild<QLineEdit *>(QStringLiteral("fkxm")))
                tenant->setText(QStringLiteral("周杰"));
            if (auto *occupants = rentOut->findChild<QLineEdit *>(QStringLiteral("rs")))
                occupants->setText(QStringLiteral("1"));
            if (auto *pick = rentOut->findChild<QWidget *>(QStringLiteral("pickTenant")))
                pick->show();
        });
    board = boardAt(frame, QStringLiteral("A-102"));
    camera.takeModal(QStringLiteral("renewal"), [&] { board->renewRoom(); });
    board = boardAt(frame, QStringLiteral("A-103"));
    camera.takeModal(QStringLiteral("checkout"), [&] { board->checkOutRoom(); });
    board = boardAt(frame, QStringLiteral("A-101"));
    camera.takeModal(
        QStringLiteral("charges"), [&] { board->roomCharges(); },
        [&](QWidget *charges) {
            auto *window = qobject_cast<RoomChargesWindow *>(charges);
            if (window)
                camera.takeModal(QStringLiteral("settlement"), [window] { window->settle(); });
        });

    // The expiry check of the menu lists the rooms near or past the end of their lease.
    frame.closeOtherWindows();
    if (QAction *expiry = frame.menuBar()->findChild<QAction *>(QStringLiteral("s_bjxx")))
        expiry->trigger();
    camera.take(newestWindow(frame), QStringLiteral("expiry"));
    frame.closeOtherWindows();

    // The guide itself in its help window (the pages beside the pictures folder), with a search done.
    qputenv("LANTING_GUIDE_DIR", QFileInfo(output).absolutePath().toLocal8Bit());
    if (HelpWindow *help = HelpWindow::showGuide(&frame)) {
        help->resize(1100, 700);
        help->search(QStringLiteral("押金"));
        camera.take(help, QStringLiteral("help"));
        help->close();
    }

    Clock::install(nullptr);
    Prompt::install(nullptr);
    return camera.failures() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(applicationTitle());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lanting.png")));
    installQtTranslations();
    if (argc < 2) {
        std::fprintf(stderr, "usage: guideshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(output)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    return takeAll(output);
}
