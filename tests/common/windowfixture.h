#pragma once

#include "app/databaseconnections.h"
#include "common/fixturesetup.h"
#include "common/scriptedprompt.h"
#include "common/testdb.h"
#include "data/query.h"
#include "data/schema.h"

#include <QtTest>

// What a window test stands on: the data module with its main connection on a scratch database of either
// engine, and a scripted prompt that records what the window says.
struct WindowFixture : FixtureSetup
{
    explicit WindowFixture(Engine engine = Engine::Sqlite) : scratch(engine)
    {
        // The main connection opens as the login opens it, so that the data module knows its server.
        QString error;
        require(scratch.isValid(), QStringLiteral("no scratch database")) &&
            require(data.connectServer(scratch.target(), &error),
                    QStringLiteral("the main connection did not open on the scratch database: ") + error) &&
            require(schema::isComplete(db()), QStringLiteral("the scratch database lacks tables"));
    }
    QSqlDatabase db() const { return data.adoacccon(); }
    int count(const QString &sql, const QVariantMap &params = {}) const { return scalar(db(), sql, params).toInt(); }
    QString text(const QString &sql, const QVariantMap &params = {}) const
    {
        return scalar(db(), sql, params).toString();
    }
    // Runs a statement of the set-up; false (with the reason in failure()) when it fails.
    bool exec(const QString &sql, const QVariantMap &params = {})
    {
        QString error;
        return execute(db(), sql, params, &error) || fail(sql + QStringLiteral(": ") + error);
    }

    testdb::ScratchDatabase scratch;
    DatabaseConnections data;
    ScriptedPrompt prompt;
};
