#include "tools/game/zv_desktop_shell.h"

#include "data/TankDataTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/core/Scene.h"
#include "engine/render/Animation.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/tank/zvTank.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace zvengine;

namespace zvgame {

Node* DesktopShell::CreateExplode(int kind, Vec2 position, float frameDelay, float startDelay, float scale, bool flag,
                                  int loops)
{
    zvExplode* explode = zvExplode::create();
    if (!explode || !explode->init_data(kind, position, frameDelay, startDelay, scale, flag, loops))
        return nullptr;
    return explode;
}

Node* DesktopShell::CreateDemoTank(const Table_TankData* row, int generation, bool flag)
{
    if (!row)
        return nullptr;
    zvTank* tank = zvTank::create();
    if (tank)
        // The tables are read-only after start-up; the view keeps its row.
        tank->init_data(const_cast<Table_TankData*>(row), generation, flag);
    return tank;
}

void DesktopShell::SetDirectType(Node* tank, int direction)
{
    if (auto* view = dynamic_cast<zvTank*>(tank))
        view->SetDirectType(bt_direction_type(direction));
}

void DesktopShell::PlayForManeuverDemo(Node* tank, float seconds, Vec2 to)
{
    if (auto* view = dynamic_cast<zvTank*>(tank))
        view->PlayForManeuverDemo(seconds, to);
}

Node* DesktopShell::CreateLoadingCurtain()
{
    Sprite* curtain = Sprite::createWithFrameName("loading.png");
    if (!curtain)
        return nullptr;
    Size visible = Director::Instance()->getVisibleSize();
    Size size = curtain->getContentSize();
    curtain->setPosition(visible.width / 2, visible.height / 2);
    if (size.width > 0 && size.height > 0) {
        curtain->setScaleX(visible.width / size.width);
        curtain->setScaleY(visible.height / size.height);
    }
    return curtain;
}

float DesktopShell::DoLoading(Node* curtain, int, float seconds)
{
    if (curtain) {
        curtain->setOpacity(0);
        curtain->runAction(FadeAction::in(seconds));
    }
    return seconds + 0.25f;
}

Scene* DesktopShell::CreateBattleScene()
{
    Scene* scene = Scene::create();
    if (!scene)
        return nullptr;
    Size visible = Director::Instance()->getVisibleSize();
    if (Text* label = Text::create("The battle begins here", "", 40)) {
        label->setPosition(visible.width / 2, visible.height / 2);
        scene->addChild(label);
    }
    std::printf("zvgame: the battle scene is entered\n");
    std::fflush(stdout);
    m_pBattle = scene;
    return scene;
}

} // namespace zvgame
