/*
 * Holds the statements and writes of the tenant register zf_fkxxb. List and picker statements are
 * returned as Statement values with named parameters for the caller to run. The register object
 * itself runs counts, inserts, updates, room lookups, deletion and option lists on its own
 * database handle. Every write stores texts through notNull and recomputes the initials pyzjh from
 * the name. add() and remove() each work inside a Transaction that is committed only after every
 * step succeeded.
 */
#include "tenants/tenantregister.h"

#include "app/operatorcontext.h"
#include "data/database.h"
#include "data/pinyin.h"
#include "data/refusal.h"
#include "data/rowbatch.h"
#include "data/textformat.h"
#include "tenants/idcard.h"

#include <QFileInfo>
#include <QSet>

namespace tenants {

namespace {

// Spaces on both sides let it be appended to any statement text.
const QString OrderByIid = QStringLiteral(" order by iid ");
const QString LetRoom = QStringLiteral("已租");

// A new tenant, not living in, as the add window and an import write it.
const schema::RowColumns NewTenantRow{QStringLiteral("zf_fkxxb"),
                                      {QStringLiteral("fkxm"), QStringLiteral("mz"), QStringLiteral("zjlx"),
                                       QStringLiteral("zjhm"), QStringLiteral("xb"), QStringLiteral("fkhj"),
                                       QStringLiteral("dhhm"), QStringLiteral("sjhm"), QStringLiteral("zy"),
                                       QStringLiteral("zzdw"), QStringLiteral("bzsm"), QStringLiteral("djrq"),
                                       QStringLiteral("pyzjh"), QStringLiteral("sfrz"), QStringLiteral("picpath")}};

// Binds the eleven typed fields and pyzjh but not sfrz or iid; update() binds those itself.
void bindTexts(Query &query, const TenantTexts &t)
{
    query.bind(QStringLiteral("fkxm"), notNull(t.fkxm))
        .bind(QStringLiteral("mz"), notNull(t.mz))
        .bind(QStringLiteral("zjlx"), notNull(t.zjlx))
        .bind(QStringLiteral("zjhm"), notNull(t.zjhm))
        .bind(QStringLiteral("xb"), notNull(t.xb))
        .bind(QStringLiteral("fkhj"), notNull(t.fkhj))
        .bind(QStringLiteral("dhhm"), notNull(t.dhhm))
        .bind(QStringLiteral("sjhm"), notNull(t.sjhm))
        .bind(QStringLiteral("zy"), notNull(t.zy))
        .bind(QStringLiteral("zzdw"), notNull(t.zzdw))
        .bind(QStringLiteral("bzsm"), notNull(t.bzsm))
        .bind(QStringLiteral("pyzjh"), notNull(PinyinInitials(t.fkxm)));
}

// Shape only, 17 digits then a digit or X; the checksum is left to idNumberChecksumOk.
bool looksLikeIdNumber(const QString &number)
{
    if (number.size() != 18)
        return false;
    for (int i = 0; i < 17; ++i) {
        if (number.at(i) < QLatin1Char('0') || number.at(i) > QLatin1Char('9'))
            return false;
    }
    const QChar last = number.at(17);
    return (last >= QLatin1Char('0') && last <= QLatin1Char('9')) || last.toUpper() == QLatin1Char('X');
}

} // namespace

TenantRegister::TenantRegister(QSqlDatabase db) : m_db(std::move(db)) {}

Statement TenantRegister::allTenants()
{
    return {QStringLiteral("select * from zf_fkxxb") + OrderByIid, {}};
}

Statement TenantRegister::search(const QString &text, const QString &livingFilter)
{
    // The same pattern is bound under three names, one per column searched.
    const QString pattern = prefixPattern(text);
    Statement statement{
        QStringLiteral("select * from zf_fkxxb where (%1 or %2 or %3) ")
            .arg(beginsWith("fkxm"), beginsWith("sjhm"), beginsWith("dhhm")),
        {{QStringLiteral("fkxm"), pattern}, {QStringLiteral("sjhm"), pattern}, {QStringLiteral("dhhm"), pattern}}};
    // An empty filter adds no sfrz condition, so tenants in either state are listed.
    if (!livingFilter.isEmpty()) {
        statement.sql += QStringLiteral(" and sfrz= :sfrz ");
        statement.params.insert(QStringLiteral("sfrz"), livingFilter);
    }
    statement.sql += OrderByIid;
    return statement;
}

Statement TenantRegister::tenantsToPick()
{
    return {QStringLiteral("select * from zf_fkxxb where sfrz= :sfrz") + OrderByIid,
            {{QStringLiteral("sfrz"), NotLiving}}};
}

Statement TenantRegister::searchToPick(const QString &text)
{
    const QString pattern = prefixPattern(text);
    return {
        QStringLiteral("select * from zf_fkxxb where (%1 or %2) and sfrz= :sfrz ")
                .arg(beginsWith("fkxm"), beginsWith("pyzjh")) +
            OrderByIid,
        {{QStringLiteral("fkxm"), pattern}, {QStringLiteral("pyzjh"), pattern}, {QStringLiteral("sfrz"), NotLiving}}};
}

std::optional<int> TenantRegister::count(QString *error) const
{
    Query query(m_db, QStringLiteral("select count(*) as expr1001 from zf_fkxxb "));
    if (!query.exec(error))
        return std::nullopt;
    // A query that returns no row counts as 0.
    return query.next() ? query.number(QStringLiteral("expr1001")) : 0;
}

bool TenantRegister::add(const NewTenant &tenant, QString *error)
{
    return add(QList<NewTenant>{tenant}, error);
}

bool TenantRegister::add(const QList<NewTenant> &tenants, QString *error)
{
    Transaction transaction(m_db);
    QList<QVariantList> rows;
    rows.reserve(tenants.size());
    for (const NewTenant &tenant : tenants) {
        const TenantTexts &t = tenant.texts;
        // A path kept from a read whose file has gone since would show no photo and mislead.
        const QString picpath = QFileInfo(tenant.picpath).isFile() ? tenant.picpath : QString();
        // The fifteen values follow the column order of NewTenantRow; a column added there needs
        // its value in the same place here.
        rows.append({notNull(t.fkxm), notNull(t.mz), notNull(t.zjlx), notNull(t.zjhm), notNull(t.xb), notNull(t.fkhj),
                     notNull(t.dhhm), notNull(t.sjhm), notNull(t.zy), notNull(t.zzdw), notNull(t.bzsm), tenant.djrq,
                     notNull(PinyinInitials(t.fkxm)), NotLiving, notNull(picpath)});
    }
    // A failed insert returns before the commit, so the commit is reached only after every row
    // went in.
    if (!insertRows(m_db, NewTenantRow, rows, error))
        return false;
    return transaction.commit(error);
}

bool TenantRegister::update(int iid, const TenantTexts &texts, QString *error)
{
    Query update(m_db, QStringLiteral("update zf_fkxxb set fkxm= :fkxm,mz= :mz,zjlx= :zjlx,zjhm= :zjhm,xb= :xb,"
                                      "fkhj= :fkhj,dhhm= :dhhm,sjhm= :sjhm,zy= :zy,zzdw= :zzdw,bzsm= :bzsm,"
                                      "pyzjh= :pyzjh,sfrz= :sfrz ") +
                           QStringLiteral(" where iid= :iid "));
    bindTexts(update, texts);
    // sfrz comes from the modify dialog's texts, unlike add(), which always writes NotLiving.
    update.bind(QStringLiteral("sfrz"), notNull(texts.sfrz)).bind(QStringLiteral("iid"), iid);
    return update.exec(error);
}

QString TenantRegister::livingRefusedMessage()
{
    return tr("此房客为入住状态不能删除！");
}

QString TenantRegister::letRoomRefusedMessage(const QStringList &rooms)
{
    return tr("此房客正在租用房间%1，不能删除！").arg(rooms.join(QStringLiteral("、")));
}

QString TenantRegister::deleteQuestion(const QString &name)
{
    return tr("您确定要删除房客姓名为：") + name + tr("记录吗？");
}

std::optional<QStringList> TenantRegister::roomsLetTo(int iid, QString *error) const
{
    // Ordered by room number, so the refusal message lists the rooms in that order.
    Query query(m_db, QStringLiteral("select fjbh from zf_fjb where fkiid= :fkiid and fjzt= :fjzt order by fjbh"));
    query.bind(QStringLiteral("fkiid"), iid).bind(QStringLiteral("fjzt"), LetRoom);
    if (!query.exec(error))
        return std::nullopt;
    QStringList rooms;
    while (query.next())
        rooms << query.text(QStringLiteral("fjbh"));
    return rooms;
}

bool TenantRegister::remove(int iid, QString *error)
{
    // The list decided on the row it shows; another workstation may have let a room to the tenant since. On
    // PostgreSQL the tenant's row is held until the commit.
    Transaction transaction(m_db, Transaction::Mode::Immediate);
    const bool pg = engineOf(m_db) == Engine::Postgres;
    Query tenant(m_db, QStringLiteral("select * from zf_fkxxb where iid= :iid") +
                           (pg ? QStringLiteral(" for update") : QString()));
    tenant.bind(QStringLiteral("iid"), iid);
    // A lock held past the timeout becomes the held-elsewhere message naming the tenant's key; any
    // other failure passes the query's own error text on.
    if (!tenant.exec())
        return fail(error, tenant.failure() == DatabaseFailure::LockTimeout
                               ? heldElsewhereMessage(tr("房客（编号%1）").arg(iid))
                               : tenant.errorText());
    if (!tenant.next())
        return transaction.commit(error); // deleted elsewhere already
    // The living check comes before the room lookup, so a tenant who is both living in and letting
    // a room gets the living message.
    if (tenant.text(QStringLiteral("sfrz")) == Living)
        return fail(error, livingRefusedMessage());
    const std::optional<QStringList> rooms = roomsLetTo(iid, error);
    // roomsLetTo has already filled error, so only false is returned here.
    if (!rooms)
        return false;
    if (!rooms->isEmpty())
        return fail(error, letRoomRefusedMessage(*rooms));

    // The details are taken from the row read above, before it is deleted, for the audit entry.
    const QString details =
        tr("房客编号：%1；房客姓名：%2；证件：%3；证件号码：%4；登记日期：%5；照片：%6")
            .arg(QString::number(iid), tenant.text(QStringLiteral("fkxm")), tenant.text(QStringLiteral("zjlx")),
                 tenant.text(QStringLiteral("zjhm")), textformat::date(tenant.value(QStringLiteral("djrq"))),
                 tenant.text(QStringLiteral("picpath")));
    // Chained with &&: a failed delete skips the audit and the commit, and a failed audit skips
    // the commit.
    return execute(m_db, QStringLiteral("delete from zf_fkxxb where iid= :iid "), {{QStringLiteral("iid"), iid}},
                   error) &&
           writeAudit(m_db, auditEntry(tr("删除房客"), QString(), details), error) && transaction.commit(error);
}

const QStringList &TenantRegister::nations()
{
    static const QStringList list = {
        tr("汉族"),   tr("蒙古族"), tr("回族"),       tr("藏族"),     tr("维吾尔族"), tr("苗族"),     tr("壮族"),
        tr("布依族"), tr("朝鲜族"), tr("满族"),       tr("侗族"),     tr("瑶族"),     tr("白族"),     tr("土家族"),
        tr("啥尼族"), tr("傣族"),   tr("黎族"),       tr("高山族"),   tr("拉祜族"),   tr("水族"),     tr("东乡族"),
        tr("纳西族"), tr("景颇族"), tr("柯尔克孜族"), tr("布朗族"),   tr("撒拉族"),   tr("毛难族"),   tr("仡佬族"),
        tr("锡伯族"), tr("阿昌族"), tr("普米族"),     tr("塔吉克族"), tr("怒族"),     tr("俄罗斯族"), tr("鄂温克族"),
        tr("德昂族"), tr("保安族"), tr("裕固族"),     tr("京族"),     tr("塔塔尔族"), tr("独龙族"),   tr("基诺族")};
    return list;
}

const QStringList &TenantRegister::documentKinds()
{
    static const QStringList list = {tr("身份证"), tr("军官证"), tr("驾驶证"), tr("学生证")};
    return list;
}

const QStringList &TenantRegister::sexes()
{
    static const QStringList list = {tr("男"), tr("女")};
    return list;
}

std::optional<QStringList> TenantRegister::optionList(const QString &column, const QStringList &fixed,
                                                      QString *error) const
{
    static const QSet<QString> columns = {QStringLiteral("mz"), QStringLiteral("zjlx"), QStringLiteral("xb")};
    // The column's name goes into the statement: only the three of the lists.
    if (!columns.contains(column)) {
        fail(error, QStringLiteral("no option list for %1").arg(column));
        return std::nullopt;
    }
    // Aliased to fznr so that the same column name reads every list.
    Query query(m_db, QStringLiteral("select distinct %1 as fznr from zf_fkxxb order by fznr").arg(column));
    if (!query.exec(error))
        return std::nullopt;
    QStringList entries = fixed;
    while (query.next()) {
        const QString value = query.text(QStringLiteral("fznr"));
        // Blank values and ones already offered are skipped: fixed {男, 女} with stored "", "女",
        // "未知" gives {男, 女, 未知}.
        if (!value.trimmed().isEmpty() && !entries.contains(value))
            entries << value;
    }
    return entries;
}

QString idNumberWarning(const QString &number)
{
    // Empty for text not shaped like an identity number, so other document kinds and partial
    // numbers raise nothing.
    if (!looksLikeIdNumber(number) || idNumberChecksumOk(number))
        return QString();
    return TenantRegister::tr("证件号码“%1”的校验位或出生日期不正确，请核对。").arg(number);
}

QString idNumberQuestion(const QString &number)
{
    const QString warning = idNumberWarning(number);
    // An empty warning stays empty, so the caller gets empty text exactly when there is nothing to
    // ask.
    return warning.isEmpty() ? warning : warning + TenantRegister::tr("\n仍要保存吗？");
}

std::optional<Refusal> newTenantRefusal(const TenantTexts &texts)
{
    // Blanks only count as empty: "  " is refused, and the refusal names fkxm as the field.
    if (texts.fkxm.trimmed().isEmpty())
        return Refusal{QStringLiteral("fkxm"), TenantRegister::tr("房客姓名不能为空！")};
    return std::nullopt;
}

} // namespace tenants
