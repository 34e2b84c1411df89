#pragma once

#include <cstdint>
#include <pthread.h>

// A thread whose body is the virtual run(). start() creates the thread once;
// the destructor waits for a started thread so the object outlives its body.
class ZvThread {
public:
    ZvThread() = default;
    ZvThread(const ZvThread&) = delete;
    ZvThread& operator=(const ZvThread&) = delete;

    // True once the thread runs; a failed creation can be retried.
    virtual bool start();
    virtual void run() {}
    // Ends the calling thread (call it from run()).
    virtual void exit(void* value);
    virtual ~ZvThread();

    bool IsStarted() const { return m_nStarted != 0; }

    // The thread's entry: runs the object's run() and returns the object.
    static void* MyThreadProcess(void* object);

protected:
    // A derived destructor calls this before its own fields go, because the
    // thread may still be using them.
    void Join();

private:
    pthread_t m_hThread{};
    int32_t m_nStarted = 0;
    bool m_bJoined = false;
};
