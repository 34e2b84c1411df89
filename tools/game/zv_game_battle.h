#pragma once

// The desktop game's battle scene: the real `BattleFeildScene` wired into
// the shell's, the data store's, the dialog box's and the widgets' links,
// and the frames a check asks for once the battle scene runs.

#include <string>
#include <vector>

struct ZVShellLinks;
struct ZVWidgetLinks;

namespace zvengine {
class Image;
class Scene;
} // namespace zvengine

namespace zvgame {

// Before launch: the shell makes the real scene after the login reply and
// the clients, the data store and the dialog box reach it.
void WireBattleScene(ZVShellLinks& shell, ZVWidgetLinks& widgets);
bool IsBattleScene(zvengine::Scene* scene);

// Watches for the battle scene: says once that it is entered and writes the
// frames asked for at their seconds after that.
class BattleWatch {
public:
    // "SECONDS:FILE"; false when it does not parse.
    bool AddShot(const std::string& spec);
    // "SECONDS:KEY:HOLD" with a one-letter or one-digit key; false when it
    // does not parse.
    bool AddKey(const std::string& spec);
    // Call once a frame, before the frame runs: presses and releases the
    // keys that are due; true when this frame's picture is wanted.
    bool Step(double now);
    // The picture of the frame Step asked for; false when it cannot be
    // written.
    bool Write(const zvengine::Image& frame);
    bool Entered() const { return m_Entered >= 0; }
    // The frame clock's seconds when the battle scene was entered.
    double EnteredAt() const { return m_Entered; }
    // Frames or keys are asked for.
    bool HasChecks() const { return !m_Shots.empty() || !m_Keys.empty(); }
    // Entered and every frame asked for written.
    bool Done() const;

private:
    void ReportView();
    struct Shot {
        double at = 0;
        std::string file;
    };
    struct Key {
        double at = 0;
        double hold = 0;
        int code = 0;
        int state = 0; // 0 up, 1 held, 2 released
    };
    std::vector<Shot> m_Shots;
    std::vector<Key> m_Keys;
    size_t m_Next = 0;
    double m_Entered = -1;
    // The own tank's id when last seen, so each new own tank is logged once
    // (a joined guest's may fall before any shot is taken).
    int m_nOwnTankId = 0;
};

} // namespace zvgame
