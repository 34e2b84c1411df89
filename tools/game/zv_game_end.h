#pragma once

// The end of a checked battle run: the map a checked run enters instead of
// the guest's first battle, clicks at battle seconds (the result panel's
// buttons) and a log line when the result panel or the city screen comes
// on screen, so that tests read what the player sees.

#include <string>
#include <vector>

namespace zvengine {
class DesktopApp;
}

namespace zvgame {

class BattleWatch;

class BattleEndWatch {
public:
    // "N", a map id above 0; false when it does not parse.
    bool SetMap(const std::string& spec);
    // "SECONDS:X:Y" with X and Y in frame pixels (y down, as the frames
    // written); false when it does not parse.
    bool AddClick(const std::string& spec);
    bool HasChecks() const { return !m_Clicks.empty() || m_nMap > 0; }
    // Call once a frame, before the frame runs and before the battle
    // watch's step: chooses the map once the login reply has made the battle
    // scene (its entry then starts that map), clicks what is due and reports.
    void Step(const zvengine::DesktopApp& app, const BattleWatch& battle, double now);
    // Every click put into the queue.
    bool Done() const;

private:
    void ChooseMap();
    void Report();
    struct Click {
        double at = 0;
        int x = 0, y = 0;
        bool done = false;
    };
    std::vector<Click> m_Clicks;
    int m_nMap = 0;
    bool m_bMapChosen = false;
    int m_nShownMap = 0;
    bool m_bPanelShown = false;
    bool m_bCityLayer = false;
    bool m_bInCity = false;
};

} // namespace zvgame
