/*
 * start() hands the object to a new pthread, whose entry calls run(), and Join() waits for it.
 */
#include "foundation/ZvThread.h"

bool ZvThread::start()
{
    if (m_nStarted)
        return true;
    if (pthread_create(&m_hThread, nullptr, &ZvThread::MyThreadProcess, this) != 0)
        return false;
    m_nStarted = 1;
    return true;
}

void ZvThread::exit(void* value)
{
    pthread_exit(value);
}

ZvThread::~ZvThread()
{
    Join();
}

void* ZvThread::MyThreadProcess(void* object)
{
    static_cast<ZvThread*>(object)->run();
    return object;
}

void ZvThread::Join()
{
    // Joining a pthread twice is undefined, and a thread cannot wait for itself.
    if (!m_nStarted || m_bJoined || pthread_equal(m_hThread, pthread_self()))
        return;
    pthread_join(m_hThread, nullptr);
    m_bJoined = true;
}
