/*
 * Maps a tenant spreadsheet onto the tenant register through the SheetImport steps. fields() gives
 * the column titles and their keys, and checkRow() turns each preview row into a NewTenant kept in
 * m_tenants. writeRows() hands the rows chosen to TenantRegister::add in a single call.
 */
#include "tenants/tenantimport.h"

#include "platform/clock.h"

namespace tenants {

QString TenantImport::recordName() const
{
    return tr("房客");
}

QList<SheetField> TenantImport::fields() const
{
    // Only the name entry lacks the false flag; it is the one column the sheet must have.
    return {{tr("房客姓名"), QStringLiteral("fkxm")},        {tr("民族"), QStringLiteral("mz"), false},
            {tr("证件"), QStringLiteral("zjlx"), false},     {tr("证件号码"), QStringLiteral("zjhm"), false},
            {tr("性别"), QStringLiteral("xb"), false},       {tr("户籍"), QStringLiteral("fkhj"), false},
            {tr("电话号码"), QStringLiteral("dhhm"), false}, {tr("手机号码"), QStringLiteral("sjhm"), false},
            {tr("现行职业"), QStringLiteral("zy"), false},   {tr("工作单位"), QStringLiteral("zzdw"), false},
            {tr("备注"), QStringLiteral("bzsm"), false},     {tr("登记日期"), QStringLiteral("djrq"), false}};
}

bool TenantImport::prepareCheck(QString *)
{
    // Cleared at each check so that entry i of m_tenants stays the tenant of preview row i.
    m_tenants.clear();
    return true;
}

void TenantImport::checkRow(const SheetColumns &columns, const QStringList &cells, ImportRow &row)
{
    auto cell = [&](const char *key) { return columns.value(cells, QLatin1String(key)); };
    NewTenant tenant;
    TenantTexts &t = tenant.texts;
    t.fkxm = cell("fkxm");
    t.mz = cell("mz");
    t.zjlx = cell("zjlx");
    t.zjhm = cell("zjhm");
    t.xb = cell("xb");
    t.fkhj = cell("fkhj");
    t.dhhm = cell("dhhm");
    t.sjhm = cell("sjhm");
    t.zy = cell("zy");
    t.zzdw = cell("zzdw");
    t.bzsm = cell("bzsm");
    t.sfrz = NotLiving;
    requireCell(tr("房客姓名"), t.fkxm, row);
    // A date cell that yields no date leaves djrq null; the tenant is still appended below, so the
    // row numbers stay aligned.
    tenant.djrq = dateCell(tr("登记日期"), cell("djrq"), today(), row).value_or(QDate());
    const QString warning = idNumberWarning(t.zjhm);
    if (!warning.isEmpty())
        row.notes << warning;
    m_tenants.append(tenant);
}

bool TenantImport::writeRows(const QList<int> &rows, QString *error)
{
    QList<NewTenant> tenants;
    // Each row number indexes m_tenants, which holds one tenant per preview row.
    for (int row : rows)
        tenants.append(m_tenants.at(row));
    return TenantRegister(m_db).add(tenants, error);
}

} // namespace tenants
