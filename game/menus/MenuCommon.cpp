/*
 * Helpers the menu screens call for sound, scene changes, lottery marks and common sprites. They
 * keep no state of their own: whether a free draw is left is read from UserDefault each time, and
 * marks and locks are found again through their tags. Frames must be in the shared frame cache
 * before a sprite is made from them, which is why addGambleMarks loads its sheets first.
 */
#include "game/menus/MenuCommon.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/content/Animation.h"
#include "engine/content/LabelAtlas.h"
#include "engine/content/Sprite.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Audio.h"
#include "engine/platform/UserDefault.h"

namespace {

// A sprite looping the frames "<prefix>0.png", "<prefix>1.png" at 0.1 s each.
void addBlinkingSprite(eng::Node* parent, const std::string& prefix, eng::Vec2 pos, int tag) {
    // The sprite starts on gambleBlink0.png for either prefix, so the blink sheet must be loaded
    // for the first-draw mark too. The animation then shows the prefix's own frames.
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("gambleBlink0.png");
    if (!sprite) return;
    eng::Animation* animation = eng::Animation::create();
    for (int i = 0; i < 2; ++i) {
        eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().spriteFrameByName(
            prefix + std::to_string(i) + ".png");
        if (frame) animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(0.1f);
    sprite->setPosition(pos);
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    parent->addChild(sprite, 1, tag);
}

}  // namespace

void playTransitionSound() { eng::Audio::instance().playEffect(kTransitionSound); }

void shakeLockSign(eng::Node* holder, int lockTag) {
    eng::Node* lock = holder ? holder->getChildByTag(lockTag) : nullptr;
    if (!lock) return;
    // A second tap may come in the middle of a shake, so the lock is put back to rest before the
    // new one starts.
    lock->stopAllActions();
    lock->setRotation(0);
    lock->setScale(1);
    // Turn and swell run side by side for 0.29 s and 0.28 s, and both end at rest: angle 0, scale
    // 1.
    lock->runAction(eng::Spawn::create(
        eng::Sequence::create(eng::RotateTo::create(0.05f, -18), eng::RotateTo::create(0.1f, 16),
                              eng::RotateTo::create(0.08f, -10), eng::RotateTo::create(0.06f, 0)),
        eng::Sequence::create(eng::ScaleTo::create(0.08f, 1.25f), eng::ScaleTo::create(0.2f, 1.0f))));
}

void replaceSceneWithFade(eng::Scene* scene) {
    if (!scene) {
        eng::logError("menus: no scene to change to");
        return;
    }
    eng::Director::instance().replaceScene(eng::TransitionFade::create(kSceneFadeTime, scene));
}

bool allFirstGambleUsed() {
    // The spelling of these keys is part of the players' saved data: under another spelling a used
    // draw would read as false and count as free again.
    eng::UserDefault& ud = eng::UserDefault::instance();
    return ud.getBoolForKey("firstGameble0", false) && ud.getBoolForKey("firstGameble1", false) &&
           ud.getBoolForKey("firstGameble2", false);
}

void addGambleMarks(eng::Node* parent, eng::Vec2 itemPosition, bool loadBlinkSheet) {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    // A level selection counts on the main menu's load, but a selection reached without the
    // main menu (a level entered directly, then left) must still find its frames.
    if (loadBlinkSheet || !frames.hasSpriteFrame("gambleBlink0.png"))
        frames.addSpriteFramesWithFile("ui/gamebleUi_1/gamebleUi/gambleBlink.plist");
    // This mark has no tag of its own, since refreshFirstDrawMark takes away only the other one.
    addBlinkingSprite(parent, "gambleBlink", itemPosition, eng::kNodeTagInvalid);
    if (!allFirstGambleUsed()) {
        // This sheet is needed only while a free draw is left, and must be loaded before its
        // frames are looked up.
        frames.addSpriteFramesWithFile("ui/gamebleUi_1/gamebleUi/firstGet.plist");
        addBlinkingSprite(parent, "firstGet", itemPosition + eng::Vec2(20, 60), kFirstDrawMarkTag);
    }
}

void refreshFirstDrawMark(eng::Node* parent) {
    if (allFirstGambleUsed()) parent->removeChildByTag(kFirstDrawMarkTag);
}

eng::Sprite* frameSpriteOrEmpty(const char* name) {
    if (eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name)) return s;
    return eng::Sprite::create();
}

eng::LabelAtlas* createTotalsLabel(float scale, eng::Vec2 anchor) {
    // The ten digits are only a start text; callers set the real number. They also have to handle
    // null when the atlas can't be made.
    eng::LabelAtlas* label = eng::LabelAtlas::create("1000000000", "ui/store/labelatlasimg.png", 18, 24, '0');
    if (!label) return nullptr;
    label->setScale(scale);
    label->setAnchorPoint(anchor);
    return label;
}
