#pragma once

#include "app/ui/listwindow.h"

class MainWindow;

// "房间到期预警/报警信息": the rooms whose warning date has come, a maximised child window of the frame that
// the expiry checks open (expiryactions.h) over the warning result they ran; it leaves the other windows
// open. Closed, it releases the warning and the alarm result.
class ExpiryWarningsWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit ExpiryWarningsWindow(QWidget *parent = nullptr);

    // The open warning window of the frame, or nullptr.
    static ExpiryWarningsWindow *openIn(const MainWindow &frame);
};
