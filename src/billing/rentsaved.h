#pragma once

// Set by the rent-out window: true once it has stored a lease, false when it is left without one. The room
// status board clears it before letting a reserved room and removes the reservation only when it is true.
inline bool RentSaved = false;
