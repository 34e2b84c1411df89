/*
 * Passes the application delegate's launch, background and foreground calls on to the engine's
 * singletons: the director, file utilities, audio engine and message box. The class keeps no state
 * of its own. What the calls share is the director's current view: CreateView installs it, and the
 * size and design resolution methods look it up again on each call, so they have an effect only
 * once a view exists.
 */
#include "app/ZVAppEngine.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"

#include <cstdlib>

using namespace zvengine;

namespace {

// The scheduler's target of the delegate's per-frame update.
class UpdateTarget : public EngineObject {
public:
    static UpdateTarget* Get()
    {
        // Created on the first call and never deleted, so the pointer handed to the scheduler
        // stays valid until the process ends.
        static UpdateTarget* target = new UpdateTarget();
        return target;
    }
};

} // namespace

bool ZVDirectorEngine::HasView()
{
    return Director::Instance()->getView() != nullptr;
}

void ZVDirectorEngine::CreateView(const std::string& name)
{
    Director::Instance()->setView(View::create(name, {kDefaultFrameWidth, kDefaultFrameHeight}));
}

void ZVDirectorEngine::AddSearchPath(const std::string& path)
{
    FileUtils::Instance()->addSearchPath(path);
}

std::string ZVDirectorEngine::GetWritablePath()
{
    return FileUtils::Instance()->getWritablePath();
}

void ZVDirectorEngine::SetAnimationInterval(double seconds)
{
    Director::Instance()->setAnimationInterval(seconds);
}

void ZVDirectorEngine::GetFrameSize(float& width, float& height)
{
    View* view = Director::Instance()->getView();
    // Without a view a default Size is reported instead of reading through null.
    Size size = view ? view->getFrameSize() : Size{};
    width = size.width;
    height = size.height;
}

void ZVDirectorEngine::GetWindowSize(float& width, float& height)
{
    GetFrameSize(width, height);
}

void ZVDirectorEngine::SetDesignResolution(float width, float height)
{
    // With no view the resolution is dropped, not remembered, so a view must be set first.
    if (View* view = Director::Instance()->getView())
        view->setDesignResolution({width, height}, View::Policy::FixedHeight);
}

void ZVDirectorEngine::SeedRandom(unsigned seed)
{
    std::srand(seed);
}

void ZVDirectorEngine::ScheduleUpdate(std::function<void(float)> update)
{
    Director::Instance()->getScheduler().scheduleUpdate(UpdateTarget::Get(), 0, std::move(update), false);
}

void ZVDirectorEngine::RunWithScene(Scene* scene)
{
    Director::Instance()->runWithScene(scene);
}

void ZVDirectorEngine::StopAnimation()
{
    Director::Instance()->stopDrawing();
}

void ZVDirectorEngine::StartAnimation()
{
    Director::Instance()->startDrawing();
}

void ZVDirectorEngine::PauseAudio(int audioId)
{
    AudioEngine::Instance()->pause(audioId);
}

void ZVDirectorEngine::ResumeAudio(int audioId)
{
    AudioEngine::Instance()->resume(audioId);
}

void ZVDirectorEngine::ShowMessageBox(const std::string& title, const std::string& text)
{
    MessageBox::Instance()->show(title, text);
}
