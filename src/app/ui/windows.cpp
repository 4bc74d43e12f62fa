/*
 * Fills the window catalogue. Each menu or navigation key gets a factory that builds its window.
 * The four room keys get each window's static open function, and the three expiry keys get their
 * actions. registerAllWindows must run before any lookup by key. Run twice, it replaces each entry
 * with an equal one.
 */
#include "admin/ui/tformczrz.h"
#include "admin/ui/tformdysz.h"
#include "admin/ui/tformqtcs.h"
#include "admin/ui/tformsjbf.h"
#include "admin/ui/tformxtcsh.h"
#include "admin/ui/tuserfm.h"
#include "admin/ui/tyhsqglfm.h"
#include "app/ui/windowcatalogue.h"
#include "billing/ui/tformczxzgl.h"
#include "billing/ui/tformfjsf.h"
#include "billing/ui/tformtzgl.h"
#include "billing/ui/tformxzgl.h"
#include "board/ui/tformftgl.h"
#include "finance/ui/formcwgl.h"
#include "reports/ui/tformczlscx.h"
#include "reports/ui/tformczqkcx.h"
#include "reports/ui/tformqfcx.h"
#include "reports/ui/tformsdcx.h"
#include "reports/ui/tformsfhzcx.h"
#include "reports/ui/tformsfmxcx.h"
#include "rooms/ui/expiryactions.h"
#include "rooms/ui/tformfjxx.h"
#include "rooms/ui/tformfjyd.h"
#include "rooms/ui/tformsfmcsz.h"
#include "tenants/ui/tformfkcx.h"

namespace windowcatalogue {

// Every working window of the program, by the menu entry (or navigation key) that opens it.
void registerAllWindows()
{
    // Each call of a factory creates a new window object, so opening a key again gives a fresh
    // instance.
    registerWindow(QStringLiteral("s_fjxxgl"), [] { return new TFormfjxx; });
    registerWindow(QStringLiteral("s_fjyd"), [] { return new TFormfjyd; });
    registerWindow(QStringLiteral("s_czxzgl"), [] { return new TFormftgl; });
    registerWindow(QStringLiteral("s_sfmcsz"), [] { return new TFormsfmcsz; });
    registerWindow(QStringLiteral("s_fkxxdj"), [] { return new TFormfkcx; });
    registerWindow(QStringLiteral("s_qtcssz"), [] { return new TFormqtcs; });
    registerWindow(QStringLiteral("s_dyxxsz"), [] { return new TFormdysz; });
    registerWindow(QStringLiteral("s_xtcsh"), [] { return new TFormxtcsh; });
    registerWindow(QStringLiteral("s_czygl"), [] { return new Tuserfm; });
    registerWindow(QStringLiteral("s_sqgl"), [] { return new Tyhsqglfm; });
    registerWindow(QStringLiteral("s_sjbf"), [] { return new TFormsjbf; });
    registerWindow(QStringLiteral("s_czrz"), [] { return new TFormczrz; });
    registerWindow(QStringLiteral("s_fjczqkcx"), [] { return new TFormczqkcx; });
    registerWindow(QStringLiteral("s_fjczlscx"), [] { return new TFormczlscx; });
    registerWindow(QStringLiteral("s_sdcx"), [] { return new TFormsdcx; });
    // The arrears and finance keys come from the catalogue header, because no menu entry names
    // them.
    registerWindow(ArrearsKey, [] { return new TFormqfcx; });
    registerWindow(FinanceKey, [] { return new Formcwgl; });
    registerWindow(QStringLiteral("s_sfhzcx"), [] { return new TFormsfhzcx; });
    registerWindow(QStringLiteral("s_sfmxcx"), [] { return new TFormsfmxcx; });
    // A room window is registered as a function of a parent and the room's arguments, not as a
    // factory. Its key comes from app/roomwindows.h.
    registerRoomWindow(ChargesKey, &TFormfjsf::open);
    registerRoomWindow(RentOutKey, &TFormczxzgl::open);
    registerRoomWindow(RenewalKey, &TFormxzgl::open);
    registerRoomWindow(CheckOutKey, &TFormtzgl::open);
    // Actions take the main window as their argument and return nothing.
    registerAction(ExpiryAfterLoginKey, &expiryactions::afterLogin);
    registerAction(ExpiryByWarningDateKey, &expiryactions::byWarningDate);
    // ExpiryMenuKey is itself a menu entry name, so the menu's expiry check runs this action.
    registerAction(ExpiryMenuKey, &expiryactions::fromMenu);
}

} // namespace windowcatalogue
