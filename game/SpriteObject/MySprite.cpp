/*
 * Hit point arithmetic saturates instead of overflowing: subtraction goes through truncToInt and
 * addition through a long long sum, while drawing passes straight to the engine sprite.
 */
#include "game/SpriteObject/MySprite.h"

#include <climits>
#include <cmath>


int truncToInt(float value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(static_cast<double>(value));
    // The comparison is in double, which holds INT_MAX exactly; as a float it would round up to
    // 2147483648.
    if (t >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (t <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(t);
}

void MySprite::subHp(float amount) { hp_ = truncToInt(static_cast<float>(hp_) - amount); }

void MySprite::addHp(int amount) {
    const long long sum = static_cast<long long>(hp_) + amount;
    hp_ = static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
}

void MySprite::draw(const eng::DrawContext& ctx) { eng::Sprite::draw(ctx); }
