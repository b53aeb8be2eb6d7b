#pragma once
// Measures many nodes at once: one probe thread per node, started in batches.

#include <cstdint>
#include <vector>

#include "engine/node_probe.h"

inline constexpr size_t kProbeBatchSize = 50;
inline constexpr uint32_t kProbeBatchWaitMs = 1000;

// Probes every node of the list (the list is copied; the records are not) and reports each
// result to `receiver` (may be null) from the probe's thread. Before each batch of 50 after
// the first it waits, at most 1000 ms in all, for the previous batch to end. Asynchronous
// calls return at once. The records and the receiver must outlive the probes: call
// WaitForNodeProbes before replacing them.
void MeasureNodes(const std::vector<ProbedNode*>& nodes, NodeDelayReceiver* receiver,
                  bool asynchronous);

// True when every measurement thread started so far has ended within `timeoutMs`. Never call
// it on the thread that handles the reports: probes wait there until their report is handled.
bool WaitForNodeProbes(uint32_t timeoutMs);
