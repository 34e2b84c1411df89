#pragma once

// Checked runs of two games on one machine: the LAN settings that let them
// find and join each other on 127.0.0.1 only, clicks at battle seconds
// through SDL's event queue, and a log of every tank of the view.

#include <string>
#include <vector>

namespace zvengine {
class DesktopApp;
}

namespace zvgame {

class LanRun {
public:
    // Takes one option with its value (value is null when none follows);
    // used tells how many arguments it took (0: not an option of this
    // block). False when the option's value does not parse.
    bool Parse(const std::string& option, const char* value, int& used);
    // Before the launch: installs what the options asked for.
    void Install();
    // Once a frame, with the seconds since the battle scene was entered (or
    // below 0 before): pushes the clicks that are due and logs the tanks
    // when asked for by a signal.
    void Step(const zvengine::DesktopApp& app, double sinceBattle);
    bool HasClicks() const { return !m_Clicks.empty(); }
    // This game shares its battle with another process: timers keep the
    // system clock, as the other game's do (two frame clocks never agree),
    // and the window stays in the foreground when it loses the focus.
    bool SharesBattle() const { return m_bLoopback; }
    // The account the guest login reports (empty: the bridge's own), so two
    // games on one account server are two players.
    const std::string& DeviceAccount() const { return m_DeviceAccount; }
    // Every click pushed (or none asked for).
    bool Done() const;

private:
    struct Click {
        double at = 0;
        int x = -1, y = -1;
        std::string path; // a widget's names from the scene down, "/" between
        bool done = false;
    };
    bool AddClick(const std::string& spec);

    bool m_bLoopback = false;
    int m_nListenPort = -1, m_nPeerPort = -1;
    int m_nBattlePort = -1, m_nJoinPort = -1;
    bool m_bTankSignal = false;
    bool m_bFilterSet = false;
    std::string m_DeviceAccount;
    std::vector<Click> m_Clicks;
};

// Every tank of the battlefield view as "zvgame: tank ID team T at cell
// (X, Y)" lines, then "zvgame: tanks N"; checks of two windows compare them.
void LogViewTanks();

} // namespace zvgame
