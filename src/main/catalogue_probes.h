#pragma once
// Measuring a catalogue snapshot. The probes write only the records' delay, which is atomic,
// so the node lists that show the snapshot show each delay as it is measured; everything else
// in the snapshot stays as published. Each result is sent to the window with the measured
// record; a window that has gone simply does not receive it. The snapshot stays alive until
// every probe has ended.

#include <cstdint>

#include "main/session_values.h"
#include "skin/skin_types.h"

// Starts measuring the catalogue's public nodes for `window`; returns at once.
void MeasureCatalogue(const CatalogueSnapshot& catalogue, HWND window);

// True when every probe started so far has ended within `timeoutMs`. Never on the UI thread.
bool WaitForCatalogueProbes(uint32_t timeoutMs);
