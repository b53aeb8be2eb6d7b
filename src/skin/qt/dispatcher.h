#pragma once
// The user-interface thread's task queue. Views and windows may be changed from worker
// threads; every change that touches Qt is carried out here, on the thread that owns the
// widgets.

#include <functional>
#include <mutex>

namespace skin {

// The lock that guards every view tree. Painting holds it, so a worker that changes a view
// never races with the UI thread drawing it.
std::recursive_mutex& ViewLock();

bool OnUiThread();

// Queues task to run on the UI thread. Dropped silently when no UI thread runs.
void PostToUi(std::function<void()> task);

// Runs task on the UI thread (at once when called there) and waits until it has run. False
// when the UI thread went away before running it.
bool RunOnUi(std::function<void()> task);

// Runs task now when on the UI thread, else queues it.
void ApplyOnUi(std::function<void()> task);

// Called on the UI thread once the Qt application exists.
void StartDispatcher();

// Called when the application object goes away: pending tasks are discarded and their waiters
// released.
void ShutdownDispatcher();

}  // namespace skin
