#pragma once

#include "billing/pendinglines.h"

// A line a test workstation saves as the charges window saves it: 卫生费 with cents that make a wrong sum show
// (10.01, 20.02, ... for index 0, 1, ... of workstation 0, 10.02, ... of workstation 1).
billing::PendingLine workstationLine(const QString &room, int workstation, int settlement, int index,
                                     const QString &zdlsh);
