/*
 * Lays out the room's current lease as eleven caption and box pairs, two pairs to a row, plus the
 * "按月租" box and a hidden deposit box, and fills them from the lease read through m_charges
 * whenever showLease is called. Each box is registered in m_fields under a name, and showLease
 * writes to it through that same name. The "czlx" box is not in m_fields, so it is found by its
 * object name instead.
 */
#include "billing/ui/leasetab.h"

#include "app/databaseconnections.h"
#include "data/textformat.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

LeaseTab::LeaseTab(const QString &fjbh, QWidget *parent)
    : QWidget(parent), m_charges(databaseConnections()->adoacccon(), fjbh)
{
    auto *grid = new QGridLayout(this);
    const QList<QPair<QString, QString>> fields = {{QStringLiteral("leaseFjbh"), tr("房间编号")},
                                                   {QStringLiteral("leaseFjmc"), tr("房间名称")},
                                                   {QStringLiteral("zj"), tr("租价")},
                                                   {QStringLiteral("leaseFkxm"), tr("房客姓名")},
                                                   {QStringLiteral("rs"), tr("房客人数")},
                                                   {QStringLiteral("ksrq"), tr("合同起始")},
                                                   {QStringLiteral("dqrq"), tr("结束日期")},
                                                   {QStringLiteral("zqts"), tr("租期天数")},
                                                   {QStringLiteral("dbds"), tr("开租时电表度数")},
                                                   {QStringLiteral("sbds"), tr("开租时水表度数")},
                                                   {QStringLiteral("bzsm"), tr("单据备注")}};
    for (int i = 0; i < fields.size(); ++i) {
        // Two pairs to a row: i = 0 puts its caption in column 0 and its box in column 1 of row 0;
        // i = 1 uses columns 2 and 3 of row 0; i = 10 ("bzsm") sits alone in row 5.
        const int row = i / 2;
        const int column = i % 2 * 2;
        grid->addWidget(fieldCaption(fields.at(i).second, this), row, column);
        grid->addWidget(m_fields.add(fields.at(i).first, new QLineEdit(this)), row, column + 1);
    }
    auto *byMonth = new QCheckBox(tr("按月租"), this);
    byMonth->setObjectName(QStringLiteral("czlx"));
    // 11 / 2 + 1 = 6, so the box goes in row 6, just below the last field row, in the column of
    // the boxes.
    grid->addWidget(byMonth, int(fields.size()) / 2 + 1, 1);
    // The reservation deposit gets a box that is never placed in the layout, so it has no caption;
    // showLease still writes to it.
    m_fields.add(QStringLiteral("yj"), new QLineEdit(this))->hide();
    // The stretch in row 7 keeps the rows packed at the top.
    grid->setRowStretch(int(fields.size()) / 2 + 2, 1);
}

void LeaseTab::showLease()
{
    QString error;
    // On failure the reason is shown and every box keeps the text it had before.
    const std::optional<billing::LeaseInfo> lease = m_charges.leaseInfo(&error);
    if (!lease) {
        showMessage(error);
        return;
    }
    findChild<QCheckBox *>(QStringLiteral("czlx"))->setChecked(lease->byMonth);
    // The names must match those given to m_fields.add in the constructor, "yj" included; the
    // dates go through textformat::date.
    const QList<QPair<QString, QString>> texts = {{QStringLiteral("leaseFjbh"), lease->fjbh},
                                                  {QStringLiteral("leaseFjmc"), lease->fjmc},
                                                  {QStringLiteral("zj"), lease->price.toString()},
                                                  {QStringLiteral("leaseFkxm"), lease->fkxm},
                                                  {QStringLiteral("rs"), QString::number(lease->rs)},
                                                  {QStringLiteral("ksrq"), textformat::date(lease->ksrq)},
                                                  {QStringLiteral("dqrq"), textformat::date(lease->dqrq)},
                                                  {QStringLiteral("zqts"), QString::number(lease->zqts)},
                                                  {QStringLiteral("dbds"), lease->dbds.toString()},
                                                  {QStringLiteral("sbds"), lease->sbds.toString()},
                                                  {QStringLiteral("bzsm"), lease->bzsm},
                                                  {QStringLiteral("yj"), lease->reservationDeposit.toString()}};
    for (const auto &[name, text] : texts)
        m_fields.setText(name, text);
}
