// One workstation of the standby test, as a process of its own: its own local database file, the office's server
// field naming the primary and its standby.
//     failover_workstation SERVERS DATABASE LOCALFILE INDEX ROOMS STOPFILE
// Settles the rooms R1 to R<ROOMS> in turn, one line a settlement, until STOPFILE exists. Each settlement it was
// told succeeded goes to standard output as "settled ROOM NUMBER PORT" (PORT: the server that answered); a failed
// step goes to standard error, and the workstation goes on as an operator would, pressing again.
#include "billing/pendinglines.h"
#include "billing/settlement.h"
#include "data/database.h"
#include "data/documentnumber.h"
#include "data/query.h"
#include "data/schema.h"
#include "platform/clock.h"
#include "workstationline.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

const QString UserId = QStringLiteral("007");
const QString ServerConnection = QStringLiteral("server");

// One round on a room: the lines left over from a round that failed are settled first, a new line otherwise.
std::optional<QString> settleOnce(const QString &room, int index, int round, QString *error)
{
    const QSqlDatabase server = QSqlDatabase::database(ServerConnection, false);
    const QSqlDatabase local = QSqlDatabase::database(QStringLiteral("local"), false);
    const billing::PendingLines pending(local, server);
    const billing::Settlement settlement(local, server);
    auto prepared = settlement.prepare(room, error);
    if (prepared && prepared->lines.isEmpty()) {
        const std::optional<QString> zdlsh = NextDocumentNumber(server, room, Clock::current().today(), UserId, error);
        if (!zdlsh || !pending.add(workstationLine(room, index, round, 0, *zdlsh), error))
            return std::nullopt;
        prepared = settlement.prepare(room, error);
    }
    if (!prepared)
        return std::nullopt;
    const auto settled = settlement.settle(prepared->lines, {prepared->due, Decimal(0), prepared->due},
                                           {QStringLiteral("clerk"), UserId}, error);
    if (!settled)
        return std::nullopt;
    return settled->zdlsh;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: failover_workstation SERVERS DATABASE LOCALFILE INDEX ROOMS STOPFILE\n");
        return 2;
    }
    ConnectionTarget target = ConnectionTarget::fromServerField(args.at(1));
    target.database = args.at(2);
    const int index = args.at(4).toInt();
    const int rooms = args.at(5).toInt();
    QString error;
    if (!openConnection(ServerConnection, target, &error) ||
        !openConnection(QStringLiteral("local"), ConnectionTarget::sqliteFile(args.at(3), false), &error) ||
        !schema::ensure(QSqlDatabase::database(QStringLiteral("local"), false), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    for (int round = 0; !QFile::exists(args.at(6)); ++round) {
        const QString room = QStringLiteral("R%1").arg((index + round) % rooms + 1);
        const std::optional<QString> zdlsh = settleOnce(room, index, round, &error);
        if (!zdlsh) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(room), qPrintable(error));
            // The next round reconnects by itself, as the program's next action does.
            continue;
        }
        const int port =
            scalar(QSqlDatabase::database(ServerConnection, false), QStringLiteral("select inet_server_port()"))
                .toInt();
        std::printf("settled %s %s %d\n", qPrintable(room), qPrintable(*zdlsh), port);
        std::fflush(stdout);
    }
    return 0;
}
