#pragma once

// Registers every window of the program against the menu entry or navigation button that opens it. The one
// place that sees every subsystem; the shell opens windows by key only.
void registerAllWindows();
