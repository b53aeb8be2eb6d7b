#pragma once
// Measuring a catalogue snapshot. The snapshot itself never changes, so the probes measure
// copies of its nodes that this run owns, and each result is sent to the window with the
// measured copy, which stays valid while the window's handler runs. A window that has gone
// simply does not receive the results; the copies stay alive until every probe has ended.

#include <cstdint>

#include "main/session_values.h"
#include "skin/skin_types.h"

// Starts measuring the catalogue's public nodes for `window`; returns at once.
void MeasureCatalogue(const NodeCatalogue& catalogue, HWND window);

// True when every probe started so far has ended within `timeoutMs`. Never on the UI thread.
bool WaitForCatalogueProbes(uint32_t timeoutMs);
