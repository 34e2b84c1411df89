// zvdesktop: the desktop backend's known scene in a window, or rendered
// offscreen into pictures.
//
//   zvdesktop                          a 1334 x 750 window; close it to quit
//   zvdesktop --offscreen --frames 3 --out /tmp/frame_%02d.png
//   zvdesktop --battle ...             the scene on a 64 x 64 map with 100
//                                      tanks and 200 bullets
//   --size WxH  the window's size; --content DIR  the content tree (shaders)
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/desktop/DesktopApp.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/zv_desktop_scene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Its 2 becomes the exit code of a bad command line, while a failure to open the window, load the
// scene or write the frames gives 1.
int Usage()
{
    std::fprintf(stderr, "usage: zvdesktop [--offscreen] [--frames N] [--out PATTERN] [--size WxH] [--battle] "
                         "[--content DIR]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    zvengine::DesktopOptions options;
    std::string content = ZV_CONTENT_DIR;
    std::string out = "frame_%04d.png";
    int frames = 1;
    zvtest::DesktopSceneLoad load;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Options that take a value match only when another argument follows, so a trailing
        // "--frames" falls through to the usage text instead of reading past argv.
        bool more = i + 1 < argc;
        if (a == "--offscreen") {
            options.window.offscreen = true;
        } else if (a == "--battle") {
            load.mapSide = 64;
            load.mapZ = 250;
            load.tanks = 100;
            load.bullets = 200;
        } else if (a == "--frames" && more) {
            // Text that is not a number gives 0 here, which the check after the loop turns into
            // the usage text.
            frames = std::atoi(argv[++i]);
        } else if (a == "--out" && more) {
            out = argv[++i];
        } else if (a == "--content" && more) {
            content = argv[++i];
        } else if (a == "--size" && more) {
            // Both numbers must be read: "1334x750" counts 2, while "1334" counts 1 and ends in
            // the usage text. Sides under 16 pixels are refused as well.
            if (std::sscanf(argv[++i], "%dx%d", &options.window.width, &options.window.height) != 2 ||
                options.window.width < 16 || options.window.height < 16)
                return Usage();
        } else {
            return Usage();
        }
    }
    if (frames < 1)
        return Usage();
    std::error_code ec;
    // The error_code overloads keep a file system failure from throwing. The folder is the one
    // WriteAssets fills below, so it has to be in the search paths before the app opens.
    std::filesystem::path assets = std::filesystem::temp_directory_path(ec) / "zvdesktop-assets";
    std::filesystem::create_directories(assets, ec);
    options.searchPaths = {assets.string(), content};

    zvengine::DesktopApp app;
    std::string error;
    if (!app.open(options, nullptr, &error)) {
        std::fprintf(stderr, "zvdesktop: %s\n", error.c_str());
        return 1;
    }
    std::printf("zvdesktop: %s, %gx%g pixels\n", app.window()->rendererName().c_str(),
                app.window()->drawableSize().width, app.window()->drawableSize().height);
    zvengine::Director* director = zvengine::Director::Instance();
    zvengine::Scene* scene = zvengine::Scene::create();
    director->runWithScene(scene);
    zvtest::DesktopScene known;
    // The order matters: the files are written first and build runs only if that worked. The scene
    // is already handed to the director and is filled in place.
    if (!zvtest::DesktopScene::WriteAssets(assets.string(), load) || !known.build(scene, load)) {
        std::fprintf(stderr, "zvdesktop: the scene's pictures, map, font or shaders (in %s) do not load\n",
                     content.c_str());
        return 1;
    }
    int status = 0;
    if (options.window.offscreen) {
        // The bool is turned into an exit code, true giving 0, so the test on the next line reads
        // as success.
        status = app.renderFrames(frames, out) ? 0 : 1;
        if (!status)
            std::printf("zvdesktop: %d frames written to %s\n", frames, out.c_str());
    } else {
        status = app.run();
    }
    app.close();
    director->purge();
    return status;
}
