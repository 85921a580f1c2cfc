#pragma once
// The level-entry loading screen: a tip, "loading" and a running hero while the images of the
// coming level load asynchronously; then the loading work reads the definition tables (on a
// thread, or in slices between frames where there are none), and when its done flag is seen the
// level controller takes the screen's place in the same scene.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Singleton.h"
#include "engine/core/Describable.h"
#include "engine/core/Scene.h"
#include "engine/core/WorkRunner.h"

namespace eng {
class Texture2D;
}

class LoadingLayer : public eng::Layer, public eng::Describable {
public:
    static constexpr int kTipTag = 1345;

    const char* describeName() const override { return "LoadingLayer"; }
    void describe(eng::StateWriter& w) const override;

    static LoadingLayer* create();
    bool init();
    ~LoadingLayer() override;

    void updateGameTips(float dt);
    // Chooses the background map (gMapId) and the image list, then requests every image.
    void loadImage();
    void loadImageCallBack(eng::Texture2D* texture);
    // Polled every 0.1 s once every image has arrived: starts the level when the data is loaded.
    void loadingEnd(float dt);
    void keyBackClicked() override;

    // Drops from the caches what the last loading screen requested (a level is being left).
    static void releaseLoadingTexture();

    // The image list of a level entry, and its two choices (the tables of the loading screen).
    static std::vector<std::string> imageListFor(int mode, int currentLevel, int character, int mapId);
    static int storyMapOf(int currentLevel);
    static int heroSheetOf(int mode, int currentLevel, int character);
    static std::string mapFile(int mapId);

    const std::vector<std::string>& imageList() const { return images_; }
    int loadedCount() const { return loaded_; }
    bool dataLoaded() const { return s_loadingDone.load(std::memory_order_acquire); }
    // The loading screen on stage, if any (the state dump describes the level being entered).
    static LoadingLayer* current() { return s_current.get(); }

private:
    void startLoadingWork();
    // One table group of the loading work; false once all are read.
    bool loadNextTables();

    std::vector<std::string> images_;
    int loaded_ = 0;
    int mode_ = 0;
    // Read by the loading work's steps (on its thread): set before it starts.
    bool endless_ = false;
    int nextTables_ = 0;
    eng::WorkRunner loader_{"level-loading", [this] { return loadNextTables(); }};
    // Completions of image requests still pending when the screen goes check it before using it.
    std::shared_ptr<LoadingLayer*> alive_;

    static std::atomic<bool> s_loadingDone;
    static eng::CurrentInstance<LoadingLayer> s_current;
    // What the last loadImage() requested, for releaseLoadingTexture().
    static std::vector<std::string> s_lastImages;
    static const eng::ResetHook s_reset;
};
