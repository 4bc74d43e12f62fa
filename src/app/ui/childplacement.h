#pragma once

class QMdiSubWindow;
class QWidget;

// How the frame places a working window: where the operator last left it on this workstation, else a window
// that can grow (a list, a query, the board) maximised and a fixed form at its own size; always inside the
// client area, at its top left corner when nothing was kept.
namespace childplacement {

// Without a kept placement: every window that can grow opens maximised, so that its grid shows as many rows
// as the frame allows.
bool opensMaximised(const QWidget *window);
// Places the sub-window (its widget set, not yet shown), shows it, and keeps its placement when it closes.
void show(QMdiSubWindow *sub);

} // namespace childplacement
