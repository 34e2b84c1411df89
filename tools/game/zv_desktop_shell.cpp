#include "tools/game/zv_desktop_shell.h"

#include "app/ClientProcessor.h"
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

#include <cstdio>
#include <string>
#include <vector>

using namespace zvengine;

namespace zvgame {

Node* DesktopShell::CreateExplode(int kind, Vec2 position, float frameDelay, float startDelay, float scale, bool,
                                  int loops)
{
    const std::string format = "epd" + std::to_string(kind) + "_%d.png";
    std::vector<int> numbers;
    for (int f = 1; f <= 20; ++f)
        numbers.push_back(f);
    // The frame names run from 1 to 20, so kind 3 asks for "epd3_1.png" to "epd3_20.png"; an
    // animation without frames makes no node.
    Animation* animation = Animation::createWithNumberedFrames(format, numbers, frameDelay, 0, loops);
    if (!animation || animation->getFrameCount() == 0)
        return nullptr;
    Sprite* sprite = Sprite::createWithFrame(animation->getFrames().front().get());
    if (!sprite)
        return nullptr;
    sprite->setPosition(position);
    sprite->setScale(scale);
    // With a start delay the first frame would otherwise stand still on screen until the animation
    // begins; the show action in the sequence reveals it after the delay.
    sprite->setVisible(startDelay <= 0);
    sprite->runAction(SequenceAction::create({DelayAction::create(startDelay), VisibilityAction::show(),
                                              AnimateAction::create(animation), RemoveSelfAction::create()}));
    return sprite;
}

Node* DesktopShell::CreateDemoTank(const Table_TankData* row, int generation, bool)
{
    // The hull of the row's picture stage, else the first sample hull.
    const std::string name = "body" + std::to_string(row && row->m_nId <= 5 ? row->m_nId : 1) + "_" +
                             std::to_string(generation + 1) + "a1.png";
    // Row 3 at generation 0 gives "body3_1a1.png"; a row id above 5 or a null row uses body 1. A
    // name without a frame falls back to the first hull.
    Sprite* tank = Sprite::createWithFrameName(name);
    return tank ? tank : Sprite::createWithFrameName("body1_1a1.png");
}

void DesktopShell::SetDirectType(Node* tank, int direction)
{
    // Direction 4 is the one value that turns the sprite; for others the rotation stays as it was.
    if (tank && direction == 4)
        tank->setRotation(270);
}

void DesktopShell::PlayForManeuverDemo(Node* tank, float seconds, Vec2 to)
{
    if (tank)
        tank->runAction(SequenceAction::create({MoveAction::to(seconds, to), RemoveSelfAction::create()}));
}

Node* DesktopShell::CreateLoadingCurtain()
{
    Sprite* curtain = Sprite::createWithFrameName("loading.png");
    if (!curtain)
        return nullptr;
    Size visible = Director::Instance()->getVisibleSize();
    Size size = curtain->getContentSize();
    curtain->setPosition(visible.width / 2, visible.height / 2);
    // Each axis is stretched on its own to cover the view: a 640x480 picture on 1280x720 gets
    // scales 2 and 1.5. An empty picture keeps its scale, as the division needs a size above zero.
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
    // The length covers the fade and a short rest, so 1 second gives 1.25; it is the same without
    // a curtain.
    return seconds + 0.25f;
}

namespace {

// The battle scene pumps the account link every frame, so a server that
// goes away is seen at once (its close and dialog).
void PumpAccountLink(Scene* scene)
{
    scene->schedule("pumpAccountLink", [](float dt) { ClientProcessor::GetInstance()->update(dt); }, 0);
}

} // namespace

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
    PumpAccountLink(scene);
    std::printf("zvgame: the battle scene is entered\n");
    std::fflush(stdout);
    // IsBattleScene compares this address with the scene it is given and does not read through it.
    m_pBattle = scene;
    return scene;
}

} // namespace zvgame
