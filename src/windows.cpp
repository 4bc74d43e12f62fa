/*
 * Builds the single registry between keys and what they open. A constant table pairs each key with
 * a factory for its window, and registerAllWindows passes every row to registerWindow. It then
 * adds the expiry actions and the windows of one room through their own registration calls. make
 * turns each window class into a plain function pointer, so every row of the table is a constant
 * aggregate with no captured state.
 */
#include "windows.h"

#include "admin/ui/audittrailwindow.h"
#include "admin/ui/backupwindow.h"
#include "admin/ui/contracttemplatewindow.h"
#include "admin/ui/grantswindow.h"
#include "admin/ui/initialisationwindow.h"
#include "admin/ui/operatorwindow.h"
#include "admin/ui/otherparameterswindow.h"
#include "admin/ui/printsettingswindow.h"
#include "app/ui/windowcatalogue.h"
#include "billing/ui/checkoutwindow.h"
#include "billing/ui/meterreadingsheetwindow.h"
#include "billing/ui/renewalwindow.h"
#include "billing/ui/rentoutwindow.h"
#include "billing/ui/roomchargeswindow.h"
#include "board/ui/roomboardwindow.h"
#include "finance/ui/financewindow.h"
#include "reports/ui/arrearswindow.h"
#include "reports/ui/chargelineswindow.h"
#include "reports/ui/chargesummarywindow.h"
#include "reports/ui/dayendwindow.h"
#include "reports/ui/meterquerywindow.h"
#include "reports/ui/rentalhistorywindow.h"
#include "reports/ui/rentalsituationwindow.h"
#include "rooms/ui/chargeitemswindow.h"
#include "rooms/ui/expiryactions.h"
#include "rooms/ui/reservationwindow.h"
#include "rooms/ui/roomlistwindow.h"
#include "tenants/ui/tenantlistwindow.h"

using namespace windowcatalogue;

namespace {
// Instantiated once per window class; each call builds a fresh window with new and no parent,
// hands it to whoever called the pointer and keeps no copy.
template <class Window> QWidget *make()
{
    return new Window;
}

// One row of the table: the caption, the key it is registered under, and the factory that builds
// its window.
struct MenuWindow
{
    const char *caption; // as the menu shows it; for the reader
    // The key registerWindow receives; the last two rows take windowcatalogue constants instead of
    // literals, as they have no menu entry.
    QString key;
    // A function taking nothing and returning the new window, which is exactly what make<Window>
    // provides.
    QWidget *(*open)();
};

// Every menu entry and navigation button that opens a working window.
// clang-format off
const MenuWindow menuWindows[] = {
    // menu caption             key                          window
    {"房间信息管理",             QStringLiteral("s_fjxxgl"),   &make<RoomListWindow>},
    {"收费名称设置",             QStringLiteral("s_sfmcsz"),   &make<ChargeItemsWindow>},
    {"房客信息登记",             QStringLiteral("s_fkxxdj"),   &make<TenantListWindow>},
    {"其它参数设置",             QStringLiteral("s_qtcssz"),   &make<OtherParametersWindow>},
    {"打印信息设置",             QStringLiteral("s_dyxxsz"),   &make<PrintSettingsWindow>},
    {"房间预租管理",             QStringLiteral("s_fjyd"),     &make<ReservationWindow>},
    {"出租续租退租收费管理",     QStringLiteral("s_czxzgl"),   &make<RoomBoardWindow>},
    {"抄表",                     QStringLiteral("s_cb"),       &make<MeterReadingSheetWindow>},
    {"收费汇总查询",             QStringLiteral("s_sfhzcx"),   &make<ChargeSummaryWindow>},
    {"收费明细查询",             QStringLiteral("s_sfmxcx"),   &make<ChargeLinesWindow>},
    {"房间出租情况查询",         QStringLiteral("s_fjczqkcx"), &make<RentalSituationWindow>},
    {"房间出租历史记录查询",     QStringLiteral("s_fjczlscx"), &make<RentalHistoryWindow>},
    {"水电收费查询",             QStringLiteral("s_sdcx"),     &make<MeterQueryWindow>},
    {"日结报表",                 QStringLiteral("s_rjbb"),     &make<DayEndWindow>},
    {"系统初始化",               QStringLiteral("s_xtcsh"),    &make<InitialisationWindow>},
    {"操作记帐员管理",           QStringLiteral("s_czygl"),    &make<OperatorWindow>},
    {"操作授权管理",             QStringLiteral("s_sqgl"),     &make<GrantsWindow>},
    {"数据备份恢复",             QStringLiteral("s_sjbf"),     &make<BackupWindow>},
    {"操作日志查询",             QStringLiteral("s_czrz"),     &make<AuditTrailWindow>},
    {"合同模板设置",             QStringLiteral("s_htmbsz"),   &make<ContractTemplateWindow>},
    // navigation buttons without a menu entry
    {"财务收支管理",             FinanceKey,                   &make<FinanceWindow>},
    {"欠费明细查询",             ArrearsKey,                   &make<ArrearsWindow>},
};
// clang-format on
} // namespace

void registerAllWindows()
{
    // Rows are registered in table order with one call each; the caption is never passed on.
    for (const MenuWindow &entry : menuWindows)
        registerWindow(entry.key, entry.open);

    // The expiry checks: the menu entry "到期报警信息", the navigation button, and the check after login.
    registerAction(ExpiryMenuKey, &expiryactions::fromMenu);
    // Actions register a function of expiryactions rather than a window factory; each of the three
    // keys leads to a different entry point.
    registerAction(ExpiryByWarningDateKey, &expiryactions::byWarningDate);
    registerAction(ExpiryAfterLoginKey, &expiryactions::afterLogin);

    // The windows of one room, opened from the room status board, rent-out and the expiry list.
    registerRoomWindow(ChargesKey, &RoomChargesWindow::open); // 出租收费管理
    // Room windows register the static open of each window class, not a make factory like the
    // table's rows.
    registerRoomWindow(RentOutKey, &RentOutWindow::open);     // 房间出租管理
    registerRoomWindow(RenewalKey, &RenewalWindow::open);     // 续租管理
    registerRoomWindow(CheckOutKey, &CheckOutWindow::open);   // 房间退租管理
}
