#pragma once

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <string>
#include <vector>

namespace zvtest {

// Writes what happens to it into a shared log: its draws ("name"), and with
// lifeLog its life-cycle steps ("name.enter", "name.done" for the entry
// transition, "name.exitStart", "name.exit"). Counts its destruction.
template <class Base>
class Logging : public Base {
public:
    Logging(std::vector<std::string>* log, std::string name, int* deaths = nullptr)
        : m_pLog(log), m_pDeaths(deaths)
    {
        this->setName(name);
    }
    ~Logging() override
    {
        if (m_pDeaths)
            ++*m_pDeaths;
    }
    static Logging* make(std::vector<std::string>* log, const std::string& name, int* deaths = nullptr)
    {
        return zvengine::create<Logging>(log, name, deaths);
    }
    void draw(zvengine::FrameRenderer&, const zvengine::Mat4&) override { m_pLog->push_back(this->getName()); }
    // Each step is logged as it begins, before it reaches the children.
    void onEnter() override
    {
        life("enter");
        Base::onEnter();
    }
    void onEntryTransitionDone() override
    {
        life("done");
        Base::onEntryTransitionDone();
    }
    void onExitTransitionDidStart() override
    {
        life("exitStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override
    {
        life("exit");
        Base::onExit();
    }

    bool lifeLog = false;

private:
    void life(const char* step)
    {
        if (lifeLog)
            m_pLog->push_back(this->getName() + "." + step);
    }
    std::vector<std::string>* m_pLog;
    int* m_pDeaths;
};

using LogNode = Logging<zvengine::Node>;
using LogScene = Logging<zvengine::Scene>;

} // namespace zvtest
