#pragma once
// The client's one node-measuring worker. The group list of the main window, the bridge
// selector and the main controller all measure through it, so that at most one measurement
// of a group runs at a time in the whole client.

#include <memory>
#include <string>
#include <vector>

#include "engine/node_probe.h"
#include "nodes/node_catalogue.h"

// Starts the worker: it probes the catalogue's records of the addresses `ips` (an address
// the catalogue's map lacks is skipped) and reports each result to `receiver`. The worker
// keeps the catalogue and the receiver alive until its probes have ended. False, and nothing
// started, while the previous measurement still runs or when no thread can be had.
bool StartGroupMeasurement(std::shared_ptr<const NodeCatalogue> catalogue,
                           const std::vector<std::wstring>& ips,
                           std::shared_ptr<NodeDelayReceiver> receiver);

// True while a measurement started by StartGroupMeasurement runs.
bool GroupMeasurementRunning();
