/*
 * Holds the program's two named Qt SQL connections and a cache of shared query models. The last
 * constructed instance is the one instance() returns, until it is destroyed. Each switch of the
 * main connection clears every cached model first, so no grid keeps rows read over the previous
 * connection. The destructor clears and deletes the models before closing both connections.
 */
#include "app/databaseconnections.h"

#include "data/schema.h"

namespace {
DatabaseConnections *s_instance = nullptr;
}

DatabaseConnections::DatabaseConnections(QObject *parent) : QObject(parent)
{
    s_instance = this;
}

DatabaseConnections::~DatabaseConnections()
{
    for (QSqlQueryModel *model : std::as_const(m_models))
        model->clear();
    qDeleteAll(m_models);
    m_models.clear();
    closeConnection(MainConnection);
    closeConnection(LocalConnection);
    if (s_instance == this)
        s_instance = nullptr;
}

DatabaseConnections *DatabaseConnections::instance()
{
    return s_instance;
}

QSqlDatabase DatabaseConnections::adoacccon() const
{
    // Passing false returns the named connection without opening it, so a closed connection comes
    // back as it is.
    return QSqlDatabase::database(MainConnection, false);
}

QSqlDatabase DatabaseConnections::bdado() const
{
    return QSqlDatabase::database(LocalConnection, false);
}

bool DatabaseConnections::openLocal(const QString &file, QString *error)
{
    return openConnection(LocalConnection, ConnectionTarget::sqliteFile(file, true), error) &&
           useWriteAheadLog(bdado(), error);
}

bool DatabaseConnections::openMainOnLocal(const QString &file, QString *error)
{
    for (QSqlQueryModel *model : std::as_const(m_models))
        model->clear();
    m_serverTarget.reset();
    return openConnection(MainConnection, ConnectionTarget::sqliteFile(file, true), error);
}

bool DatabaseConnections::connectServer(const ConnectionTarget &target, QString *error)
{
    for (QSqlQueryModel *model : std::as_const(m_models))
        model->clear();
    m_serverTarget.reset();
    if (!openConnection(MainConnection, target, error))
        return false;
    m_serverTarget = target;
    const QSqlDatabase db = adoacccon();
    const QString newer = schema::newerVersionRefusal(db);
    if (!newer.isEmpty()) {
        if (error)
            *error = newer;
        return false;
    }
    // Tables are created only when the schema check finds them incomplete.
    return schema::isComplete(db) || schema::ensure(db, error);
}

QSqlQueryModel *DatabaseConnections::model(const QString &name)
{
    // The reference into the hash lets a first lookup insert a null entry and fill it in place;
    // each model is parented to this object.
    QSqlQueryModel *&model = m_models[name];
    if (!model)
        model = new QSqlQueryModel(this);
    return model;
}
