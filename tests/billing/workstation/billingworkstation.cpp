// One workstation of the concurrency test, as a process of its own: its own local database file, the shared server.
//     billing_workstation HOST PORT DATABASE LOCALFILE INDEX SETTLEMENTS
// Settles SETTLEMENTS times over the rooms R1 to R5 under the operator id 007, each time one to three lines saved
// as the charges window saves them (numbered by NextDocumentNumber), and prints the number of lines it settled.
#include "billing/pendinglines.h"
#include "billing/settlement.h"
#include "data/database.h"
#include "data/documentnumber.h"
#include "data/query.h"
#include "data/schema.h"
#include "platform/clock.h"
#include "workstationline.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

constexpr int Rooms = 5;
const QString UserId = QStringLiteral("007");

int fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return fail(QStringLiteral("usage: billing_workstation HOST PORT DATABASE LOCALFILE INDEX SETTLEMENTS"));
    ConnectionTarget target;
    target.engine = Engine::Postgres;
    target.host = args.at(1);
    target.port = args.at(2).toInt();
    target.database = args.at(3);
    const int index = args.at(5).toInt();
    const int settlements = args.at(6).toInt();
    QString error;
    if (!openConnection(QStringLiteral("server"), target, &error) ||
        !openConnection(QStringLiteral("local"), ConnectionTarget::sqliteFile(args.at(4), false), &error))
        return fail(error);
    const QSqlDatabase server = QSqlDatabase::database(QStringLiteral("server"), false);
    const QSqlDatabase local = QSqlDatabase::database(QStringLiteral("local"), false);
    if (!schema::ensure(local, &error) || !execute(server, QStringLiteral("set lock_timeout = '60s'"), {}, &error))
        return fail(error);

    const billing::PendingLines pending(local, server);
    const billing::Settlement settlement(local, server);
    int settledLines = 0;
    for (int i = 0; i < settlements; ++i) {
        const QString room = QStringLiteral("R%1").arg((index + i) % Rooms + 1);
        const int count = 1 + (index + i) % 3;
        for (int k = 0; k < count; ++k) {
            const std::optional<QString> zdlsh =
                NextDocumentNumber(server, room, Clock::current().today(), UserId, &error);
            if (!zdlsh || !pending.add(workstationLine(room, index, i, k, *zdlsh), &error))
                return fail(QStringLiteral("saving a line: %1").arg(error));
        }
        const auto prepared = settlement.prepare(room, &error);
        if (!prepared)
            return fail(QStringLiteral("preparing: %1").arg(error));
        if (prepared->lines.size() != count)
            return fail(
                QStringLiteral("%1 lines pending for %2, %3 saved").arg(prepared->lines.size()).arg(room).arg(count));
        const Decimal discount = Decimal(i % 2);
        const auto settled = settlement.settle(prepared->lines, {prepared->due, discount, *(prepared->due - discount)},
                                               {QStringLiteral("clerk"), UserId}, &error);
        if (!settled || !settled->warning.isEmpty())
            return fail(QStringLiteral("settling: %1%2").arg(error, settled ? settled->warning : QString()));
        settledLines += count;
    }
    std::printf("%d\n", settledLines);
    return 0;
}
