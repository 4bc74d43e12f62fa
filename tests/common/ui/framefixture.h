#pragma once

// The main window over a fresh local database that serves as the server too, with every window of the program
// registered, as a menu entry test needs it. The catalogue is cleared again when the fixture goes.
#include "app/databaseconnections.h"
#include "app/programsettings.h"
#include "app/ui/mainwindow.h"
#include "app/ui/windowcatalogue.h"
#include "common/testhome.h"
#include "windows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

class FrameFixture
{
public:
    FrameFixture() : m_settings(m_home.path() + QStringLiteral("/lanting"))
    {
        if (!m_data.openLocal(m_home.localDatabase(), &m_error) ||
            !m_data.openMainOnLocal(m_home.localDatabase(), &m_error))
            return;
        m_frame = std::make_unique<MainWindow>(m_data, &m_settings);
        windowcatalogue::clear();
        registerAllWindows();
    }
    ~FrameFixture()
    {
        m_frame.reset();
        windowcatalogue::clear();
    }
    FrameFixture(const FrameFixture &) = delete;
    FrameFixture &operator=(const FrameFixture &) = delete;

    bool ready() const { return m_frame != nullptr; }
    const QString &error() const { return m_error; }
    MainWindow &frame() { return *m_frame; }
    // The working windows open in the frame, after the ones closed meanwhile are gone.
    QList<QMdiSubWindow *> openWindows() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_frame->clientArea()->subWindowList();
    }

private:
    TestHome m_home;
    ProgramSettings m_settings;
    DatabaseConnections m_data;
    QString m_error;
    std::unique_ptr<MainWindow> m_frame;
};
