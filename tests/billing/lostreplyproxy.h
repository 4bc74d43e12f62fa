#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <memory>

// A TCP proxy between a workstation and the PostgreSQL server, on a thread of its own, that can lose the reply to a
// commit: once armed, it passes the next "COMMIT" on to the server and then, instead of the server's reply, drops
// both sockets, so that the server has committed while the workstation hears only that the connection broke.
// The workstation must connect with sslmode=disable, so that the proxy sees the statements.
class LostReplyProxy
{
public:
    // What happens to the connections the workstation opens after the reply was lost.
    enum class Afterwards { Serve, Refuse };

    explicit LostReplyProxy(quint16 serverPort) : m_serverPort(serverPort)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_listener = new QTcpServer(&m_context);
                QObject::connect(m_listener, &QTcpServer::newConnection, &m_context, [this] { accept(); });
                m_listener->listen(QHostAddress::LocalHost);
                m_port = m_listener->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~LostReplyProxy()
    {
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                qDeleteAll(m_context.children());
                m_context.moveToThread(QCoreApplication::instance()->thread());
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    LostReplyProxy(const LostReplyProxy &) = delete;
    LostReplyProxy &operator=(const LostReplyProxy &) = delete;

    quint16 port() const { return m_port; }
    void loseNextCommitReply(Afterwards afterwards)
    {
        m_afterwards = afterwards;
        m_armed = true;
    }
    bool replyLost() const { return m_lost; }
    void serveAgain() { m_refusing = false; }

private:
    void accept()
    {
        while (QTcpSocket *client = m_listener->nextPendingConnection()) {
            if (m_refusing) {
                client->abort();
                client->deleteLater();
                continue;
            }
            auto *server = new QTcpSocket(&m_context);
            client->setParent(&m_context);
            server->connectToHost(QHostAddress::LocalHost, m_serverPort);
            if (!server->waitForConnected(5000)) {
                client->abort();
                continue;
            }
            auto dropping = std::make_shared<bool>(false);
            QObject::connect(client, &QTcpSocket::readyRead, server, [this, client, server, dropping] {
                const QByteArray data = client->readAll();
                // A simple query "COMMIT": 'Q', its length (4 + 7) and the text with its terminating zero.
                static const QByteArray commit("Q\0\0\0\x0b"
                                               "COMMIT\0",
                                               12);
                if (m_armed && data.contains(commit)) {
                    m_armed = false;
                    *dropping = true;
                }
                server->write(data);
            });
            QObject::connect(server, &QTcpSocket::readyRead, client, [this, client, server, dropping] {
                const QByteArray data = server->readAll();
                if (!*dropping) {
                    client->write(data);
                    return;
                }
                // The server has answered, so the commit is done: the workstation never hears of it.
                m_refusing = m_afterwards == Afterwards::Refuse;
                m_lost = true;
                client->abort();
                server->abort();
            });
            QObject::connect(client, &QTcpSocket::disconnected, server, [server] { server->disconnectFromHost(); });
            QObject::connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        }
    }

    quint16 m_serverPort;
    QThread m_thread;
    QObject m_context;
    QTcpServer *m_listener = nullptr;
    quint16 m_port = 0;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_refusing{false};
    std::atomic<Afterwards> m_afterwards{Afterwards::Serve};
};
