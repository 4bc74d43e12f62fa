#pragma once

#include "app/ui/windowcatalogue.h"

#include <QString>

class QWidget;

// The document a lease window's save leaves pending: its number, and the hand-over to the room's charges window.
namespace leasedocument {

// The number drawn when the window opens; empty when it cannot be drawn now, and the save draws one then.
QString drawNumber(const QString &fjbh);

// The room's pending lines go to its charges window, or the operator hears there are none.
void handOverToCharges(QWidget *window, const windowcatalogue::RoomArguments &room);

} // namespace leasedocument
