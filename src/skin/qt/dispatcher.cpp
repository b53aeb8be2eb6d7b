/*
 * Carries tasks from any thread to the Qt UI thread by posting a custom event to a single Receiver
 * object that lives there, which runs the task when Qt delivers the event. StartDispatcher must
 * run on the UI thread before posting works. ShutdownDispatcher deletes the receiver, and after
 * that PostToUi drops tasks. RunOnUi blocks its caller until the posted task has either run or
 * been destroyed unrun, and a shared flag tells the two cases apart.
 */
#include "skin/qt/dispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <memory>

#include "platform/event.h"

namespace skin {
namespace {

// One event type number is registered with Qt for the process, so Receiver can tell its task
// events from Qt's own.
const QEvent::Type kTaskEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class TaskEvent : public QEvent {
public:
    explicit TaskEvent(std::function<void()> task) : QEvent(kTaskEvent), task_(std::move(task)) {}
    void Run() { task_(); }

private:
    std::function<void()> task_;
};

class Receiver : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != kTaskEvent) {
            return QObject::event(e);
        }
        // The type check above makes this cast valid; Qt deletes the posted event, and the task it
        // holds, after delivery.
        static_cast<TaskEvent*>(e)->Run();
        return true;
    }
};

std::mutex receiverMutex;
// PostToUi reads and StartDispatcher and ShutdownDispatcher write it under receiverMutex, so a
// task is never posted to a receiver being deleted.
Receiver* receiver = nullptr;  // lives on the UI thread while the application exists

// Releases its waiter when the last copy of the task is gone, whether it ran or was dropped.
struct Completion {
    platform::Event done{true};
    bool ran = false;
};

struct CompletionGuard {
    std::shared_ptr<Completion> completion;
    // Runs when the last shared copy goes, either after the task has run or when its event is
    // discarded unrun.
    ~CompletionGuard() { completion->done.Set(); }
};

}  // namespace

std::recursive_mutex& ViewLock() {
    static std::recursive_mutex lock;
    return lock;
}

bool OnUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void PostToUi(std::function<void()> task) {
    std::lock_guard guard(receiverMutex);
    if (receiver == nullptr) {
        return;
    }
    QCoreApplication::postEvent(receiver, new TaskEvent(std::move(task)));
}

bool RunOnUi(std::function<void()> task) {
    if (OnUiThread()) {
        task();
        return true;
    }
    auto completion = std::make_shared<Completion>();
    auto guard = std::make_shared<CompletionGuard>();
    guard->completion = completion;
    PostToUi([guard, task = std::move(task)]() {
        task();
        guard->completion->ran = true;
    });
    // Drops this thread's reference so the queued task is the only owner left. If PostToUi dropped
    // the task, this reset is the last release, and Wait returns at once with ran false.
    guard.reset();
    completion->done.Wait();
    return completion->ran;
}

void ApplyOnUi(std::function<void()> task) {
    if (OnUiThread()) {
        task();
    } else {
        PostToUi(std::move(task));
    }
}

void StartDispatcher() {
    std::lock_guard guard(receiverMutex);
    if (receiver == nullptr) {
        // Qt gives an object the thread that created it, so the receiver's events run on whichever
        // thread calls this.
        receiver = new Receiver;
    }
}

void ShutdownDispatcher() {
    std::lock_guard guard(receiverMutex);
    delete receiver;  // its queued events, and the waiters they hold, go with it
    receiver = nullptr;
}

}  // namespace skin
