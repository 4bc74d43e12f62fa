#include "admin/backupcommand.h"
#include "app/databaseconnections.h"
#include "app/paths.h"
#include "app/programsettings.h"
#include "app/setup.h"
#include "app/translations.h"
#include "app/ui/logindialog.h"
#include "app/ui/mainwindow.h"
#include "app/ui/windowcatalogue.h"
#include "platform/prompt.h"
#include "platform/ui/qtprompt.h"
#include "platform/ui/windowgeometry.h"
#include "windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {
bool hasOption(int argc, char **argv, const char *option)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], option) == 0)
            return true;
    }
    return false;
}

int printVersion()
{
    std::printf("%s (lanting) %s\n", qPrintable(applicationTitle()), LANTING_PROGRAM_VERSION);
    return 0;
}

int runSetup(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runSetupCommand(QCoreApplication::arguments());
}

int runBackup(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBackupCommand(QCoreApplication::arguments());
}

// Watches for the login's first paint; once it is done, says how long the start took and ends the program.
class StartupProbe : public QObject
{
public:
    explicit StartupProbe(const QElapsedTimer &sinceStart) : m_sinceStart(sinceStart) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted && qobject_cast<LoginDialog *>(watched)) {
            m_painted = true;
            QTimer::singleShot(0, qApp, [this] {
                std::printf("login shown after %lld ms\n", static_cast<long long>(m_sinceStart.elapsed()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    const QElapsedTimer &m_sinceStart;
    bool m_painted = false;
};
} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (hasOption(argc, argv, "--version"))
        return printVersion();
    if (hasOption(argc, argv, "--init-local") || hasOption(argc, argv, "--init-server"))
        return runSetup(argc, argv);
    if (hasOption(argc, argv, "--backup"))
        return runBackup(argc, argv);

    useChineseLocale();
    QApplication app(argc, argv);
    // No display name: Qt would append it to every window title, the frame's included.
    QApplication::setApplicationName(applicationTitle());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lanting.png")));
    // Lets the desktop match the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("lanting"));
    installQtTranslations();
    ProgramSettings settings(programFileInProgramFolder());
    windowgeometry::keepDialogGeometry(QDir(programFolder()).filePath(QStringLiteral("windows.ini")));

    QtPrompt prompt;
    Prompt::install(&prompt);
    registerAllWindows();

    DatabaseConnections data;
    MainWindow frame(data, &settings);
    // --startup-probe: show the login at once, report the time since process start once it has been painted, and
    // end.
    StartupProbe probe(sinceStart);
    if (hasOption(argc, argv, "--startup-probe")) {
        frame.loginTimer().setInterval(0);
        app.installEventFilter(&probe);
    }
    // Without a window manager (a bare X server) maximising does nothing; start with the screen's size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();
    const int code = app.exec();
    Prompt::install(nullptr);
    return code;
}
