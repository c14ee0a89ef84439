// async_load.cpp: background loading. One loader thread runs the submitted load jobs one at a time, in
// the order they came; a job publishes its result into its slot and ends the slot's loading state.
// The thread starts with the first job and is joined by loader_shutdown (kit_shutdown).
#include <condition_variable>
#include <deque>
#include <thread>

#include "platform/internal.h"
#include "platform/kit.h"

namespace kit_internal {

namespace {

struct Job {
    void (*run)(void*);
    void* arg;
};

struct Loader {
    std::mutex m;
    std::condition_variable cv;
    std::deque<Job> queue;
    std::thread worker;
    bool stopping = false;
    bool running_job = false;
    std::condition_variable idle;
};

// Never destroyed: the kit may be shut down during static destruction.
Loader& loader() {
    static Loader* l = new Loader;
    return *l;
}

void worker_main() {
    Loader& l = loader();
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(l.m);
            l.cv.wait(lock, [&] { return l.stopping || !l.queue.empty(); });
            // Jobs still queued at shutdown run anyway: each owns its argument and ends a loading state.
            if (l.queue.empty()) return;
            job = l.queue.front();
            l.queue.pop_front();
            l.running_job = true;
        }
        job.run(job.arg);
        {
            std::lock_guard<std::mutex> lock(l.m);
            l.running_job = false;
        }
        l.idle.notify_all();
    }
}

}  // namespace

void loader_submit(void (*job)(void*), void* arg) {
    Loader& l = loader();
    std::lock_guard<std::mutex> lock(l.m);
    l.queue.push_back({job, arg});
    if (!l.worker.joinable()) {
        l.stopping = false;
        l.worker = std::thread(worker_main);
    }
    l.cv.notify_one();
}

void loader_wait_idle() {
    Loader& l = loader();
    std::unique_lock<std::mutex> lock(l.m);
    l.idle.wait(lock, [&] { return !l.worker.joinable() || (l.queue.empty() && !l.running_job); });
}

void loader_shutdown() {
    Loader& l = loader();
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(l.m);
        if (!l.worker.joinable()) return;
        l.stopping = true;
        worker = std::move(l.worker);
    }
    l.cv.notify_one();
    worker.join();
    std::lock_guard<std::mutex> lock(l.m);
    l.stopping = false;
}

}  // namespace kit_internal

using namespace kit_internal;

int kit_set_async_load(int on) {
    kit.async_load = on != 0;
    return 0;
}

int kit_is_loading(int handle) {
    Slot* s = handle_get_any(handle);
    if (!s) return -1;
    return s->load_state.load(std::memory_order_acquire) == load_loading ? 1 : 0;
}
