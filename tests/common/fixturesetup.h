#pragma once

#include <QByteArray>
#include <QDebug>
#include <QString>

// What a test fixture remembers of its set-up: the first step that failed. A QVERIFY inside a fixture's
// constructor or helper would end only that function and let the test go on with a broken fixture, so the
// fixture records the failure instead, and the test checks it before it goes on:
//     RoomFixture f(engine);
//     QVERIFY2(f.ready(), f.failure());
// Helpers that the test calls later return false as well, for a QVERIFY around the call.
class FixtureSetup
{
public:
    bool ready() const { return m_failure.isEmpty(); }
    const char *failure() const { return m_failure.constData(); }

protected:
    // Records the reason (the first one counts) and returns false.
    bool fail(const QString &why)
    {
        qWarning().noquote() << "fixture:" << why;
        if (m_failure.isEmpty())
            m_failure = why.toUtf8();
        return false;
    }
    bool require(bool ok, const QString &why) { return ok || fail(why); }

private:
    QByteArray m_failure;
};
