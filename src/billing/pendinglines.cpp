/*
 * Keeps the charge lines that wait for settlement in two copies, one in the local database and one
 * on the server, and keeps each pair linked. A local copy holds its server copy's key in bdiid; a
 * server copy holds the local key in its own bdiid and the workstation's identity in gzzid. A line
 * written before the local copy kept the server key is matched by local key, room and document
 * number instead. add writes both copies in one local and one server transaction, commits the
 * local one first and, when the server commit fails, asks the server what it holds. The room calls
 * read the local copies and reconcile them with the server's, dropping local orphans and restoring
 * lost ones; the remove calls delete both sides.
 */
#include "billing/pendinglines.h"

#include "data/database.h"
#include "data/query.h"
#include "data/refusal.h"
#include "data/schema.h"
#include "data/serverreach.h"
#include "data/textformat.h"
#include "data/workstationidentity.h"

#include <QHash>
#include <QSet>

namespace billing {
namespace {

// A null column becomes nothing rather than 0, so a line without a year or month keeps none.
std::optional<int> optionalColumn(const Query &query, const QString &column)
{
    if (query.isNull(column))
        return std::nullopt;
    return query.number(column);
}

// Read from a local row, iid is the local key and serverIid the server key; read from a server row
// the two swap meaning, as restoreOwnCopies relies on.
PendingLine readLine(const Query &query)
{
    const auto amount = [&query](const char *column) {
        return Decimal::fromVariant(query.value(QLatin1String(column)));
    };
    PendingLine line;
    line.iid = query.number(QStringLiteral("iid"));
    line.serverIid = query.number(QStringLiteral("bdiid"));
    line.zdlsh = query.text(QStringLiteral("zdlsh"));
    line.sgdh = query.text(QStringLiteral("sgdh"));
    line.fjbh = query.text(QStringLiteral("fjbh"));
    line.fjmc = query.text(QStringLiteral("fjmc"));
    line.fjlx = query.text(QStringLiteral("fjlx"));
    line.sflx = query.text(QStringLiteral("sflx"));
    line.fymc = query.text(QStringLiteral("fymc"));
    line.scdbsl = amount("scdbsl");
    line.bcdbsl = amount("bcdbsl");
    line.scsbsl = amount("scsbsl");
    line.bcsbsl = amount("bcsbsl");
    line.sl = amount("sl");
    line.dj = amount("dj");
    line.ysfje = amount("ysfje");
    line.zkje = amount("zkje");
    line.ssje = amount("ssje");
    line.czy = query.text(QStringLiteral("czy"));
    line.jzrq = textformat::toDate(query.value(QStringLiteral("jzrq")));
    line.nf = optionalColumn(query, QStringLiteral("nf"));
    line.yf = optionalColumn(query, QStringLiteral("yf"));
    line.fkiid = query.number(QStringLiteral("fkiid"));
    line.fkxm = query.text(QStringLiteral("fkxm"));
    line.tzbz = query.text(QStringLiteral("tzbz"));
    return line;
}

// Runs an update or delete of zf_fjsfmxlsb (the statement up to its condition) on the server copies of the lines and
// returns how many rows it changed; a "select count(*)" counts them. A copy is found by its own key with the local key
// and room, all of them in one statement; a line written before the local copy kept that key, by its local key, room
// and number on its own.
std::optional<int> onServerCopies(const QSqlDatabase &server, const QString &statement, const QVariantMap &params,
                                  const QList<PendingLine> &lines, QString *error)
{
    // Binds the shared params, then this call's keys; a select answers its first column, e.g. a
    // count(*), and any other statement answers the rows it changed, a select with no row counting
    // as 0.
    const auto runOne = [&](const QString &condition, const QVariantMap &keys) -> std::optional<int> {
        Query query(server, statement + condition);
        for (const QVariantMap *values : {&params, &keys}) {
            for (auto it = values->cbegin(); it != values->cend(); ++it)
                query.bind(it.key(), it.value());
        }
        if (!query.exec(error))
            return std::nullopt;
        if (query.raw().isSelect())
            return query.next() ? query.raw().value(0).toInt() : 0;
        return query.raw().numRowsAffected();
    };
    int changed = 0;
    QStringList keyed;
    QVariantMap keys;
    for (const PendingLine &line : lines) {
        // Lines that know their server key are gathered into one list of tuples matched by a
        // single statement; the others are run one by one.
        if (line.serverIid > 0) {
            // Each tuple gets its own numbered placeholders: the third keyed line binds :s2, :l2
            // and :r2.
            const QString n = QString::number(keyed.size());
            keyed << QStringLiteral("(:s%1,:l%1,:r%1)").arg(n);
            keys.insert(QStringLiteral("s") + n, line.serverIid);
            keys.insert(QStringLiteral("l") + n, line.iid);
            keys.insert(QStringLiteral("r") + n, notNull(line.fjbh));
            continue;
        }
        // A server copy's bdiid is the local key, so the local iid is compared with bdiid and
        // narrowed by number and room.
        const std::optional<int> one = runOne(QStringLiteral(" where bdiid= :bdiid and zdlsh= :zdlsh and fjbh= :fjbh "),
                                              {{QStringLiteral("bdiid"), line.iid},
                                               {QStringLiteral("zdlsh"), notNull(line.zdlsh)},
                                               {QStringLiteral("fjbh"), notNull(line.fjbh)}});
        if (!one)
            return std::nullopt;
        changed += *one;
    }
    if (!keyed.isEmpty()) {
        const std::optional<int> all =
            runOne(QStringLiteral(" where (iid, bdiid, fjbh) in (%1)").arg(keyed.join(u',')), keys);
        if (!all)
            return std::nullopt;
        changed += *all;
    }
    return changed;
}

// Whether the server copy of those keys is the copy of the local line: by its own key kept in the local copy, or for
// a line written before the local copy kept that key, by the local key and the number.
bool isServerCopyOf(const PendingLine &line, int serverIid, int bdiid, const QString &zdlsh)
{
    // Unlike onServerCopies no room is compared: both callers read only server copies of one room.
    // With a server key the number is not compared, so a renumbered copy still matches.
    if (line.serverIid > 0)
        return line.serverIid == serverIid && line.iid == bdiid;
    return line.iid == bdiid && line.zdlsh == zdlsh;
}

// Inserts and returns the new row's key.
std::optional<int> insertReturningKey(const QSqlDatabase &db, const QString &sql,
                                      const std::function<void(Query &)> &bindValues, QString *error)
{
    // PostgreSQL gives the new key through returning iid; other engines through lastInsertId.
    const bool pg = engineOf(db) == Engine::Postgres;
    Query insert(db, pg ? sql + QStringLiteral(" returning iid") : sql);
    bindValues(insert);
    if (!insert.exec(error))
        return std::nullopt;
    QVariant key;
    if (pg)
        key = insert.next() ? insert.raw().value(0) : QVariant();
    else
        key = insert.raw().lastInsertId();
    bool ok = false;
    const int iid = key.toInt(&ok);
    // A missing, non-numeric or non-positive key is reported as an error; the inserted row is left
    // to the caller's transaction.
    if (!ok || iid <= 0) {
        fail(error, QStringLiteral("无法读取新记录的编号"));
        return std::nullopt;
    }
    return iid;
}

// The suffix lets one statement carry many rows, each under its own parameter names: with suffix
// 3, zdlsh is bound as zdlsh3.
void bindPendingLine(Query &query, const PendingLine &line, const QString &suffix = QString())
{
    bindLineColumns(query, line, suffix);
    query.bind(QStringLiteral("zdlsh") + suffix, notNull(line.zdlsh))
        .bind(QStringLiteral("czy") + suffix, notNull(line.czy))
        .bind(QStringLiteral("tzbz") + suffix,
              line.tzbz.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : line.tzbz);
}

} // namespace

QVariant optionalInteger(const std::optional<int> &value)
{
    // The null carries the Int type, so it binds as an integer null.
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Int));
}

void bindLineColumns(Query &query, const PendingLine &line, const QString &suffix)
{
    const auto name = [&suffix](const char *column) { return QLatin1String(column) + suffix; };
    query.bind(name("sgdh"), notNull(line.sgdh))
        .bind(name("fjbh"), notNull(line.fjbh))
        .bind(name("fjmc"), notNull(line.fjmc))
        .bind(name("fjlx"), notNull(line.fjlx))
        .bind(name("sflx"), notNull(line.sflx))
        .bind(name("fymc"), notNull(line.fymc))
        .bind(name("scdbsl"), line.scdbsl.toVariant())
        .bind(name("bcdbsl"), line.bcdbsl.toVariant())
        .bind(name("scsbsl"), line.scsbsl.toVariant())
        .bind(name("bcsbsl"), line.bcsbsl.toVariant())
        .bind(name("sl"), line.sl.toVariant())
        .bind(name("dj"), line.dj.toVariant())
        .bind(name("ysfje"), line.ysfje.toVariant())
        .bind(name("zkje"), line.zkje.toVariant())
        .bind(name("ssje"), line.ssje.toVariant())
        .bind(name("jzrq"), line.jzrq)
        .bind(name("nf"), optionalInteger(line.nf))
        .bind(name("yf"), optionalInteger(line.yf))
        .bind(name("fkiid"), line.fkiid)
        .bind(name("fkxm"), notNull(line.fkxm));
}

PendingLines::PendingLines(QSqlDatabase local, QSqlDatabase server)
    : m_local(std::move(local)), m_server(std::move(server))
{
}

QString PendingLines::roomStatement()
{
    return QStringLiteral("select * from zf_fjsfmxlsb where fjbh= :fjbh  order by iid ");
}

std::optional<int> PendingLines::insertLocal(const PendingLine &line, QString *error) const
{
    return insertReturningKey(
        m_local, schema::PendingLineRow.insertStatement(), [&line](Query &query) { bindPendingLine(query, line); },
        error);
}

std::optional<int> PendingLines::insertServer(const PendingLine &line, int localIid, const QString &identity,
                                              QString *error) const
{
    // The server row has two columns the local one lacks: bdiid, the local key, and gzzid, the
    // workstation's identity.
    return insertReturningKey(
        m_server, schema::PendingLineRow.plus({QStringLiteral("bdiid"), QStringLiteral("gzzid")}).insertStatement(),
        [&line, localIid, &identity](Query &query) {
            bindPendingLine(query, line);
            query.bind(QStringLiteral("bdiid"), localIid).bind(QStringLiteral("gzzid"), identity);
        },
        error);
}

// On PostgreSQL the copies go a hundred to a statement, each row answering with its key and the local key it
// belongs to: a sheet of a whole building is a few dozen round trips instead of thousands. SQLite, a file next to
// the program, takes them one by one.
bool PendingLines::insertServerCopies(QList<PendingLine> &written, const QString &identity, QString *error) const
{
    // Any other engine gets one insert per line, each storing its server key in serverIid before
    // the next.
    if (engineOf(m_server) != Engine::Postgres) {
        for (PendingLine &line : written) {
            const std::optional<int> serverIid = insertServer(line, line.iid, identity, error);
            if (!serverIid)
                return false;
            line.serverIid = *serverIid;
        }
        return true;
    }
    constexpr qsizetype RowsPerStatement = 100;
    const schema::RowColumns target = schema::PendingLineRow.plus({QStringLiteral("bdiid"), QStringLiteral("gzzid")});
    // Keys come back matched by the local key in each returned row, so nothing depends on the
    // order of the returned rows.
    QHash<int, PendingLine *> byLocalKey;
    for (PendingLine &line : written)
        byLocalKey.insert(line.iid, &line);
    for (qsizetype first = 0; first < written.size(); first += RowsPerStatement) {
        // E.g. 250 lines go in statements of 100, 100 and 50 rows.
        const qsizetype count = std::min(RowsPerStatement, written.size() - first);
        Query insert(m_server, target.insertRowsStatement(count) + QStringLiteral(" returning iid, bdiid"));
        for (qsizetype row = 0; row < count; ++row) {
            const PendingLine &line = written.at(first + row);
            const QString suffix = QString::number(row);
            bindPendingLine(insert, line, suffix);
            insert.bind(QStringLiteral("bdiid") + suffix, line.iid).bind(QStringLiteral("gzzid") + suffix, identity);
        }
        if (!insert.exec(error))
            return false;
        while (insert.next()) {
            if (PendingLine *line = byLocalKey.value(insert.raw().value(1).toInt()))
                line->serverIid = insert.raw().value(0).toInt();
        }
    }
    // One line whose key did not come back fails the whole write with the same message as a single
    // insert.
    const bool everyKeyRead =
        std::all_of(written.cbegin(), written.cend(), [](const PendingLine &line) { return line.serverIid > 0; });
    return everyKeyRead || fail(error, QStringLiteral("无法读取新记录的编号"));
}

// Each local copy keeps the key of its server copy.
bool PendingLines::pointLocalCopies(const QList<PendingLine> &written, QString *error) const
{
    // Runs inside add's local transaction, after insertServerCopies has filled every serverIid.
    for (const PendingLine &line : written) {
        if (!execute(m_local, QStringLiteral("update zf_fjsfmxlsb set bdiid= :bdiid where iid= :iid"),
                     {{QStringLiteral("bdiid"), line.serverIid}, {QStringLiteral("iid"), line.iid}}, error))
            return false;
    }
    return true;
}

std::optional<int> PendingLines::add(const PendingLine &line, QString *error) const
{
    // The single-line form runs without server work and answers the one local key.
    const std::optional<QList<int>> keys = add(QList<PendingLine>{line}, ServerWork(), error);
    if (!keys)
        return std::nullopt;
    return keys->constFirst();
}

std::optional<QList<int>> PendingLines::add(const QList<PendingLine> &lines, const ServerWork &serverWork,
                                            QString *error) const
{
    QString reason;
    if (Transaction::isActiveOn(m_server)) {
        // Joined to the caller's transaction the server copies would commit after the local ones, unguarded.
        fail(error, QStringLiteral("待结算收费记录须在自己的服务器事务中写入"));
        return std::nullopt;
    }
    // Read before either transaction opens, so a missing identity writes nothing.
    const std::optional<QString> identity = workstationIdentity(m_local, error);
    if (!identity)
        return std::nullopt;
    QList<PendingLine> written;
    {
        // Both transactions open in immediate mode before anything is written; if either fails to
        // open, the reason is taken from the one that failed.
        Transaction local(m_local, Transaction::Mode::Immediate);
        Transaction server(m_server, Transaction::Mode::Immediate);
        if (!local.isActive() || !server.isActive()) {
            fail(error, local.isActive() ? server.errorText() : local.errorText());
            return std::nullopt;
        }
        for (const PendingLine &line : lines) {
            // Local copies go first because each server copy records its local key in bdiid.
            const std::optional<int> localIid = insertLocal(line, &reason);
            if (!localIid) {
                fail(error, reason);
                return std::nullopt;
            }
            PendingLine copy = line;
            copy.iid = *localIid;
            written << copy;
        }
        // A failure of the server copies or of the back-pointers returns before either commit.
        if (!insertServerCopies(written, *identity, &reason) || !pointLocalCopies(written, &reason)) {
            fail(error, reason);
            return std::nullopt;
        }
        // serverWork runs after every copy is written and before either commit; a false answer
        // stops the write with its reason.
        if (serverWork && !serverWork(&reason)) {
            fail(error, reason);
            return std::nullopt;
        }
        // The local copies commit first: should the server then fail, they are taken back here, where nothing
        // else writes; a local copy left without its server copy is dropped the next time the room is listed.
        if (!local.commit(&reason)) {
            fail(error, reason);
            return std::nullopt;
        }
        // On success the local keys are answered in the order of the lines.
        if (server.commit(&reason))
            return localKeys(written);
    }
    // Reached only when the server commit failed after the local commit went through.
    return afterFailedServerCommit(written, *identity, reason, error);
}

QString PendingLines::unknownOutcomeMessage(const QString &reason)
{
    return tr("保存收费记录时与服务器的连接中断（%1），无法确定服务器是否已经保存。本机保留了这些收费记录；"
              "下次打开本房间的收费时会与服务器核对：服务器上有的保留，没有的自动删除。")
        .arg(reason);
}

QList<int> PendingLines::localKeys(const QList<PendingLine> &lines)
{
    QList<int> keys;
    for (const PendingLine &line : lines)
        keys << line.iid;
    return keys;
}

// The server may have committed although its reply said otherwise or never came: what it holds decides. The lines
// went in one transaction, so one server copy found means all of them were written.
std::optional<QList<int>> PendingLines::afterFailedServerCommit(const QList<PendingLine> &written,
                                                                const QString &identity, const QString &reason,
                                                                QString *error) const
{
    QString unreachable;
    // The server is asked only when it can be reached; when it cannot, or the count fails, the
    // outcome is unknown and the local copies are kept.
    const std::optional<int> held =
        reachServer(m_server, &unreachable) ? ownServerCopies(m_server, written, identity, &unreachable) : std::nullopt;
    if (!held) {
        // The commit's own reason is preferred; the reachability reason is used only when the
        // commit gave none.
        fail(error, unknownOutcomeMessage(reason.isEmpty() ? unreachable : reason));
        return std::nullopt;
    }
    // One copy found means the commit went through, so the write is answered as a success.
    if (*held > 0)
        return localKeys(written);
    // No copy found means the server did not commit, so the local copies go too; a failure to
    // delete them is not reported, and dropOrphans removes them when the room is next read.
    removeLocalCopies(m_local, written, nullptr);
    fail(error, reason);
    return std::nullopt;
}

std::optional<int> PendingLines::ownServerCopies(const QSqlDatabase &server, const QList<PendingLine> &lines,
                                                 const QString &identity, QString *error)
{
    QStringList keys;
    // The identity narrows the count to this workstation's rows, and each line adds one (server
    // key, local key) tuple.
    QVariantMap params{{QStringLiteral("gzzid"), identity}};
    for (const PendingLine &line : lines) {
        const QString n = QString::number(keys.size());
        keys << QStringLiteral("(:s%1,:l%1)").arg(n);
        params.insert(QStringLiteral("s") + n, line.serverIid);
        params.insert(QStringLiteral("l") + n, line.iid);
    }
    // No lines: zero, without a statement.
    if (keys.isEmpty())
        return 0;
    Query query(server, QStringLiteral("select count(*) from zf_fjsfmxlsb where gzzid= :gzzid and (iid, bdiid) in (%1)")
                            .arg(keys.join(u',')));
    query.bind(params);
    if (!query.exec(error) || !query.next()) {
        // When exec or next fails without setting a reason, the query's own error text is used.
        if (error && error->isEmpty())
            *error = query.errorText();
        return std::nullopt;
    }
    return query.raw().value(0).toInt();
}

bool PendingLines::remove(int iid, QString *error) const
{
    Query read(m_local, QStringLiteral("select * from zf_fjsfmxlsb where iid= :iid "));
    read.bind(QStringLiteral("iid"), iid);
    if (!read.exec(error))
        return false;
    // A key missing from the local table counts as already removed.
    if (!read.next())
        return true;
    const QList<PendingLine> line{readLine(read)};
    {
        // The server copy is deleted and committed first and the local copy only after that, so a
        // failing server delete leaves both copies in place.
        Transaction server(m_server);
        if (!onServerCopies(m_server, QStringLiteral("delete from zf_fjsfmxlsb"), {}, line, error) ||
            !server.commit(error))
            return false;
    }
    // Should this fail, the local copy has no server copy left and dropOrphans removes it later.
    return removeLocalCopies(m_local, line, error);
}

std::optional<QList<PendingLine>> PendingLines::ofRoom(const QString &fjbh, QString *error) const
{
    Query query(m_local, roomStatement());
    query.bind(QStringLiteral("fjbh"), fjbh);
    if (!query.exec(error))
        return std::nullopt;
    QList<PendingLine> lines;
    while (query.next())
        lines << readLine(query);
    return lines;
}

std::optional<LinesTotal> PendingLines::total(const QString &fjbh, QString *error) const
{
    // Sums the local copies only, so the total covers the lines of this workstation.
    return readLinesTotal(m_local,
                          {QStringLiteral("select sum(ssje) as expr1001 from zf_fjsfmxlsb where fjbh= :fjbh  "),
                           {{QStringLiteral("fjbh"), fjbh}}},
                          error);
}

std::optional<PendingLines::OtherLines> PendingLines::ofOtherWorkstations(const QString &fjbh, QString *error) const
{
    const std::optional<QList<PendingLine>> here = ofRoom(fjbh, error);
    if (!here)
        return std::nullopt;
    // Every server copy of the room that pairs with no local line here is counted as another
    // workstation's.
    Query copies(m_server, QStringLiteral("select iid, bdiid, zdlsh, ssje from zf_fjsfmxlsb where fjbh= :fjbh "));
    copies.bind(QStringLiteral("fjbh"), fjbh);
    if (!copies.exec(error))
        return std::nullopt;
    OtherLines others;
    std::optional<Decimal> total = Decimal();
    while (copies.next()) {
        const int serverIid = copies.number(QStringLiteral("iid"));
        const int bdiid = copies.number(QStringLiteral("bdiid"));
        const QString zdlsh = copies.text(QStringLiteral("zdlsh"));
        if (std::any_of(here->cbegin(), here->cend(),
                        [&](const PendingLine &line) { return isServerCopyOf(line, serverIid, bdiid, zdlsh); }))
            continue;
        bool ok = false;
        const Decimal amount = Decimal::fromVariant(copies.value(QStringLiteral("ssje")), &ok);
        // An unreadable amount sets total to nothing; a total left as nothing after the loop is
        // reported as out of range.
        total = ok ? total + std::optional(amount) : std::nullopt;
        ++others.count;
    }
    if (!total) {
        fail(error, tr("总金额超出了可以显示的数值范围！"));
        return std::nullopt;
    }
    others.total = *total;
    return others;
}

std::optional<QString> PendingLines::renumber(const QString &fjbh, QString *error) const
{
    const std::optional<QList<PendingLine>> lines = ofRoom(fjbh, error);
    if (!lines)
        return std::nullopt;
    if (lines->isEmpty())
        return QString();
    // The first local line, in key order, gives the number every line of the room is brought to.
    const QString zdlsh = lines->constFirst().zdlsh;
    // The local copies change in a transaction that commits after the server's, so that a failing statement on
    // either side changes neither. Should the local commit itself fail, the server copies are still found by their
    // own key, and the next renumbering brings both to one number again.
    Transaction local(m_local);
    if (!execute(m_local, QStringLiteral("update zf_fjsfmxlsb set zdlsh= :zdlsh where fjbh= :fjbh "),
                 {{QStringLiteral("zdlsh"), notNull(zdlsh)}, {QStringLiteral("fjbh"), fjbh}}, error))
        return std::nullopt;
    {
        Transaction server(m_server);
        // The lines were read before the local update, so their old zdlsh still finds the server
        // copies of lines without a server key.
        if (!onServerCopies(m_server, QStringLiteral("update zf_fjsfmxlsb set zdlsh= :number"),
                            {{QStringLiteral("number"), notNull(zdlsh)}}, *lines, error) ||
            !server.commit(error))
            return std::nullopt;
    }
    if (!local.commit(error))
        return std::nullopt;
    return zdlsh;
}

std::optional<int> PendingLines::dropOrphans(const QString &fjbh, QString *error) const
{
    const std::optional<QList<PendingLine>> lines = ofRoom(fjbh, error);
    if (!lines)
        return std::nullopt;
    if (lines->isEmpty())
        return 0;
    Query copies(m_server, QStringLiteral("select iid, bdiid, zdlsh from zf_fjsfmxlsb where fjbh= :fjbh "));
    copies.bind(QStringLiteral("fjbh"), fjbh);
    if (!copies.exec(error))
        return std::nullopt;
    // The two sets mirror isServerCopyOf: one by (server key, local key), one by (local key,
    // number).
    QSet<QPair<int, int>> byKey;
    QSet<QPair<int, QString>> byNumber;
    while (copies.next()) {
        const int bdiid = copies.number(QStringLiteral("bdiid"));
        byKey.insert({copies.number(QStringLiteral("iid")), bdiid});
        byNumber.insert({bdiid, copies.text(QStringLiteral("zdlsh"))});
    }
    QList<PendingLine> orphans;
    for (const PendingLine &line : *lines) {
        const bool present =
            line.serverIid > 0 ? byKey.contains({line.serverIid, line.iid}) : byNumber.contains({line.iid, line.zdlsh});
        if (!present)
            orphans << line;
    }
    // Only local copies are removed; nothing on the server changes.
    if (!orphans.isEmpty() && !removeLocalCopies(m_local, orphans, error))
        return std::nullopt;
    return int(orphans.size());
}

std::optional<int> PendingLines::restoreOwnCopies(const QString &fjbh, QString *error) const
{
    const std::optional<QString> identity = workstationIdentity(m_local, error);
    // The room is read only when the identity could be read.
    const std::optional<QList<PendingLine>> here = identity ? ofRoom(fjbh, error) : std::nullopt;
    if (!here)
        return std::nullopt;
    Query copies(m_server,
                 QStringLiteral("select * from zf_fjsfmxlsb where fjbh= :fjbh and gzzid= :gzzid order by iid"));
    copies.bind(QStringLiteral("fjbh"), fjbh).bind(QStringLiteral("gzzid"), *identity);
    if (!copies.exec(error))
        return std::nullopt;
    QList<PendingLine> lost;
    while (copies.next()) {
        // Read from the server, the line's own key is the server's and its bdiid the local key.
        const PendingLine copy = readLine(copies);
        if (std::none_of(here->cbegin(), here->cend(), [&copy](const PendingLine &line) {
                // Here copy.iid is the server key and copy.serverIid the local key the server copy
                // pointed at.
                return isServerCopyOf(line, copy.iid, copy.serverIid, copy.zdlsh);
            }))
            lost << copy;
    }
    int restored = 0;
    for (const PendingLine &copy : std::as_const(lost)) {
        // A copy gone meanwhile counts as not restored rather than as an error.
        const std::optional<bool> done = restoreOne(copy, *identity, error);
        if (!done)
            return std::nullopt;
        restored += *done ? 1 : 0;
    }
    return restored;
}

// A new local copy, and the server copy pointed at it; true when restored, false when the server copy went
// meanwhile. Should the local commit fail after the server's, the server copy points at a key that does not exist
// and is restored again the next time.
std::optional<bool> PendingLines::restoreOne(const PendingLine &copy, const QString &identity, QString *error) const
{
    Transaction local(m_local, Transaction::Mode::Immediate);
    if (!local.isActive()) {
        fail(error, local.errorText());
        return std::nullopt;
    }
    const std::optional<int> localIid = insertLocal(copy, error);
    // The new local copy is pointed at the server key before the server side is touched.
    if (!localIid || !execute(m_local, QStringLiteral("update zf_fjsfmxlsb set bdiid= :bdiid where iid= :iid"),
                              {{QStringLiteral("bdiid"), copy.iid}, {QStringLiteral("iid"), *localIid}}, error))
        return std::nullopt;
    {
        Transaction server(m_server);
        // The server copy moves to the new local key only while it still points at the old one and
        // belongs to this workstation; a copy changed meanwhile matches no row.
        Query point(m_server, QStringLiteral("update zf_fjsfmxlsb set bdiid= :local where iid= :iid and "
                                             "bdiid= :old and gzzid= :gzzid"));
        point.bind(QStringLiteral("local"), *localIid)
            .bind(QStringLiteral("iid"), copy.iid)
            .bind(QStringLiteral("old"), copy.serverIid)
            .bind(QStringLiteral("gzzid"), identity);
        if (!point.exec(error))
            return std::nullopt;
        // No row changed: the call answers false before either commit.
        if (point.raw().numRowsAffected() != 1)
            return false;
        if (!server.commit(error))
            return std::nullopt;
    }
    if (!local.commit(error))
        return std::nullopt;
    return true;
}

std::optional<int> PendingLines::serverCopiesLeft(const QSqlDatabase &server, const QList<PendingLine> &lines,
                                                  QString *error)
{
    // A select through onServerCopies answers its count.
    return onServerCopies(server, QStringLiteral("select count(*) from zf_fjsfmxlsb"), {}, lines, error);
}

bool PendingLines::removeServerCopies(const QSqlDatabase &server, const QList<PendingLine> &lines, QString *error)
{
    const std::optional<int> removed =
        onServerCopies(server, QStringLiteral("delete from zf_fjsfmxlsb"), {}, lines, error);
    if (!removed)
        return false;
    // Fewer rows deleted than lines means some copies are gone: 5 lines with 3 deleted names 2.
    if (*removed != lines.size())
        return fail(error, tr("有%1条收费记录在服务器上已不存在（已结算或已被核销），本次结算没有保存，请重新结算。")
                               .arg(lines.size() - *removed));
    return true;
}

bool PendingLines::removeLocalCopies(const QSqlDatabase &local, const QList<PendingLine> &lines, QString *error)
{
    QStringList keys;
    QVariantMap params;
    for (const PendingLine &line : lines) {
        // Placeholders run :i0, :i1 and on; mid(1) drops the colon to give the parameter name.
        keys << QStringLiteral(":i%1").arg(keys.size());
        params.insert(keys.constLast().mid(1), line.iid);
    }
    // With no lines nothing runs and the answer is true.
    return lines.isEmpty() ||
           execute(local, QStringLiteral("delete from zf_fjsfmxlsb where iid in (%1)").arg(keys.join(u',')), params,
                   error);
}

std::optional<int> PendingLines::removeRoom(const QSqlDatabase &local, const QSqlDatabase &server, const QString &fjbh,
                                            QString *error)
{
    // Both connections must already be in a transaction, so the two deletes commit or fail with
    // the caller's other work.
    if (!Transaction::isActiveOn(local) || !Transaction::isActiveOn(server)) {
        fail(error, QStringLiteral("待结算收费记录只能在进行中的事务里删除"));
        return std::nullopt;
    }
    const QString sql = QStringLiteral("delete from zf_fjsfmxlsb where fjbh= :fjbh ");
    Query serverCopies(server, sql);
    serverCopies.bind(QStringLiteral("fjbh"), fjbh);
    if (!serverCopies.exec(error) || !execute(local, sql, {{QStringLiteral("fjbh"), fjbh}}, error))
        return std::nullopt;
    // Answers the server's count of deleted rows; the local count is not returned.
    return serverCopies.raw().numRowsAffected();
}

} // namespace billing
