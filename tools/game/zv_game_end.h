#pragma once

// The end of a checked battle run: the map a checked run enters instead of
// the guest's first battle and a log line when the result panel or the city
// screen comes on screen, so that tests read what the player sees (the
// run's clicks are the --click option's, see zv_game_lan.h).

#include <string>

namespace zvgame {

class BattleWatch;

class BattleEndWatch {
public:
    // "N", a map id above 0; false when it does not parse.
    bool SetMap(const std::string& spec);
    bool HasChecks() const { return m_nMap > 0; }
    // Call once a frame, before the frame runs and before the battle
    // watch's step: chooses the map once the login reply has made the battle
    // scene (its entry then starts that map) and reports.
    void Step(const BattleWatch& battle);

private:
    void ChooseMap();
    void Report();
    int m_nMap = 0;
    bool m_bMapChosen = false;
    int m_nShownMap = 0;
    bool m_bPanelShown = false;
    bool m_bCityLayer = false;
    bool m_bInCity = false;
};

} // namespace zvgame
