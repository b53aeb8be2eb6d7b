/*
 * Measures node delays by running one probe thread per node, started in batches, either on the
 * caller's thread or on a dispatcher thread. Every thread started is recorded in a process-wide
 * list guarded by a mutex. Ended threads are pruned from the list on each call, and
 * WaitForNodeProbes waits against that list.
 */
#include "engine/measure_nodes.h"

#include <algorithm>
#include <mutex>

#include "platform/clock.h"
#include "platform/thread.h"

namespace {

// Every dispatcher and probe thread started and not yet seen ended. Several callers (the
// catalogue loader, the group views, the bridge selector) measure at once.
struct ProbeThreads {
    std::mutex mutex;
    std::vector<platform::Thread> threads;
};

// Never destroyed: a dispatcher may still be starting probes while the process exits.
ProbeThreads& Probes() {
    static ProbeThreads* probes = new ProbeThreads;
    return *probes;
}

void Remember(const platform::Thread& thread) {
    std::lock_guard lock(Probes().mutex);
    // The thread handle is recorded so that WaitForNodeProbes can wait for it even after the batch
    // holding it is gone.
    Probes().threads.push_back(thread);
}

void ForgetEndedThreads() {
    std::lock_guard lock(Probes().mutex);
    std::erase_if(Probes().threads,
                  [](const platform::Thread& thread) { return thread.HasEnded(); });
}

void WaitForBatch(const std::vector<platform::Thread>& batch, uint32_t timeoutMs) {
    const uint32_t start = platform::TickCount();
    for (const platform::Thread& thread : batch) {
        uint32_t elapsed = platform::TickCount() - start;
        // Every thread shares one deadline measured from the start. Unsigned subtraction keeps the
        // elapsed time right across a tick-count wraparound, and the first thread that does not
        // end in time stops the wait.
        if (elapsed >= timeoutMs || !thread.Wait(timeoutMs - elapsed)) {
            return;
        }
    }
}

void Dispatch(const std::vector<ProbedNode*>& nodes, NodeDelayReceiver* receiver) {
    const IcmpContext& context = ProcessIcmpContext();
    std::vector<platform::Thread> batch;
    for (size_t index = 0; index < nodes.size(); ++index) {
        // Before each new batch the previous one gets at most kProbeBatchWaitMs; probes still
        // running then carry on while the next batch starts.
        if (index > 0 && index % kProbeBatchSize == 0) {
            WaitForBatch(batch, kProbeBatchWaitMs);
            batch.clear();
        }
        ProbedNode* node = nodes[index];
        platform::Thread probe = platform::Thread::Start(
            [&context, node, receiver] { ProbeNode(context, *node, receiver); });
        if (probe.IsValid()) {
            Remember(probe);
            batch.push_back(probe);
        } else {
            ProbeNode(context, *node, receiver);  // no thread to be had: measure it here
        }
    }
}

}  // namespace

void MeasureNodes(const std::vector<ProbedNode*>& nodes, NodeDelayReceiver* receiver,
                  bool asynchronous) {
    ForgetEndedThreads();
    if (!asynchronous) {
        Dispatch(nodes, receiver);
        return;
    }
    platform::Thread dispatcher =
        platform::Thread::Start([nodes, receiver] { Dispatch(nodes, receiver); });
    if (dispatcher.IsValid()) {
        Remember(dispatcher);
    } else {
        // If no dispatcher thread can be started, the measuring runs synchronously instead of
        // being skipped.
        Dispatch(nodes, receiver);
    }
}

bool WaitForNodeProbes(uint32_t timeoutMs) {
    const uint32_t start = platform::TickCount();
    for (;;) {
        platform::Thread pending;
        ForgetEndedThreads();
        {
            std::lock_guard lock(Probes().mutex);
            if (Probes().threads.empty()) {
                return true;
            }
            // Only the front thread is waited on; each pass prunes ended threads again, so the
            // loop walks through the list until it is empty or the deadline passes.
            pending = Probes().threads.front();
        }
        uint32_t elapsed = platform::TickCount() - start;
        if (elapsed >= timeoutMs || !pending.Wait(timeoutMs - elapsed)) {
            return false;
        }
    }
}
