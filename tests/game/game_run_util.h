#pragma once

// Programs of the desktop game run as a player starts them: their output in
// a file that the test reads while they run, stopped by their own pid.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace zvgametest {

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Whether a real window can open here; without one zvgame runs offscreen.
inline bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

class Program {
public:
    using Clock = std::chrono::steady_clock;

    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() { stop(); }

    // Standard output and error both go to output.
    bool start(std::vector<std::string> args, const std::string& output)
    {
        m_Output = output;
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            m_Pid = -1;
        return m_Pid > 0;
    }
    pid_t pid() const { return m_Pid; }
    std::string output() const { return ReadText(m_Output); }

    // Waits until the output holds text; false when the program ended or
    // the time ran out first.
    bool waitFor(const std::string& text, double seconds)
    {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (output().find(text) != std::string::npos)
                return true;
            if (m_Pid <= 0 || hasEnded())
                return output().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The exit status, or -1 when it had to be stopped after seconds.
    int wait(double seconds)
    {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!hasEnded()) {
            if (Clock::now() > end) {
                stop();
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return WIFEXITED(m_Status) ? WEXITSTATUS(m_Status) : -3;
    }
    // Killed at once, by its pid.
    void stop()
    {
        if (m_Pid <= 0 || m_bEnded)
            return;
        kill(m_Pid, SIGKILL);
        waitpid(m_Pid, &m_Status, 0);
        m_bEnded = true;
    }

private:
    bool hasEnded()
    {
        if (m_bEnded)
            return true;
        if (m_Pid > 0 && waitpid(m_Pid, &m_Status, WNOHANG) == m_Pid)
            m_bEnded = true;
        return m_bEnded;
    }

    pid_t m_Pid = -1;
    int m_Status = 0;
    bool m_bEnded = false;
    std::string m_Output;
};

// A port free on 127.0.0.1 for the socket type (SOCK_STREAM, SOCK_DGRAM)
// at this moment, as the system hands one out; 0 when none.
inline int FreeLoopbackPort(int type)
{
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

} // namespace zvgametest
