#pragma once
// Small pieces the screens outside a run share: the button sound, the fade between screens and
// the lottery opener's attention marks.
#include "engine/base/Types.h"

namespace eng {
class Node;
class Scene;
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
