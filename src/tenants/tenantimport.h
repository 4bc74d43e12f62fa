#pragma once

#include "data/sheetimport.h"
#include "tenants/tenantregister.h"

namespace tenants {

// The import of tenants from a spreadsheet whose first row holds the tenant list's column titles: "房客姓名"
// must be there; "民族", "证件", "证件号码", "性别", "户籍", "电话号码", "手机号码", "现行职业", "工作单位", "备注"
// and "登记日期" may be. Other columns ("房客编号", "是否入住") are not read: every tenant comes in as a new one
// not living in a room ("否"), registered on the sheet's date or, without one, today.
//
// A row cannot be imported when its name is empty or its date of entry is no date. An identity number whose
// check character or birth date is wrong is noted; the row is imported all the same.
class TenantImport : public SheetImport
{
    Q_DECLARE_TR_FUNCTIONS(TenantImport)
public:
    explicit TenantImport(QSqlDatabase db) : SheetImport(std::move(db)) {}

    QString recordName() const override;

protected:
    QList<SheetField> fields() const override;
    bool prepareCheck(QString *error) override;
    void checkRow(const SheetColumns &columns, const QStringList &cells, ImportRow &row) override;
    bool writeRows(const QList<int> &rows, QString *error) override;

private:
    QList<NewTenant> m_tenants; // one per preview row
};

} // namespace tenants
