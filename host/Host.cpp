#include "host/Host.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/ProcessStatus.h"
#include "engine/base/Random.h"
#include "engine/content/Animation.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/effects/Armature.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBridge.h"
#include "engine/platform/Recorder.h"
#include "engine/platform/UserDefault.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlRenderDevice.h"
#include "engine/sdl/SdlMemory.h"
#include "host/FrameStats.h"
#include "host/Autoplay.h"
#include "host/AutoplayView.h"
#include "host/Script.h"
#include "host/StepClock.h"
#include "host/StateDump.h"

#include "game/frame/AppDelegate.h"
#include "game/frame/LogoLayer.h"
#include "game/frame/ToolsFun.h"
#include "game/SpriteObject/HeroSprite.h"
#include "game/SpriteObject/MySpriteManager.h"
#include "game/level/LevelLayer.h"

namespace host {

namespace {

using Phase = eng::TouchDispatcher::Phase;
constexpr float kFrame = float(StepClock::kStep);
constexpr int kDesignW = 800, kDesignH = 480;
eng::SdlRenderDevice* g_headlessDevice = nullptr;  // the running headless host's, for captureFrame()

std::unique_ptr<eng::Application> createApplication() { return std::make_unique<AppDelegate>(); }

// Clear of the mouse (0) and of the fingers, which count up from 1.
constexpr int kJumpKeyTouchId = 100;
// Around a letterboxed design area: the night ink of the game's palette.
constexpr eng::Color4B kBars{0x1B, 0x1B, 0x2F, 255};

}  // namespace

class Host {
public:
    explicit Host(const Options& o, bool letterboxed = false) : opt_(o), letterboxed_(letterboxed) {}
    int run();
    // run() in three parts, for a loop the platform owns: set-up and launch, one pass of the
    // window loop (false once the game is over), and the end (dump, screenshot, tear-down).
    bool start();
    bool windowFrame();
    int finish();
    void enterBackground();
    void enterForeground();
    void back() { eng::Director::instance().keyBack(); }
    void resizeWindow(int width, int height);
    const FrameStats* stats() const { return stats_.get(); }
    void resetStats() { if (stats_) stats_ = std::make_unique<FrameStats>(); }

private:
    bool setUp();
    bool openWindow();
    void tearDown();
    void runHeadless();
    // --record-audio: SDL's disk driver writes the mix to the file, a few times faster than
    // real time; each frame waits until the device has taken its 1/60 s of sound.
    bool openRecording();
    void keepPaceWithRecording();
    // --unhurt: the level's hero is kept invincible before every step.
    void keepHeroUnhurt();
    // --autoplay: the player looks at the frame to come and its touches go in.
    void autoplayStep();
    void runWindow();
    bool limitReached() const;
    void applyScript();
    void touch(Phase phase, int id, float sceneX, float sceneY);
    void screenshot(const std::string& file);
    void handleEvent(const SDL_Event& e);
    void closeApp();
    int fingerId(SDL_FingerID finger, bool create);
    void jumpKey(bool down);

    Options opt_;
    bool letterboxed_ = false;
    std::unique_ptr<eng::Application> app_;
    std::unique_ptr<eng::Recorder> recorder_;  // only for runs that dump their state
    std::unique_ptr<FrameStats> stats_;        // --stats: made before the first frame
    std::unique_ptr<FrameStats> intervals_;    // --stats in the window: presented frame to frame
    eng::SdlRenderDevice* device_ = nullptr;  // owned by the director
    SDL_Window* window_ = nullptr;
    SDL_Renderer* windowRenderer_ = nullptr;
    bool quit_ = false;
    bool background_ = false;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    std::vector<ScriptEvent> script_;
    size_t nextEvent_ = 0;
    std::deque<int> pendingTapUps_;  // taps whose finger lifts on the next frame
    std::map<int, std::pair<float, float>> tapAt_;
    double limitSeconds_ = -1;
    // The space bar holds a touch of its own on the jump button, so the mouse stays free to swipe.
    bool jumpKeyDown_ = false;
    eng::Vec2 jumpKeyAt_;
    std::unique_ptr<autoplay::Player> player_;
    StepClock clock_;
    std::chrono::steady_clock::time_point lastFrame_;
    std::optional<std::chrono::steady_clock::time_point> lastPresented_;
    int64_t recordedFrames_ = 0;
};

bool Host::setUp() {
    auto& fu = eng::FileUtils::instance();
    fu.setAssetRoot(opt_.assets.empty() ? defaultAssetDir() : opt_.assets);
    fu.setWritablePath(opt_.dataDir.empty() ? defaultDataDir() : opt_.dataDir);
    setGameLanguage(opt_.english ? GameLanguage::English : GameLanguage::Chinese);
    eng::UserDefault::instance().reset();
    eng::log("kwafe: assets %s, data %s", fu.getAssetRoot().c_str(), fu.getWritablePath().c_str());

    long seed = opt_.seed ? *opt_.seed
                : opt_.headless ? 0
                                : long(std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff);
    eng::seedRandom(seed);

    if (!opt_.script.empty()) {
        auto text = fu.getFileData(opt_.script);
        if (!text) {
            eng::logError("kwafe: cannot read the script %s", opt_.script.c_str());
            return false;
        }
        script_ = parseScript(*text, opt_.script);
    }
    // The sounds and messages of the state dump; a plain window session keeps no history.
    if (opt_.headless || !opt_.dump.empty() || !opt_.script.empty()) recorder_ = std::make_unique<eng::Recorder>();
    if (opt_.stats) stats_ = std::make_unique<FrameStats>();
    if (opt_.stats && !opt_.headless) intervals_ = std::make_unique<FrameStats>();
    if (opt_.autoplay) {
        using P = autoplay::Player;
        player_ = std::make_unique<P>(opt_.autoplaySoak ? P::Plan::Soak : P::Plan::Levels,
                                      opt_.autoplayHuman ? P::Skill::Human : P::Skill::Perfect, std::uint64_t(seed));
        setDumpedPlayer(player_.get());
    }
    // Headless, the hand-over to the collision thread and back was most of a level's wall time;
    // the inline pass gives the same marks.
    const bool onThread = opt_.contacts.empty() ? !opt_.headless : opt_.contacts == "thread";
    MySpriteManager::setDefaultContactPass(onThread ? ContactPass::Thread : ContactPass::Inline);
    if (opt_.seconds) limitSeconds_ = *opt_.seconds;
    else if (opt_.headless && !opt_.frames) limitSeconds_ = kDefaultHeadlessSeconds;

    if (opt_.headless) {
        // Loader completions on fixed frames, so replays repeat exactly.
        eng::TextureCache::instance().setLockStep(true);
        auto dev = std::make_unique<eng::SdlRenderDevice>(kDesignW, kDesignH);
        if (!dev->isValid()) return false;
        // Nobody sees the frames: only screenshots are rasterised, and an image is decoded when
        // one of them first needs it.
        dev->setDrawsOnlyCaptures(true);
        dev->setDecodesOnFirstDraw(true);
        device_ = dev.get();
        g_headlessDevice = device_;
        eng::Director::instance().setRenderDevice(std::move(dev));
        eng::Director::instance().setFrameSize(kDesignW, kDesignH);
        eng::Audio::instance().setBackend(nullptr);
        if (!opt_.recordAudio.empty() && !openRecording()) return false;
    } else {
        if (!openWindow()) return false;
        eng::Audio::instance().setBackend(eng::createSdlAudioBackend());
    }

    eng::MessageBridge::instance().setReceiver([this](const std::string& json) {
        auto msg = nlohmann::json::parse(json, nullptr, false);
        const std::string name = msg.is_object() && msg.contains("calling_method_name") &&
                                         msg["calling_method_name"].is_string()
                                     ? msg["calling_method_name"].get<std::string>()
                                     : std::string();
        if (name == "quitGame") {
            eng::log("kwafe: the game asked to quit");
            quit_ = true;
        } else if (name == "moreGames") {
            eng::log("kwafe: the game asked for more games (nothing to show on the desktop)");
        } else {
            eng::log("kwafe: message from the game: %s", json.c_str());
        }
    });
    return true;
}

bool Host::openWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        eng::logError("kwafe: no display (%s); run with --headless instead", SDL_GetError());
        return false;
    }
    window_ = SDL_CreateWindow("kwafe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDesignW, kDesignH,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        eng::logError("kwafe: cannot open a window (%s); run with --headless instead", SDL_GetError());
        return false;
    }
    windowRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                          SDL_RENDERER_TARGETTEXTURE);
    if (!windowRenderer_) {
        eng::log("kwafe: no accelerated renderer (%s); drawing in software", SDL_GetError());
        windowRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!windowRenderer_) {
        eng::logError("kwafe: cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    // The loop presents the frame itself; the frame's time counts presenting (which, under vsync,
    // includes waiting for the display), and --stats reports the intervals between frames too.
    auto dev = std::make_unique<eng::SdlRenderDevice>(windowRenderer_);
    dev->setLetterboxed(letterboxed_, kBars);
    eng::Director::instance().setLetterboxed(letterboxed_);
    device_ = dev.get();
    eng::Director::instance().setRenderDevice(std::move(dev));
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    eng::Director::instance().setFrameSize(float(w), float(h));
    return true;
}

void Host::tearDown() {
    g_headlessDevice = nullptr;
    eng::MessageBridge::instance().setReceiver(nullptr);
    app_.reset();
    eng::Director::instance().reset();
    // The loader thread decodes through the device: it ends, and the textures go, before it does.
    eng::TextureCache::instance().shutdown();
    // Everything that holds the device's textures lets go of them, so that a later run in the
    // same process (the host benchmark) loads its content afresh for its own device.
    eng::AnimationCache::instance().removeAllAnimations();
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    eng::ArmatureDataManager::instance().removeAll();
    eng::clearParticleConfigCache();
    eng::TextureCache::instance().removeAllTextures();
    eng::Audio::instance().setBackend(nullptr);
    // Back to the null device: the SDL device goes (and with it its renderer's liveness) before
    // the window renderer, so textures released later do not touch a destroyed renderer.
    eng::Director::instance().setRenderDevice(nullptr);
    device_ = nullptr;
    if (windowRenderer_) SDL_DestroyRenderer(windowRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    windowRenderer_ = nullptr;
    window_ = nullptr;
    recorder_.reset();
    setDumpedPlayer(nullptr);
    player_.reset();
}

int Host::run() {
    if (!start()) return 1;
    if (opt_.headless) runHeadless();
    else runWindow();
    return finish();
}

bool Host::start() {
    if (!setUp()) {
        tearDown();
        SDL_Quit();
        return false;
    }
    if (opt_.level) LogoLayer::setDirectLevel(LogoLayer::DirectLevel{opt_.level->mode, opt_.level->level, opt_.level->small});
    else LogoLayer::setDirectLevel(std::nullopt);
    app_ = createApplication();
    if (!app_->applicationDidFinishLaunching()) {
        eng::logError("kwafe: the application did not start");
        tearDown();
        SDL_Quit();
        return false;
    }
    lastFrame_ = std::chrono::steady_clock::now();
    return true;
}

int Host::finish() {
    if (!opt_.screenshot.empty()) screenshot(opt_.screenshot);
    if (!opt_.dump.empty()) writeStateDump(opt_.dump);
    if (stats_) std::printf("%s\n", stats_->report().c_str());
    if (intervals_) std::printf("%s\n", intervals_->report("frame intervals").c_str());
    tearDown();
    SDL_Quit();
    return 0;
}

bool Host::limitReached() const {
    const auto& d = eng::Director::instance();
    if (quit_ || d.isEnded()) return true;
    if (opt_.frames && long(d.getTotalFrames()) >= *opt_.frames) return true;
    // A small tolerance: 60 steps of 1/60 s reach one second despite rounding.
    if (limitSeconds_ >= 0 && d.getTotalTime() >= limitSeconds_ - 1e-6) return true;
    if (player_ && opt_.autoplayRuns && player_->finishedRuns() >= *opt_.autoplayRuns) return true;
    return false;
}

void Host::touch(Phase phase, int id, float sceneX, float sceneY) {
    eng::Vec2 view = eng::Director::instance().convertToUI(eng::Vec2(sceneX, sceneY));
    eng::Director::instance().handleTouches(phase, {{id, view}});
}

void Host::applyScript() {
    // Taps from the last frame lift now.
    while (!pendingTapUps_.empty()) {
        int id = pendingTapUps_.front();
        pendingTapUps_.pop_front();
        auto [x, y] = tapAt_[id];
        touch(Phase::Ended, id, x, y);
    }
    const double now = eng::Director::instance().getTotalTime();
    using K = ScriptEvent::Kind;
    while (nextEvent_ < script_.size() && script_[nextEvent_].time <= now + 1e-6) {
        const ScriptEvent& e = script_[nextEvent_++];
        switch (e.kind) {
            case K::Tap:
                touch(Phase::Began, 0, e.x, e.y);
                tapAt_[0] = {e.x, e.y};
                pendingTapUps_.push_back(0);
                break;
            case K::Down: touch(Phase::Began, e.id, e.x, e.y); break;
            case K::Move: touch(Phase::Moved, e.id, e.x, e.y); break;
            case K::Up: touch(Phase::Ended, e.id, e.x, e.y); break;
            case K::Back: eng::Director::instance().keyBack(); break;
            case K::Background: enterBackground(); break;
            case K::Foreground: enterForeground(); break;
            case K::Dump: writeStateDump(e.file); break;
            case K::Screenshot: screenshot(e.file); break;
            case K::Space: jumpKey(e.id != 0); break;
            case K::Close: closeApp(); return;
            case K::Kill:
                // As the phone's system ends a background app: no clean-up, no save at exit.
                std::fflush(nullptr);
                ::raise(SIGKILL);
                return;
        }
    }
}

void Host::screenshot(const std::string& file) {
    if (!device_) return;
    eng::DecodedImage img = device_->capture(kDesignW, kDesignH, eng::Color4B{0, 0, 0, 255},
                                             [] { eng::Director::instance().drawScene(); });
    if (!eng::savePng(img, file)) eng::logError("kwafe: screenshot %s not written", file.c_str());
}

void Host::jumpKey(bool down) {
    if (down == jumpKeyDown_) return;
    if (down) {
        std::optional<eng::Vec2> at = AppDelegate::jumpButtonPoint();
        if (!at) return;  // no level, no button
        jumpKeyAt_ = *at;
        jumpKeyDown_ = true;
        touch(Phase::Began, kJumpKeyTouchId, at->x, at->y);
    } else {
        jumpKeyDown_ = false;
        touch(Phase::Ended, kJumpKeyTouchId, jumpKeyAt_.x, jumpKeyAt_.y);
    }
}

void Host::enterBackground() {
    if (background_) return;
    background_ = true;
    app_->applicationDidEnterBackground();
}

// Closing the window is the phone's closing of the activity: the game's own close entry saves
// what the run has spent before the program ends.
void Host::closeApp() {
    Java_com_zorp_kwafe_pendrix_kwafe_nativecloseApp();
    quit_ = true;
}

void Host::enterForeground() {
    if (!background_) return;
    background_ = false;
    app_->applicationWillEnterForeground();
}

void Host::autoplayStep() {
    if (!player_) return;
    using P = autoplay::Touch::Phase;
    for (const autoplay::Touch& t : player_->act(autoplay::lookAtGame()))
        touch(t.phase == P::Down ? Phase::Began : t.phase == P::Move ? Phase::Moved : Phase::Ended, t.id, t.at.x, t.at.y);
    // The soak watches memory from one level entry to the next: read as each run begins.
    if (player_->plan() == autoplay::Player::Plan::Soak && player_->runs().size() > player_->entryMemoryCount()) {
        const eng::TextureCache& textures = eng::TextureCache::instance();
        player_->noteEntryMemory({eng::processStatusKb("VmRSS"), eng::heapInUseKb(), int(textures.textureCount()),
                                  long(textures.textureBytes() / 1024), long(textures.decodedTextureBytes() / 1024)});
    }
}

bool Host::openRecording() {
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", opt_.recordAudio.c_str(), 1);
    // The driver's wait between buffers of 1024 frames (23 ms of sound): about 5 times real time.
    SDL_setenv("SDL_DISKAUDIODELAY", "4", 1);
    std::unique_ptr<eng::AudioBackend> audio = eng::createSdlAudioBackend();
    if (!audio) {
        eng::logError("kwafe: cannot record the sound into %s", opt_.recordAudio.c_str());
        return false;
    }
    eng::Audio::instance().setBackend(std::move(audio));
    recordedFrames_ = 0;
    return true;
}

void Host::keepPaceWithRecording() {
    if (opt_.recordAudio.empty()) return;
    ++recordedFrames_;
    const int64_t due = recordedFrames_ * 44100 / 60;
    while (eng::SdlAudioBackend::framesMixed() < due) SDL_Delay(1);
}

void Host::keepHeroUnhurt() {
    if (!opt_.unhurt) return;
    if (LevelLayer* level = LevelLayer::sharedLevelLayer())
        if (HeroSprite* hero = level->getHeroSprite()) hero->setInvincible(true);
}

void Host::runHeadless() {
    using Clock = std::chrono::steady_clock;
    while (!limitReached()) {
        const auto start = Clock::now();
        applyScript();
        if (quit_ || eng::Director::instance().isEnded()) break;
        autoplayStep();
        keepHeroUnhurt();
        eng::Director::instance().step(kFrame);
        if (stats_) stats_->record(Clock::now() - start);
        if (opt_.afterStep) opt_.afterStep();
        keepPaceWithRecording();
    }
    // Events due exactly at the end (a final dump or screenshot) still happen.
    if (!quit_ && !eng::Director::instance().isEnded()) applyScript();
}

int Host::fingerId(SDL_FingerID finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest free id from 1 (0 is the mouse), so ids stay small and are reused like a phone's.
    int id = 1;
    for (bool used = true; used; ) {
        used = false;
        for (auto& [f, i] : fingers_)
            if (i == id) { used = true; ++id; break; }
    }
    fingers_[finger] = id;
    return id;
}

void Host::handleEvent(const SDL_Event& e) {
    auto& d = eng::Director::instance();
    switch (e.type) {
        case SDL_QUIT: closeApp(); break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) d.keyBack();
            if (!e.key.repeat && e.key.keysym.sym == SDLK_SPACE) jumpKey(true);
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_SPACE) jumpKey(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            d.handleTouches(Phase::Began, {{0, eng::Vec2(float(e.button.x), float(e.button.y))}});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            d.handleTouches(Phase::Moved, {{0, eng::Vec2(float(e.motion.x), float(e.motion.y))}});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            d.handleTouches(Phase::Ended, {{0, eng::Vec2(float(e.button.x), float(e.button.y))}});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int id = fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            const eng::Size frame = d.getFrameSize();
            eng::Vec2 view(e.tfinger.x * frame.width, e.tfinger.y * frame.height);
            Phase phase = e.type == SDL_FINGERDOWN ? Phase::Began : e.type == SDL_FINGERUP ? Phase::Ended : Phase::Moved;
            d.handleTouches(phase, {{id, view}});
            if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    d.setFrameSize(float(e.window.data1), float(e.window.data2));
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: enterForeground(); break;
                default: break;
            }
            break;
        default: break;
    }
}

bool Host::windowFrame() {
    // Whole 1/60 s steps from the real time that passed, as a headless run takes them; every step
    // visits the scene, only the last of a displayed frame is drawn and presented.
    using Clock = std::chrono::steady_clock;
    if (limitReached()) return false;
    // A displayed frame's time: its events, its steps, its drawing and presenting it.
    const auto start = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    if (quit_) return false;
    auto now = Clock::now();
    int steps = clock_.advance(std::chrono::duration<double>(now - lastFrame_).count());
    lastFrame_ = now;
    bool drawn = false;
    for (int i = 0; i < steps && !limitReached(); ++i) {
        applyScript();
        if (quit_ || eng::Director::instance().isEnded()) break;
        autoplayStep();
        drawn = i + 1 == steps;
        device_->setDrawsOnlyCaptures(!drawn);
        keepHeroUnhurt();
        eng::Director::instance().step(kFrame);
    }
    device_->setDrawsOnlyCaptures(false);
    if (drawn) {
        SDL_RenderPresent(windowRenderer_);
        const auto presented = Clock::now();
        if (stats_) stats_->record(presented - start);
        if (intervals_ && lastPresented_) intervals_->record(presented - *lastPresented_);
        lastPresented_ = presented;
    }
    return true;
}

void Host::runWindow() {
    while (windowFrame()) {
        // Without vsync (or with nothing due) wait for the next step rather than spin.
        if (double wait = clock_.untilNextStep(); wait > 0.001) SDL_Delay(Uint32(wait * 1000));
    }
}

void Host::resizeWindow(int width, int height) {
    if (window_ && width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

eng::DecodedImage captureFrame(eng::Color4B clear) {
    if (!g_headlessDevice) return {};
    return g_headlessDevice->capture(kDesignW, kDesignH, clear, [] { eng::Director::instance().drawScene(); });
}

int runHost(const Options& options) {
    eng::returnLargeBlocksToSystem();
    eng::useOwnPagesForLargeSdlBlocks();  // before SDL starts any thread
    Host h(options);
    return h.run();
}

WindowSession::WindowSession(const Options& options, bool letterboxed)
    : host_(std::make_unique<Host>(options, letterboxed)) {}
WindowSession::~WindowSession() = default;
bool WindowSession::start() { return host_->start(); }
bool WindowSession::frame() { return host_->windowFrame(); }
int WindowSession::finish() { return host_->finish(); }
void WindowSession::setBackground(bool on) {
    if (on) host_->enterBackground();
    else host_->enterForeground();
}
void WindowSession::back() { host_->back(); }
void WindowSession::resizeWindow(int width, int height) { host_->resizeWindow(width, height); }
std::string WindowSession::stateJson() const { return collectState().dump(); }

std::string WindowSession::frameStatsJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    if (const FrameStats* s = host_->stats()) {
        auto ms = [](FrameStats::Duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        j["frames"] = s->count();
        j["p50_ms"] = ms(s->percentile(50));
        j["p90_ms"] = ms(s->percentile(90));
        j["p99_ms"] = ms(s->percentile(99));
        j["max_ms"] = ms(s->max());
        j["over_16_7_ms"] = s->slowCount();
        j["over_700_ms"] = s->frozenCount();
    }
    return j.dump();
}

void WindowSession::resetFrameStats() { host_->resetStats(); }

}  // namespace host
