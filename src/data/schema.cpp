#include "data/schema.h"

#include "data/audittrail.h"
#include "data/menucatalogue.h"
#include "data/query.h"
#include "platform/clock.h"

#include <QSet>
#include <QSqlRecord>
#include <QSysInfo>
#include <optional>

namespace schema {
namespace {

Column autonumber()
{
    return {QStringLiteral("iid"), ColumnType::Autonumber};
}
Column text(const char *name, int length = 0)
{
    return {QString::fromLatin1(name), ColumnType::Text, length};
}
Column integer(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Integer};
}
Column decimal(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Decimal};
}
Column date(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Date};
}
Column dateTime(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::DateTime};
}
Column binary(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Binary};
}

// Columns shared by pending and settled charge lines.
QList<Column> chargeLineColumns()
{
    return {autonumber(),      text("zdlsh", 16), text("sgdh"),  text("fjbh"),      text("fjmc"),
            text("fjlx"),      text("sflx"),      text("fymc"),  decimal("scdbsl"), decimal("bcdbsl"),
            decimal("scsbsl"), decimal("bcsbsl"), decimal("sl"), decimal("dj"),     decimal("ysfje"),
            decimal("zkje"),   decimal("ssje"),   text("czy"),   date("jzrq"),      integer("nf"),
            integer("yf"),     integer("fkiid"),  text("fkxm")};
}

QList<Table> buildTables()
{
    QList<Table> list;
    list.append({QStringLiteral("zf_fjb"),
                 {autonumber(),    text("fjbh"), text("fjmc"),    text("fjlx"),    decimal("fjmj"), text("fjzxqk"),
                  text("fjsb"),    text("fjyt"), integer("bjts"), decimal("rzjg"), decimal("yzjg"), decimal("dbds"),
                  decimal("sbds"), text("czlx"), text("fjzt"),    text("fjydzt"),  text("bzsm"),    date("ksrq"),
                  date("dqrq"),    date("yjrq"), integer("yfsl"), integer("zqts"), integer("rs"),   integer("fkiid"),
                  text("fkxm"),    text("sffj")}});
    list.append({QStringLiteral("zf_fkxxb"),
                 {autonumber(), text("fkxm"), text("mz"), text("zjlx"), text("zjhm"), text("xb"), text("fkhj"),
                  text("dhhm"), text("sjhm"), text("zy"), text("zzdw"), text("bzsm"), date("djrq"), text("pyzjh"),
                  text("sfrz"), text("picpath")}});

    QList<Column> pending = chargeLineColumns();
    // gzzid (工作站标识): on a server copy, the identity of the workstation that wrote it (zf_gzzb of its local
    // database), so that a workstation finds its own copies again after a lost reply or a lost local copy. Copies
    // written before it was kept have none.
    pending << text("tzbz") << integer("bdiid") << integer("its") << text("sjhm") << text("gzzid", 36);
    list.append({QStringLiteral("zf_fjsfmxlsb"), pending});

    QList<Column> settled = chargeLineColumns();
    settled << date("sfrq");
    list.append({QStringLiteral("zf_fjsfmxb"), settled});

    list.append({QStringLiteral("zf_fjsfhzb"),
                 {autonumber(), text("zdlsh", 16), text("sgdh"), text("fjbh"), text("fjmc"), text("fjlx"),
                  decimal("ysfje"), decimal("zkje"), decimal("ssje"), text("czy"), date("jzrq"), integer("nf"),
                  integer("yf"), text("fkxm"), integer("fkiid")}});
    list.append({QStringLiteral("zf_fjczbakb"),
                 {autonumber(), text("fjbh"), text("fjmc"), text("fjlx"), date("ksrq"), date("dqrq"), decimal("dbds"),
                  decimal("sbds"), text("fkxm"), integer("fkiid"), integer("rs"), text("zdlsh", 16)}});
    // 合同模板: one row, the contract every workstation prints, as rich text (htnr, HTML), with who changed it
    // last (czy) and when (xgsj).
    list.append({QStringLiteral("zf_htmb"), {autonumber(), text("htnr"), text("czy"), dateTime("xgsj")}});
    list.append({QStringLiteral("zf_ydb"),
                 {autonumber(), text("fjbh"), text("fjmc"), date("ksrq"), date("jsrq"), decimal("yj"), date("djrq"),
                  text("czy"), text("tell"), text("bz")}});
    list.append({QStringLiteral("zf_sfxmb"), {autonumber(), text("sfmc"), text("sflx"), decimal("dj")}});
    list.append({QStringLiteral("zf_fjfzszb"), {autonumber(), text("fzbz"), text("fznr")}});
    list.append({QStringLiteral("zf_sdfdjb"), {autonumber(), decimal("dfdj"), decimal("sfdj")}});
    // ckdtp (催款单图片): the picture printed on arrears notices, such as the office's payment code, as base64 of
    // its PNG, so that every workstation prints the same one and a backup carries it like any other text.
    list.append(
        {QStringLiteral("zf_dyszb"),
         {autonumber(), text("gsmc"), text("gsdh"), text("gsdz"), text("gsqt"), integer("zleft"), text("ckdtp")}});
    list.append(
        {QStringLiteral("zf_cwb"), {autonumber(), text("bz"), text("sm"), date("rq"), decimal("je"), text("czy")}});
    list.append({QStringLiteral("zf_cwsmb"), {autonumber(), text("bz"), text("sm")}});
    list.append({QStringLiteral("zf_sdb"), {autonumber(), text("bz")}});
    list.append({QStringLiteral("zf_spjhb"), {autonumber(), text("bz")}});
    list.append({QStringLiteral("userk"),
                 {autonumber(), text("dm", 7), text("loginuser", 10), text("pd", 10), text("userid", 3),
                  text("grant1", 50), decimal("yfjejx")}});
    list.append({QStringLiteral("fcd"), {autonumber(), text("ownerename", 50), text("ownercname", 50)}});
    list.append(
        {QStringLiteral("scd"), {autonumber(), text("ownerename", 50), text("funcename", 50), text("funccname", 50)}});
    list.append(
        {QStringLiteral("yhqxb"), {autonumber(), text("loginuser", 10), text("funcename", 50), text("funccname", 50)}});
    // The audit trail: one row per action that deletes or writes off business data, written in the action's
    // own transaction. czsj when (操作时间), czy the operator code (操作员), gzz the workstation's host name
    // (工作站), czdz what was done (操作动作, such as "删除房间"), fjbh the room and zdlsh the document it
    // concerns (empty when none), xq the details needed to tell what was lost (详情).
    list.append({QStringLiteral("zf_czrzb"),
                 {autonumber(), dateTime("czsj"), text("czy"), text("gzz"), text("czdz"), text("fjbh"),
                  text("zdlsh", 16), text("xq")}});
    // 工作站表: in a workstation's local database, its identity (gzzid) made once on the machine named jsjm
    // (计算机名); empty on the server.
    // 合同附件表: the signed contract of a lease, one row per file (a scanned page or a PDF). bakiid names the
    // lease by its row of the rental history zf_fjczbakb, fjbh its room; xh orders the pages, wjm is the file's
    // name, wjlx "图片" or "PDF", wjdx its size in bytes, nr its content; czy and tjsj who added it and when.
    list.append({QStringLiteral("zf_htfj"),
                 {autonumber(), integer("bakiid"), text("fjbh"), integer("xh"), text("wjm"), text("wjlx"),
                  integer("wjdx"), binary("nr"), text("czy"), dateTime("tjsj")}});
    list.append({QStringLiteral("zf_gzzb"), {autonumber(), text("gzzid", 36), text("jsjm")}});
    list.append({QStringLiteral("lanting_schema"), {integer("version")}});
    return list;
}

QString columnType(const Column &column, Engine engine)
{
    const bool pg = engine == Engine::Postgres;
    switch (column.type) {
    case ColumnType::Autonumber:
        return pg ? QStringLiteral("serial primary key") : QStringLiteral("integer primary key autoincrement");
    case ColumnType::Text:
        return column.length > 0 ? QStringLiteral("varchar(%1)").arg(column.length) : QStringLiteral("text");
    case ColumnType::Integer:
        return QStringLiteral("integer");
    case ColumnType::Decimal:
        return QStringLiteral("numeric");
    case ColumnType::Date:
        // SQLite keeps dates as ISO text so that comparisons and max() work as on PostgreSQL.
        return pg ? QStringLiteral("date") : QStringLiteral("text");
    case ColumnType::DateTime:
        // "yyyy-mm-dd hh:mm:ss" on SQLite.
        return pg ? QStringLiteral("timestamp(0)") : QStringLiteral("text");
    case ColumnType::Binary:
        return pg ? QStringLiteral("bytea") : QStringLiteral("blob");
    }
    return QStringLiteral("text");
}

bool hasTable(const QSqlDatabase &db, const QString &name)
{
    return db.tables().contains(name, Qt::CaseInsensitive);
}

bool addMissingColumns(const QSqlDatabase &db, const Table &table, QString *error)
{
    const QSqlRecord existing = db.record(table.name);
    for (const Column &column : table.columns) {
        if (existing.indexOf(column.name) >= 0 || column.type == ColumnType::Autonumber)
            continue;
        const QString sql = QStringLiteral("alter table %1 add column %2 %3")
                                .arg(table.name, column.name, columnType(column, engineOf(db)));
        if (!execute(db, sql, {}, error))
            return false;
    }
    return true;
}

// Rows that a unique index would refuse, named for the one who has to remove them.
bool refuseDuplicates(const QSqlDatabase &db, const Index &index, QString *error)
{
    const QStringList columns = index.columns.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList present;
    for (const QString &column : columns)
        present << column.trimmed() + QStringLiteral(" is not null");
    Query duplicates(db, QStringLiteral("select %1, count(*) as expr1001 from %2 where %3 group by %1 "
                                        "having count(*) > 1")
                             .arg(index.columns, index.table, present.join(QStringLiteral(" and "))));
    if (!duplicates.exec()) {
        *error = duplicates.errorText();
        return false;
    }
    if (!duplicates.next())
        return true;
    QStringList values;
    for (const QString &column : columns)
        values << duplicates.text(column.trimmed());
    *error = QStringLiteral("数据库无法升级：表 %1 中 %2 为“%3”的记录有 %4 条，只允许一条。请先删除多余的记录。")
                 .arg(index.table, index.columns, values.join(QStringLiteral("”、“")),
                      duplicates.text(QStringLiteral("expr1001")));
    return false;
}

bool createIndexes(const QSqlDatabase &db, QString *error)
{
    const bool pg = engineOf(db) == Engine::Postgres;
    for (const Index &index : indexes()) {
        if (index.unique && !refuseDuplicates(db, index, error))
            return false;
        const QString columns = pg && !index.postgresColumns.isEmpty() ? index.postgresColumns : index.columns;
        const QString sql =
            QStringLiteral("create %1index if not exists %2 on %3(%4)")
                .arg(index.unique ? QStringLiteral("unique ") : QString(), index.name, index.table, columns);
        if (!execute(db, sql, {}, error))
            return false;
    }
    return true;
}

// Version 2: documents are found by room and number together, so the index on the number alone gives way to
// the unique one on both.
bool upgradeTo2(const QSqlDatabase &db, QString *error)
{
    return execute(db, QStringLiteral("drop index if exists ix_zf_fjsfhzb_zdlsh"), {}, error);
}

// The lowest three-digit user id no operator holds, or nothing when all are taken.
std::optional<QString> freeUserId(const QSqlDatabase &db, QString *error)
{
    Query taken(db, QStringLiteral("select userid from userk where userid is not null"));
    if (!taken.exec()) {
        *error = taken.errorText();
        return std::nullopt;
    }
    QSet<QString> ids;
    while (taken.next())
        ids.insert(taken.text(QStringLiteral("userid")));
    for (int n = 1; n <= 999; ++n) {
        const QString id = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!ids.contains(id))
            return id;
    }
    *error = QStringLiteral("数据库无法升级：用户ID已经用完，无法为重复的用户ID另行分配");
    return std::nullopt;
}

// A user id is part of every document number, so two operators must never share one. The operator entered first
// keeps a shared id, the others get free ones; each change is recorded in the audit trail.
bool separateSharedUserIds(const QSqlDatabase &db, QString *error)
{
    Query shared(db, QStringLiteral("select iid, dm, userid from userk where userid in (select userid from userk "
                                    "where userid is not null group by userid having count(*) > 1) "
                                    "order by userid, iid"));
    if (!shared.exec()) {
        *error = shared.errorText();
        return false;
    }
    struct Holder
    {
        int iid;
        QString dm, userid;
    };
    QList<Holder> holders;
    while (shared.next())
        holders.append({shared.number(QStringLiteral("iid")), shared.text(QStringLiteral("dm")),
                        shared.text(QStringLiteral("userid"))});
    for (int i = 1; i < holders.size(); ++i) {
        const Holder &holder = holders.at(i);
        if (holder.userid != holders.at(i - 1).userid)
            continue; // the first holder of this id keeps it
        const std::optional<QString> id = freeUserId(db, error);
        if (!id || !execute(db, QStringLiteral("update userk set userid=:id where iid=:iid"),
                            {{QStringLiteral("id"), *id}, {QStringLiteral("iid"), holder.iid}}, error))
            return false;
        const AuditEntry entry{Clock::current().now(),
                               QString(),
                               QSysInfo::machineHostName(),
                               QStringLiteral("数据库升级：更改重复的用户ID"),
                               QString(),
                               QString(),
                               QStringLiteral("用户代号：%1；用户ID由“%2”改为“%3”").arg(holder.dm, holder.userid, *id)};
        if (!writeAudit(db, entry, error))
            return false;
    }
    return true;
}

// Entries that became usable in a later version: the operator admin gets them once. A new database (no operator
// yet) is granted everything when it is seeded.
bool grantNewEntriesToAdmin(const QSqlDatabase &db, const QStringList &names, QString *error)
{
    if (scalar(db, QStringLiteral("select count(*) from userk where dm='admin'")).toInt() == 0)
        return true;
    for (const QString &name : names) {
        const QVariantMap grant{{QStringLiteral("loginuser"), QStringLiteral("admin")},
                                {QStringLiteral("funcename"), name},
                                {QStringLiteral("funccname"), menuCaption(name)}};
        if (scalar(db, QStringLiteral("select count(*) from yhqxb where loginuser='admin' and funcename=:f"),
                   {{QStringLiteral("f"), name}})
                    .toInt() == 0 &&
            !execute(db, GrantRow.insertStatement(), grant, error))
            return false;
    }
    return true;
}

// Version 3: user ids become unique (the index follows the step).
bool upgradeTo3(const QSqlDatabase &db, QString *error)
{
    return separateSharedUserIds(db, error) &&
           grantNewEntriesToAdmin(db, {QStringLiteral("s_sjbf"), QStringLiteral("s_czrz")}, error);
}

// Version 5: userk.yfjejx was numeric(19,4) on PostgreSQL, which drops the fifth and sixth decimals; it becomes
// numeric like every other amount, its values unchanged. SQLite keeps any number alike.
bool upgradeTo5(const QSqlDatabase &db, QString *error)
{
    if (engineOf(db) != Engine::Postgres)
        return true;
    return execute(db, QStringLiteral("alter table userk alter column yfjejx type numeric"), {}, error);
}

// Version 8: the meter-reading sheet (抄表).
bool upgradeTo8(const QSqlDatabase &db, QString *error)
{
    return grantNewEntriesToAdmin(db, {QStringLiteral("s_cb")}, error);
}

// Version 9: the day-end report.
bool upgradeTo9(const QSqlDatabase &db, QString *error)
{
    return grantNewEntriesToAdmin(db, {QStringLiteral("s_rjbb")}, error);
}

// Version 10: the contract template's window, granted to admin.
bool upgradeTo10(const QSqlDatabase &db, QString *error)
{
    return grantNewEntriesToAdmin(db, {QStringLiteral("s_htmbsz")}, error);
}

struct UpgradeStep
{
    int version;
    bool (*run)(const QSqlDatabase &db, QString *error);
};

// What a version changes beyond the tables, columns and indexes that ensure() adds by itself, in order.
const UpgradeStep UpgradeSteps[] = {
    {2, upgradeTo2}, {3, upgradeTo3}, {5, upgradeTo5}, {8, upgradeTo8}, {9, upgradeTo9}, {10, upgradeTo10},
};

// Two workstations connecting to an old database at once upgrade one after the other.
bool takeUpgradeLock(const QSqlDatabase &db, QString *error)
{
    if (engineOf(db) != Engine::Postgres)
        return true; // the transaction began immediate
    return execute(db, QStringLiteral("select pg_advisory_xact_lock(8829)"), {}, error);
}

bool insertRow(const QSqlDatabase &db, const QString &sql, const QVariantMap &params, QString *error)
{
    return execute(db, sql, params, error);
}

bool seedCatalogue(const QSqlDatabase &db, QString *error)
{
    for (const MenuDefinition &menu : menuCatalogue()) {
        if (!menu.grantable)
            continue;
        const QVariant known = scalar(db, QStringLiteral("select count(*) from fcd where ownerename=:n"),
                                      {{QStringLiteral("n"), menu.name}});
        if (known.toInt() == 0 &&
            !insertRow(db, QStringLiteral("insert into fcd(ownerename,ownercname) values(:n,:c)"),
                       {{QStringLiteral("n"), menu.name}, {QStringLiteral("c"), menu.caption}}, error))
            return false;
        for (const MenuEntryDefinition &entry : menu.entries) {
            if (!entry.grantable())
                continue;
            const QVariant count = scalar(db, QStringLiteral("select count(*) from scd where funcename=:f"),
                                          {{QStringLiteral("f"), entry.name}});
            if (count.toInt() == 0 &&
                !insertRow(db, QStringLiteral("insert into scd(ownerename,funcename,funccname) values(:o,:f,:c)"),
                           {{QStringLiteral("o"), menu.name},
                            {QStringLiteral("f"), entry.name},
                            {QStringLiteral("c"), entry.caption}},
                           error))
                return false;
        }
    }
    return true;
}

bool grantEverythingToAdmin(const QSqlDatabase &db, QString *error)
{
    const auto grant = [&db, error](const QString &name, const QString &caption) {
        return insertRow(db, GrantRow.insertStatement(),
                         {{QStringLiteral("loginuser"), QStringLiteral("admin")},
                          {QStringLiteral("funcename"), name},
                          {QStringLiteral("funccname"), caption}},
                         error);
    };
    for (const MenuDefinition &menu : menuCatalogue()) {
        if (!menu.grantable)
            continue;
        if (!grant(menu.name, menu.caption))
            return false;
        for (const MenuEntryDefinition &entry : menu.entries) {
            if (entry.grantable() && !grant(entry.name, entry.caption))
                return false;
        }
    }
    return true;
}

// Rows a new database must hold. Runs only when the database had no schema version yet.
bool seedNewDatabase(const QSqlDatabase &db, QString *error)
{
    if (scalar(db, QStringLiteral("select count(*) from userk where dm='admin'")).toInt() == 0 &&
        !insertRow(db, OperatorRow.insertStatement(),
                   {{QStringLiteral("dm"), QStringLiteral("admin")},
                    {QStringLiteral("loginuser"), QStringLiteral("系统管理员")},
                    {QStringLiteral("pd"), QString::fromLatin1(InitialAdminPassword)},
                    {QStringLiteral("userid"), QStringLiteral("001")}},
                   error))
        return false;
    if (scalar(db, QStringLiteral("select count(*) from zf_sdfdjb")).toInt() == 0 &&
        !insertRow(db, QStringLiteral("insert into zf_sdfdjb(dfdj,sfdj) values(0,0)"), {}, error))
        return false;
    if (scalar(db, QStringLiteral("select count(*) from zf_dyszb")).toInt() == 0 &&
        !insertRow(db, ReceiptHeaderRow.insertStatement(),
                   {{QStringLiteral("gsmc"), notNull(QString())},
                    {QStringLiteral("gsdh"), notNull(QString())},
                    {QStringLiteral("gsdz"), notNull(QString())},
                    {QStringLiteral("gsqt"), notNull(QString())},
                    {QStringLiteral("zleft"), 2}},
                   error))
        return false;
    if (scalar(db, QStringLiteral("select count(*) from yhqxb where loginuser='admin'")).toInt() == 0 &&
        !grantEverythingToAdmin(db, error))
        return false;
    return true;
}

} // namespace

const QList<Table> &tables()
{
    static const QList<Table> list = buildTables();
    return list;
}

const QList<Index> &indexes()
{
    auto index = [](const char *name, const char *table, const char *columns, bool unique = false) {
        return Index{QString::fromLatin1(name), QString::fromLatin1(table), QString::fromLatin1(columns), unique};
    };
    static const QList<Index> list = [&index] {
        QList<Index> all = {
            index("ux_zf_fjb_fjbh", "zf_fjb", "fjbh", true),
            index("ux_userk_dm", "userk", "dm", true),
            // The user id is part of every document number of its operator.
            index("ux_userk_userid", "userk", "userid", true),
            // One document per room and number; the range on a number prefix that draws the next number reads
            // this index.
            index("ux_zf_fjsfhzb_fjbh_zdlsh", "zf_fjsfhzb", "fjbh, zdlsh", true),
            // A room has at most one reservation.
            index("ux_zf_ydb_fjbh", "zf_ydb", "fjbh", true),
            index("ix_zf_fjsfhzb_jzrq", "zf_fjsfhzb", "jzrq"),
            index("ix_zf_fjsfmxb_fjbh", "zf_fjsfmxb", "fjbh"),
            index("ix_zf_fjsfmxb_sfrq", "zf_fjsfmxb", "sfrq"),
            index("ix_zf_fjsfmxb_fjbh_sflx_iid", "zf_fjsfmxb", "fjbh, sflx, iid"),
            index("ix_zf_fjsfmxb_fymc_nf_yf", "zf_fjsfmxb", "fymc, nf, yf"),
            // The order of the line list, so that a page deep in the million lines without date bounds is read
            // along the index instead of sorting every row before it. (The documents go without one: an index
            // there that begins with fjbh would compete with the unique one that draws document numbers.)
            index("ix_zf_fjsfmxb_list", "zf_fjsfmxb", "fjbh, nf, yf, iid"),
            index("ix_zf_fjsfmxlsb_fjbh", "zf_fjsfmxlsb", "fjbh"),
            index("ix_zf_fjsfmxlsb_bdiid", "zf_fjsfmxlsb", "bdiid"),
            index("ix_zf_fjsfmxlsb_sflx_nf_yf", "zf_fjsfmxlsb", "sflx, nf, yf"),
            index("ix_zf_fjsfmxlsb_jzrq", "zf_fjsfmxlsb", "jzrq"),
            // The board asks on every refresh which rooms have a check-out line pending: the few marked lines
            // are read from this index alone, however many pending lines the workstations hold.
            index("ix_zf_fjsfmxlsb_tzbz_fjbh", "zf_fjsfmxlsb", "tzbz, fjbh"),
            index("ix_zf_fjczbakb_fjbh_ksrq", "zf_fjczbakb", "fjbh, ksrq"),
            index("ix_zf_cwb_bz_rq", "zf_cwb", "bz, rq"),
            index("ix_zf_czrzb_czsj", "zf_czrzb", "czsj"),
            index("ix_zf_fkxxb_fkxm", "zf_fkxxb", "fkxm"),
            index("ix_yhqxb_loginuser", "yhqxb", "loginuser"),
            index("ix_zf_htfj_bakiid_xh", "zf_htfj", "bakiid, xh"),
        };
        for (Index &documents : all) {
            if (documents.name == QLatin1String("ux_zf_fjsfhzb_fjbh_zdlsh"))
                documents.postgresColumns = QStringLiteral("fjbh, zdlsh collate \"C\"");
            // SQLite puts nulls first on its own; PostgreSQL is told to, as the lists ask.
            if (documents.name == QLatin1String("ix_zf_fjsfmxb_list"))
                documents.postgresColumns = QStringLiteral("fjbh, nf nulls first, yf nulls first, iid");
        }
        return all;
    }();
    return list;
}

const Table *findTable(const QString &name)
{
    for (const Table &table : tables()) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

QString createTableStatement(const Table &table, Engine engine)
{
    QStringList columns;
    for (const Column &column : table.columns)
        columns << column.name + QLatin1Char(' ') + columnType(column, engine);
    return QStringLiteral("create table if not exists %1 (%2)").arg(table.name, columns.join(QStringLiteral(", ")));
}

int storedVersion(const QSqlDatabase &db)
{
    if (!hasTable(db, QStringLiteral("lanting_schema")))
        return 0;
    return scalar(db, QStringLiteral("select max(version) from lanting_schema")).toInt();
}

QString newerVersionRefusal(const QSqlDatabase &db)
{
    const int version = storedVersion(db);
    if (version <= CurrentVersion)
        return QString();
    return QStringLiteral("数据库的版本是%1，本程序只认识到版本%2：数据库已被更新的程序升级过，本程序不能使用它，"
                          "请换用新版程序")
        .arg(version)
        .arg(CurrentVersion);
}

bool isComplete(const QSqlDatabase &db)
{
    const QStringList existing = db.tables();
    for (const Table &table : tables()) {
        if (!existing.contains(table.name, Qt::CaseInsensitive))
            return false;
    }
    return storedVersion(db) >= CurrentVersion;
}

bool ensure(const QSqlDatabase &db, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    Transaction transaction(db, Transaction::Mode::Immediate);
    if (!takeUpgradeLock(db, error))
        return false;
    const int version = storedVersion(db);
    if (version > CurrentVersion) {
        *error = newerVersionRefusal(db);
        return false;
    }
    for (const Table &table : tables()) {
        const bool exists = hasTable(db, table.name);
        if (!exists && !execute(db, createTableStatement(table, engineOf(db)), {}, error))
            return false;
        if (exists && !addMissingColumns(db, table, error))
            return false;
    }
    for (const UpgradeStep &step : UpgradeSteps) {
        if (version < step.version && !step.run(db, error))
            return false;
    }
    if (!createIndexes(db, error) || !seedCatalogue(db, error))
        return false;
    if (version == 0 && !seedNewDatabase(db, error))
        return false;
    if (version < CurrentVersion) {
        if (!execute(db, QStringLiteral("delete from lanting_schema"), {}, error) ||
            !execute(db, QStringLiteral("insert into lanting_schema(version) values(:v)"),
                     {{QStringLiteral("v"), CurrentVersion}}, error))
            return false;
    }
    return transaction.commit(error);
}

namespace {
QString valuesOf(const QStringList &columns, const QString &suffix)
{
    QStringList names;
    for (const QString &column : columns)
        names << QLatin1Char(':') + column + suffix;
    return QLatin1Char('(') + names.join(QLatin1Char(',')) + QLatin1Char(')');
}
} // namespace

QString RowColumns::insertStatement() const
{
    return QStringLiteral("insert into %1(%2) values%3")
        .arg(table, columns.join(QLatin1Char(',')), valuesOf(columns, QString()));
}

QString RowColumns::insertRowsStatement(qsizetype rows) const
{
    QStringList tuples;
    for (qsizetype row = 0; row < rows; ++row)
        tuples << valuesOf(columns, QString::number(row));
    return QStringLiteral("insert into %1(%2) values%3")
        .arg(table, columns.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')));
}

RowColumns RowColumns::plus(const QStringList &more) const
{
    return {table, columns + more};
}

} // namespace schema
