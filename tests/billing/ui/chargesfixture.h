#pragma once

#include "app/operatorcontext.h"
#include "app/ui/windowcatalogue.h"
#include "billing/ui/roomchargeswindow.h"
#include "common/testclock.h"
#include "common/widgets.h"
#include "common/windowfixture.h"
#include "platform/ui/printoutput.h"
#include "rooms/ui/roomfixture.h"

#include <QTemporaryDir>

// The charges window's world: the data module's main connection on a server database of either engine, its
// local connection on a workstation file, a let room with its tenant, the charge items, an operator, a clock on
// 6 May 2024, and receipts going into a PDF file.
struct ChargesFixture : WindowFixture
{
    static inline const QString Room = QStringLiteral("A-101");

    explicit ChargesFixture(Engine engine = Engine::Sqlite) : WindowFixture(engine), localFile(Engine::Sqlite)
    {
        if (!ready())
            return;
        require(localFile.open(DatabaseConnections::LocalConnection).isOpen(), QStringLiteral("no local database"));
        currentOperator().OperatorCode = QStringLiteral("clerk");
        currentOperator().OperatorUserId = QStringLiteral("002");
        // The room names its tenant 张三 (key 7); the items without water and electricity.
        exec("insert into zf_fjb(fjbh,fjmc,fjlx,fjmj,bjts,rzjg,yzjg,dbds,sbds,czlx,fjzt,fjydzt,bzsm,yfsl,zqts,rs,"
             "fkiid,fkxm,ksrq,dqrq) values('A-101','东区101室','单间',85.5,5,60,1200,100,20,'是','已租','空闲',"
             "'合同备注',1,31,2,7,'张三','2024-05-01','2024-05-31')");
        for (const auto &[name, price] : {std::pair("押金", "500"), std::pair("房租租金", "1200"),
                                          std::pair("物业管理费", "2"), std::pair("卫生费", "15")})
            exec("insert into zf_sfxmb(sfmc,sflx,dj) values(:n,:n,:p)", {{"n", name}, {"p", price}});
        exec("update zf_dyszb set gsmc='澜庭公寓管理处', gsdh='电话：0571-88886666', gsdz='地址：杭州市西湖路1号', "
             "gsqt='谢谢惠顾', zleft=2");
        require(pdfDir.isValid(), QStringLiteral("no folder for the receipts"));
        PrintOutput::setPdfFile(receiptFile());
    }
    ~ChargesFixture()
    {
        PrintOutput::setPdfFile(QString());
        resetOperator();
    }

    QSqlDatabase local() const { return data.bdado(); }
    QString receiptFile() const { return pdfDir.filePath(QStringLiteral("receipt.pdf")); }
    static windowcatalogue::RoomArguments room()
    {
        return {Room, QStringLiteral("东区101室"), QStringLiteral("单间"), 7};
    }
    int localCount(const QString &sql, const QVariantMap &params = {}) const
    {
        return scalar(local(), sql, params).toInt();
    }
    // "序号|收费名称|单价|数量|金额" of each row of a grid, as shown.
    static QStringList shownRows(const DataGrid *grid, const QList<int> &columns)
    {
        QStringList rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            QStringList cells;
            for (int column : columns)
                cells << grid->model()->index(row, column).data().toString();
            rows << cells.join(u'|');
        }
        return rows;
    }

    testdb::ScratchDatabase localFile;
    TestClock clock{QDateTime(QDate(2024, 5, 6), QTime(10, 30, 15))};
    QTemporaryDir pdfDir;
};
