/*
 * Registers skeletons by name and poses and draws the bones of armature nodes built from them. The
 * manager parses a skeleton file into shared read-only data, and init() takes a reference to it
 * and sizes the per-bone arrays, so a project has to be registered before its armatures are
 * created. On later steps update() hands the time to the animation, computeTransforms() turns
 * poses_ into world_, and draw() reads both to place the images.
 */
#include "engine/effects/Armature.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/base/Types.h"
#include "engine/core/Renderer.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

// Scales first, then rotates, then moves to the position. A rotation of 90 gives c = 0 and s = -1,
// so the bone's x axis points along (0, -scaleX).
Affine poseTransform(const BonePose& p) {
    const float r = -p.rotation * kDegToRad;  // clockwise positive, as for nodes
    const float c = std::cos(r), s = std::sin(r);
    return Affine{c * p.scaleX, s * p.scaleX, -s * p.scaleY, c * p.scaleY, p.position.x, p.position.y};
}
}  // namespace

// --- data manager --------------------------------------------------------------------------

ArmatureDataManager& ArmatureDataManager::instance() {
    static ArmatureDataManager m;
    return m;
}

namespace {
const ResetHook kResetArmatures(ResetScope::Engine, reset_order::kCaches,
                                [] { ArmatureDataManager::instance().removeAll(); });
}  // namespace

void ArmatureDataManager::addArmatureFileInfo(const std::string& image, const std::string& plist,
                                              const std::string& xml) {
    // The sheet again even for a known skeleton: a level that is left drops its frames, and the
    // next one registers the project anew (adding a sheet that is still loaded costs nothing).
    addFrameSheetForEffects(plist, image);
    if (files_.count(xml)) return;
    // Recorded before the read, so a file that fails counts as registered too and is not tried
    // again until removeAll().
    files_[xml] = true;
    auto text = FileUtils::instance().getFileData(xml);
    if (!text) {
        logError("Armature: skeleton \"%s\" could not be read", xml.c_str());
        return;
    }
    addSkeletonXml(*text, xml);
}

void ArmatureDataManager::addArmatureProject(const std::string& stem) {
    addArmatureFileInfo(stem + ".png", stem + ".plist", stem + ".xml");
}

void ArmatureDataManager::addSkeletonXml(const std::string& xml, const std::string& what) {
    for (auto& a : parseSkeletonXml(xml, what)) {
        // Copied out because the next statement moves `a` away. A name already present gets the
        // new data, while armatures created earlier hold on to the old.
        std::string name = a.name;
        armatures_[name] = std::make_shared<const ArmatureData>(std::move(a));
    }
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second;
}

// Both maps go together: with files_ left filled, addArmatureFileInfo() would return early and the
// skeletons would stay missing.
void ArmatureDataManager::removeAll() {
    armatures_.clear();
    files_.clear();
}

// --- armature ------------------------------------------------------------------------------

Armature* Armature::create(const std::string& name) { return createAutoreleased<Armature>(name); }

bool Armature::init(const std::string& name) {
    setName(name);
    data_ = ArmatureDataManager::instance().getArmatureData(name);
    // Not a failure: the arrays below get size 0, and the loops over the bones do nothing.
    if (!data_) logError("Armature \"%s\" is not registered; it has no bones", name.c_str());
    const size_t n = data_ ? data_->bones.size() : 0;
    poses_.resize(n);
    world_.resize(n);
    images_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        poses_[i] = data_->bones[i].rest;
        // A display without a frame name still takes a slot, so that a pose's display index
        // matches the bone's list.
        for (auto& d : data_->bones[i].displays) images_[i].push_back(d.frame.empty() ? ImageQuad{} : resolveImage(d.frame));
    }
    computeTransforms();
    scheduleUpdate();
    return true;
}

const BonePose* Armature::getBonePose(const std::string& bone) const {
    int i = data_ ? data_->boneIndex(bone) : -1;
    return i < 0 ? nullptr : &poses_[size_t(i)];
}

Affine Armature::getBoneTransform(size_t bone) const { return bone < world_.size() ? world_[bone] : Affine{}; }

// One forward pass is enough because a parent comes before its children: bone 2 with parent 0 uses
// the world_[0] just computed. A parent index that is negative or not earlier makes the bone a
// root.
void Armature::computeTransforms() {
    for (size_t i = 0; i < poses_.size(); ++i) {
        const int parent = data_->bones[i].parent;
        const Affine local = poseTransform(poses_[i]);
        world_[i] = parent >= 0 && size_t(parent) < i ? world_[size_t(parent)] * local : local;
    }
}

void Armature::update(float dt) {
    RefPtr<Armature> keep(this);  // an event handler may remove us
    animation_->update(dt);
}

void Armature::draw(const DrawContext& ctx) {
    if (!ctx.device || !data_) return;
    const float opacity = float(getOpacity()) / 255.0f * float(ctx.opacity) / 255.0f;
    for (size_t i = 0; i < poses_.size(); ++i) {
        const BonePose& p = poses_[i];
        // -1 hides the bone, and an index past its displays draws nothing either.
        if (p.display < 0 || size_t(p.display) >= images_[i].size()) continue;
        const ImageQuad& img = images_[i][size_t(p.display)];
        if (!img.ok()) continue;
        const Vec2 anchor = data_->bones[i].displays[size_t(p.display)].anchor;
        // Puts the anchor on the bone's origin: a 40 by 20 image anchored at (0.5, 0.5) starts at
        // (-20, -10).
        const Vec2 o(-anchor.x * img.size.width, -anchor.y * img.size.height);
        const Rect& q = img.quad;
        const Vec2 corners[4] = {o + Vec2(q.minX(), q.minY()), o + Vec2(q.maxX(), q.minY()),
                                 o + Vec2(q.minX(), q.maxY()), o + Vec2(q.maxX(), q.maxY())};
        // The pose's alpha is limited to 0..255 before scaling, so 300 counts as 255; with a
        // combined opacity of 0.5 that gives 127.5, rounded to 128.
        const float a = std::fmax(0.f, std::fmin(255.f, p.alpha)) * opacity;
        const Color4B c{getColor().r, getColor().g, getColor().b, uint8_t(std::lround(a))};
        DrawContext bone = ctx;
        bone.world = ctx.world * world_[i];
        drawQuad(bone, img.texture.get(), corners, img.uv, c);
    }
}

}  // namespace eng
