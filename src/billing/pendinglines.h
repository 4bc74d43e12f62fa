#pragma once

#include "billing/linestotal.h"
#include "data/decimal.h"

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class Query;

namespace billing {

// The check-out mark of a pending line (tzbz): settling such a line frees the room.
inline const QString CheckOutMark = QStringLiteral("1");

// One pending charge line of zf_fjsfmxlsb, as written and read back.
struct PendingLine
{
    int iid = 0;       // the local copy's key
    int serverIid = 0; // the server copy's key, kept in the local copy's bdiid; 0 when unknown
    QString zdlsh, sgdh, fjbh, fjmc, fjlx, sflx, fymc;
    Decimal scdbsl, bcdbsl, scsbsl, bcsbsl, sl, dj, ysfje, zkje, ssje;
    QString czy;
    QDate jzrq;
    std::optional<int> nf, yf; // null on the lines of a lease
    int fkiid = 0;
    QString fkxm;
    QString tzbz; // CheckOutMark or empty (stored as null)

    bool isCheckOut() const { return tzbz == CheckOutMark; }
};

// An integer column that may be null (nf, yf), for binding.
QVariant optionalInteger(const std::optional<int> &value);
// Binds the columns a pending line shares with a settled one but the number and the operator (sgdh to fkxm, but
// czy), named as the statements name them, each name followed by the suffix.
void bindLineColumns(Query &query, const PendingLine &line, const QString &suffix = QString());

// Work on the server database that must stand or fall with the server copies written beside it (a lease writes
// its room row and history in the same transaction). Runs inside that transaction; false with the reason.
using ServerWork = std::function<bool(QString *error)>;

// The one place that writes, deletes and renumbers pending lines. Every line lives twice: the local copy in this
// workstation's database, and the server copy with bdiid = the local key. The local copy keeps the server copy's
// key in its own bdiid, so that the two are found again exactly even when another workstation's local keys,
// room and number are the same. Each action changes both copies or neither: the local transaction commits only
// after the server transaction has.
class PendingLines
{
    Q_DECLARE_TR_FUNCTIONS(PendingLines)
public:
    PendingLines(QSqlDatabase local, QSqlDatabase server);

    // Writes the line to both databases; its local key, or nothing with the reason. When the server's commit fails
    // the server is asked whether it holds the copies all the same (its reply may have been lost): if it does the
    // line stands; if it cannot be asked, the local copies stay and the reason says the outcome is not known
    // (unknownOutcomeMessage), to be settled the next time the room is listed.
    std::optional<int> add(const PendingLine &line, QString *error = nullptr) const;
    // Writes the lines, and runs the caller's server work in the same server transaction; the local keys in
    // order, or nothing (and nothing written anywhere) with the reason.
    std::optional<QList<int>> add(const QList<PendingLine> &lines, const ServerWork &serverWork,
                                  QString *error = nullptr) const;

    // Deletes the line of that local key from both databases. A line that is gone already is no error.
    bool remove(int iid, QString *error = nullptr) const;

    // The local copies of the room, in the order of entry (iid).
    std::optional<QList<PendingLine>> ofRoom(const QString &fjbh, QString *error = nullptr) const;
    // What the local copies of the room add up to (ssje); nothing, with the reason, when it cannot be read.
    std::optional<LinesTotal> total(const QString &fjbh, QString *error = nullptr) const;

    // The room's unsettled lines of other workstations: the server copies that are no copy of a line here.
    struct OtherLines
    {
        int count = 0;
        Decimal total;
    };
    std::optional<OtherLines> ofOtherWorkstations(const QString &fjbh, QString *error = nullptr) const;

    // Gives every line of the room the number of its first line (lowest iid), on both copies; the number, or
    // nothing with the reason. A room without lines gives an empty number.
    std::optional<QString> renumber(const QString &fjbh, QString *error = nullptr) const;

    // Local copies whose server copy is gone (settled from here when the local step failed, or written off on
    // the server): they are no longer owed and are removed here. The number removed, or nothing on a failure.
    std::optional<int> dropOrphans(const QString &fjbh, QString *error = nullptr) const;
    // Server copies of the room written by this workstation whose local copy is gone (a commit reply lost, the
    // program ended between the two commits): they are owed, and come back here as local copies. The number
    // restored, or nothing on a failure.
    std::optional<int> restoreOwnCopies(const QString &fjbh, QString *error = nullptr) const;

    static QString unknownOutcomeMessage(const QString &reason);
    // How many of the lines (local key, server key) the server holds as copies written by that workstation;
    // nothing, with the reason, when it cannot be read.
    static std::optional<int> ownServerCopies(const QSqlDatabase &server, const QList<PendingLine> &lines,
                                              const QString &identity, QString *error);

    // Statements for the server copies of the given lines, for the settlement's own server transaction.
    // Deletes each server copy; false, with the reason, unless every one was there.
    static bool removeServerCopies(const QSqlDatabase &server, const QList<PendingLine> &lines, QString *error);
    // How many of the lines still have their server copy.
    static std::optional<int> serverCopiesLeft(const QSqlDatabase &server, const QList<PendingLine> &lines,
                                               QString *error);
    // Deletes the local copies, in the caller's local transaction.
    static bool removeLocalCopies(const QSqlDatabase &local, const QList<PendingLine> &lines, QString *error);
    // Deletes every pending line of the room: the local copies here and the server copies of every workstation
    // (their own local copies are dropped as orphans when they next list the room). Runs inside the caller's
    // transactions on both connections, which must be active. The number of server copies removed, or nothing.
    static std::optional<int> removeRoom(const QSqlDatabase &local, const QSqlDatabase &server, const QString &fjbh,
                                         QString *error);

    // The local pending lines of a room for a grid, in order of entry.
    static QString roomStatement();

private:
    std::optional<int> insertLocal(const PendingLine &line, QString *error) const;
    std::optional<int> insertServer(const PendingLine &line, int localIid, const QString &identity,
                                    QString *error) const;
    bool insertServerCopies(QList<PendingLine> &written, const QString &identity, QString *error) const;
    bool pointLocalCopies(const QList<PendingLine> &written, QString *error) const;
    std::optional<QList<int>> afterFailedServerCommit(const QList<PendingLine> &written, const QString &identity,
                                                      const QString &reason, QString *error) const;
    std::optional<bool> restoreOne(const PendingLine &copy, const QString &identity, QString *error) const;
    static QList<int> localKeys(const QList<PendingLine> &lines);

    QSqlDatabase m_local;
    QSqlDatabase m_server;
};

} // namespace billing
