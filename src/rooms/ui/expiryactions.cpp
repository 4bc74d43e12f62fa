/*
 * Runs the expiry check for one of three triggers and decides what the operator sees: the query
 * error as a message, a "nothing found" message only for triggers that report it, or the warning
 * window when rooms were found. An already open warning window is refreshed rather than joined by
 * a second one. The three public functions differ only in the trigger they pass to run.
 */
#include "rooms/ui/expiryactions.h"

#include "app/databaseconnections.h"
#include "app/ui/mainwindow.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "rooms/ui/expirywarningswindow.h"

namespace expiryactions {
void run(MainWindow &frame, ExpiryCheck::Trigger trigger)
{
    // Stopped first for every trigger, so a check started by hand also cancels the pending
    // automatic one.
    frame.expiryTimer().stop();
    DatabaseConnections *data = databaseConnections();
    const ExpiryCheck check(data->adoacccon(), data->model(sharedquery::Warnings), data->model(sharedquery::Alarms));
    const ExpiryCheck::Result result = check.run(trigger, today());
    if (!result.ok) {
        showMessage(result.error);
        return;
    }
    if (!result.found) {
        if (ExpiryCheck::reportsNothingFound(trigger))
            showMessage(ExpiryCheck::nothingFoundMessage());
        return;
    }
    // Reusing the open window keeps the frame at one warning window.
    if (ExpiryWarningsWindow *open = ExpiryWarningsWindow::openIn(frame))
        open->reopen();
    else
        frame.showChild(new ExpiryWarningsWindow, false);
}

void afterLogin(MainWindow &frame)
{
    run(frame, ExpiryCheck::Trigger::AfterLogin);
}

void byWarningDate(MainWindow &frame)
{
    run(frame, ExpiryCheck::Trigger::Button);
}

void fromMenu(MainWindow &frame)
{
    run(frame, ExpiryCheck::Trigger::Menu);
}

} // namespace expiryactions
