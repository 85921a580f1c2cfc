/*
 * Decides, from copied values alone, which actors met the hero and which left their area.
 * contactPass walks the monsters, then the items, and gives each actor at most one mark: the keep
 * area is tested only when no contact was found. Circle spans index into the snapshot, so an
 * item's span belongs to itemCircles and the others to circles.
 */
#include "game/SpriteObject/ContactSnapshot.h"

#include "game/frame/GlobalState.h"
#include "game/frame/ToolsFun.h"

namespace {

float distance(eng::Vec2 a, eng::Vec2 b) { return (a - b).length(); }

const ContactCircle* circlesOf(const std::vector<ContactCircle>& list, CircleSpan span) {
    return list.data() + span.first;
}

}  // namespace

bool monsterMeetsHero(const ContactSnapshot& s, const MonsterShape& m) {
    const HeroShape& h = s.hero;
    if (!h.present) return false;
    // Tested before the dead and invincible checks, so a sprinting hero meets a monster in this
    // area in spite of either.
    if (h.speedUp && m.box.intersectsRect(s.sprintArea)) return true;
    if (h.dead) return false;
    // A cover replaces the hero's circles by one around its position.
    if (!h.shielded && h.invincible) return false;
    const float heroSize = h.shielded ? 400.0f : h.diagonal;
    // Diagonals of 56.57 and 80 give a limit of 68.285; beyond it no circles are compared.
    if (distance(m.position, h.position) > (m.diagonal + heroSize) * 0.5f) return false;
    const float coverRadius = 180 * gScaleY;
    const ContactCircle* mc = circlesOf(s.circles, m.circles);
    const ContactCircle* hc = circlesOf(s.circles, h.circles);
    for (std::uint32_t a = 0; a < m.circles.count; ++a) {
        if (h.shielded) {
            if (distance(mc[a].centre, h.position) < mc[a].radius + coverRadius) return true;
            continue;
        }
        for (std::uint32_t b = 0; b < h.circles.count; ++b)
            if (distance(mc[a].centre, hc[b].centre) < mc[a].radius + hc[b].radius) return true;
    }
    return false;
}

bool itemMeetsHero(const ContactSnapshot& s, const ItemShape& i) {
    if (!s.hero.present) return false;
    const ContactCircle* c = circlesOf(s.itemCircles, i.circles);
    for (std::uint32_t k = 0; k < i.circles.count; ++k) {
        const float d = distance(c[k].centre, s.hero.position);
        const float reach = 80 * gScaleY + c[k].radius;
        // Unlike the monsters' circle pairs, an exact touch counts here.
        if (d < reach || ToolsFun::floatEquals(d, reach)) return true;
    }
    return false;
}

void contactPass(const ContactSnapshot& s, ContactMarks& out) {
    out.clear();
    for (const MonsterShape& m : s.monsters) {
        // A dead or non-colliding monster falls through to the area test, so it can still be
        // marked Left.
        if (m.collides && !m.dead && monsterMeetsHero(s, m)) out.monsters.push_back({m.id, ContactMark::Met});
        else if (!m.box.intersectsRect(s.monsterKeepArea)) out.monsters.push_back({m.id, ContactMark::Left});
    }
    const HeroShape& h = s.hero;
    for (const ItemShape& i : s.items) {
        const bool drawn = h.present && ((h.coinMagnet && i.itemId == 0) || (h.itemMagnet && i.itemId != 0));
        if (itemMeetsHero(s, i)) out.items.push_back({i.id, ContactMark::Met});
        else if (!drawn && !i.box.intersectsRect(s.itemKeepArea)) out.items.push_back({i.id, ContactMark::Left});
    }
}
