#pragma once
// Small pieces the screens outside a run share: the button sound, the fade between screens and
// the lottery opener's attention marks.
#include "engine/base/Types.h"

namespace eng {
class LabelAtlas;
class Node;
class Scene;
class Sprite;
}  // namespace eng

inline constexpr const char* kTransitionSound = "music/transition.mp3";
inline constexpr float kSceneFadeTime = 0.2f;
// Tags shared by the screens that open the lottery.
inline constexpr int kFirstDrawMarkTag = 3344;
inline constexpr int kGambleOpenerZ = 111;

void playTransitionSound();
// Replaces the running scene through a 0.2 s fade; a null scene is logged and ignored.
void replaceSceneWithFade(eng::Scene* scene);
// True when the free first draw of all three lottery kinds has been used.
bool allFirstGambleUsed();
// The blinking mark at the lottery item and, while a free first draw is left, the second mark
// (tag 3344) 20 right of and 60 above it. loadBlinkSheet: the main menu loads the blink frames,
// the level selections reuse them.
void addGambleMarks(eng::Node* parent, eng::Vec2 itemPosition, bool loadBlinkSheet);
// Removes the second mark once every free first draw is used (the lottery's close call-back).
void refreshFirstDrawMark(eng::Node* parent);
// A sprite of the named frame, or an empty one when the frame is missing (logged by the frame
// cache), so that a screen keeps its layout.
eng::Sprite* frameSpriteOrEmpty(const char* name);
// A tapped lock shakes its head (the child of `holder` tagged `lockTag`): the player sees why
// nothing opened. Nothing else changes.
void shakeLockSign(eng::Node* holder, int lockTag);
// The store's digit atlas for the player's totals (18 × 24 from '0'), sized for ten digits.
eng::LabelAtlas* createTotalsLabel(float scale, eng::Vec2 anchor);
