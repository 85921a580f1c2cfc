// Frame cost of a level-sized scene, stepped and drawn: into the null device (the engine's own
// work) and into SDL's software renderer on an 800 x 480 surface (what a headless screenshot or a
// window without acceleration costs).
//
// The scene: a full-screen sky layer; a world layer scrolling 400 points back and forth over
// 1200 points of level; 500 sprites of one 128 x 128 atlas in five batch nodes (some flipped,
// rotated, faded, tinted); 200 of them running move or rotate loops; 100 timers at 0.1 s;
// 10 particle systems of 60 particles (half additive); 3 motion streaks swinging about; and 20
// bullet sprites added and 20 removed every frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Texture2D.h"
#include "engine/content/Sprite.h"
#include "engine/effects/MotionStreak.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/sdl/SdlRenderDevice.h"

namespace {

using namespace eng;

// A w x h texture whose texel colour comes from `texel(x, y)`.
template <class F>
Texture2D* makeTexture(RenderDevice& device, int w, int h, F&& texel) {
    DecodedImage img;
    img.width = w;
    img.height = h;
    img.pixels.reserve(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = texel(x, y);
            img.pixels.insert(img.pixels.end(), {c.r, c.g, c.b, c.a});
        }
    return Texture2D::create(w, h, device.createTexture(img));
}

// 16 cells of 32 x 32, each its own colour with a transparent rim, like a packed sheet.
Texture2D* makeAtlas(RenderDevice& device) {
    return makeTexture(device, 128, 128, [](int x, int y) {
        const int cell = (y / 32) * 4 + x / 32, cx = x % 32, cy = y % 32;
        const bool rim = cx < 2 || cy < 2 || cx > 29 || cy > 29;
        return Color4B{uint8_t(40 + cell * 13), uint8_t(200 - cell * 9), uint8_t((cell * 57) % 256),
                       uint8_t(rim ? 0 : 255)};
    });
}

Texture2D* makeDot(RenderDevice& device) {
    return makeTexture(device, 16, 16, [](int x, int y) {
        const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
        const float f = 1.0f - std::fmin(1.0f, std::sqrt(dx * dx + dy * dy) / 8.0f);
        return Color4B{255, 255, 255, uint8_t(255.0f * f)};
    });
}

Rect cellRect(int i) { return Rect(float(i % 4 * 32), float(i / 4 % 4 * 32), 32, 32); }

// Per-frame figures a device can tell: triangles handed to it, SDL calls made.
std::vector<std::pair<const char*, long>> counters(const NullRenderDevice& d) { return {{"triangles", d.trianglesDrawn()}}; }
std::vector<std::pair<const char*, long>> counters(const SdlRenderDevice& d) {
    return {{"sdl_geometry", d.geometryCalls()}, {"sdl_fills", d.fillCalls()}};
}

class LevelScene {
public:
    explicit LevelScene(RenderDevice& device) {
        atlas_ = makeAtlas(device);
        RefPtr<Texture2D> dot(makeDot(device));
        scene_ = Scene::create();
        scene_->addChild(LayerColor::create(Color4B{90, 150, 220, 255}), -10);

        world_ = Node::create();
        world_->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(3, {-400, 0}), MoveBy::create(3, {400, 0}))));
        scene_->addChild(world_);

        int sprite = 0;
        for (int b = 0; b < 5; ++b) {
            SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas_.get(), 100);
            world_->addChild(batch, b);
            for (int k = 0; k < 100; ++k, ++sprite) {
                Sprite* s = Sprite::createWithTexture(atlas_.get(), cellRect(sprite));
                s->setPosition(float((sprite * 37) % 1200), float(20 + (sprite * 53) % 440));
                s->setFlipX(sprite % 3 == 0);
                s->setFlipY(sprite % 7 == 0);
                if (sprite % 5 == 0) s->setRotation(float(sprite % 90));
                if (sprite % 4 == 0) s->setOpacity(180);
                if (sprite % 6 == 0) s->setColor(Color3B{255, 200, 200});
                batch->addChild(s, sprite % 3);
                if (sprite < 200) {
                    ActionInterval* loop =
                        sprite % 2 ? static_cast<ActionInterval*>(Sequence::create(MoveBy::create(0.8f, {0, 30}),
                                                                                   MoveBy::create(0.8f, {0, -30})))
                                   : RotateBy::create(1.5f, 360);
                    s->runAction(RepeatForever::create(loop));
                }
                if (sprite >= 200 && sprite < 300) s->schedule("tick", [this](float) { ++ticks_; }, 0.1f);
            }
        }

        for (int p = 0; p < 10; ++p) {
            ParticleConfig c;
            c.maxParticles = 60;
            c.life = 1;
            c.lifeVar = 0.2f;
            c.angle = 90;
            c.angleVar = 40;
            c.speed = 60;
            c.speedVar = 20;
            c.gravity = Vec2(0, -40);
            c.startSize = 14;
            c.startSizeVar = 4;
            c.endSize = 4;
            c.startColor = Color4F{1, 0.8f, 0.3f, 1};
            c.endColor = Color4F{1, 0.2f, 0.1f, 0};
            ParticleSystem* ps = ParticleSystem::createWithConfig(c);
            ps->setTexture(dot.get());
            ps->setBlendAdditive(p % 2 == 0);
            ps->setPosition(float(60 + p * 115), float(80 + (p * 97) % 300));
            world_->addChild(ps, 6);
        }

        for (int m = 0; m < 3; ++m) {
            MotionStreak* streak = MotionStreak::create(0.4f, 3, 12, Color3B{255, 255, uint8_t(80 * m)}, dot.get());
            streak->setPosition(float(150 + m * 250), float(150 + m * 80));
            streak->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, {160, 60}), MoveBy::create(0.5f, {-160, -60}))));
            world_->addChild(streak, 7);
        }

        // Bullets: 20 born and 20 gone every frame.
        Node* churn = Node::create();
        world_->addChild(churn, 8);
        churn->schedule("churn", [this, churn](float) {
            for (Node* n : bullets_) n->removeFromParent();
            bullets_.clear();
            for (int i = 0; i < 20; ++i) {
                Sprite* s = Sprite::createWithTexture(atlas_.get(), cellRect(i));
                s->setScale(0.5f);
                s->setPosition(float((frame_ * 31 + i * 57) % 1200), float((frame_ * 17 + i * 23) % 480));
                churn->addChild(s);
                bullets_.push_back(s);
            }
            ++frame_;
        });
    }

    Scene* scene() const { return scene_; }
    long ticks() const { return ticks_; }

private:
    RefPtr<Texture2D> atlas_;
    Scene* scene_ = nullptr;  // run by the director
    Node* world_ = nullptr;   // child of the scene
    std::vector<Node*> bullets_;
    long ticks_ = 0;
    int frame_ = 0;
};

// Steps the level at 60 fps and reports the device's counters per frame.
template <class Device>
void runLevel(benchmark::State& state, std::unique_ptr<Device> device) {
    auto& d = Director::instance();
    d.reset();
    Device& dev = *device;
    d.setRenderDevice(std::move(device));
    {
        LevelScene level(dev);
        d.runWithScene(level.scene());
        // Fill the particle pools and the streaks before measuring.
        for (int i = 0; i < 90; ++i) d.step(1.0f / 60.0f);
        const auto before = counters(dev);
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) d.step(1.0f / 60.0f);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(level.ticks());
        const double frames = double(state.iterations());
        // How many times faster than real time at 60 fps the frames are made.
        if (seconds > 0) state.counters["x_realtime"] = frames / 60.0 / seconds;
        const auto after = counters(dev);
        for (size_t i = 0; i < after.size(); ++i)
            state.counters[after[i].first] = double(after[i].second - before[i].second) / frames;
        d.reset();
    }
    d.setRenderDevice(nullptr);
}

void BM_LevelFrameNullDevice(benchmark::State& state) { runLevel(state, std::make_unique<NullRenderDevice>()); }
BENCHMARK(BM_LevelFrameNullDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelFrameSdlSoftware(benchmark::State& state) {
    auto dev = std::make_unique<SdlRenderDevice>(800, 480);
    if (!dev->isValid()) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    runLevel(state, std::move(dev));
}
BENCHMARK(BM_LevelFrameSdlSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
