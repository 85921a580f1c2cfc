#pragma once
// The autoplay player: a policy that looks at what is on the screen (the hero, the monsters and
// items by kind and position, the visible buttons) and answers with touches, the way a person
// plays. It never changes the game: the host injects its touches like a script's, and
// `lookAtGame()` (AutoplayView.h) fills what it sees. It keeps no random source; the same
// frames seen give the same touches.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"

namespace host::autoplay {

// A collision circle, its centre relative to the thing's position.
struct Circle {
    eng::Vec2 offset;
    float radius = 0;
};

// A monster or an item on the screen. `key` tells one thing from another between frames.
struct Thing {
    long key = 0;
    int id = 0;
    eng::Vec2 pos;
    std::vector<Circle> circles;
    eng::Rect box;  // the drawn extent: what a person sees of it
};

struct Button {
    int tag = -1;
    std::string image;
    eng::Rect rect;
    bool enabled = false;
};

// What the player sees in one frame. Coordinates are design points, origin bottom-left.
struct View {
    double time = 0;
    std::string screen;                 // the top screen's name ("" for none)
    std::vector<Button> buttons;        // visible menu items, in drawing order
    int diamonds = 0;                   // the player's diamonds (the store shows them)
    int centredCard = -1;               // level selections: the card in the middle (-1 elsewhere)
    // In a level (false on every other screen):
    bool inLevel = false;
    std::string levelState;             // "loading", "running", "paused", "countdown", "revive_offer", "dying"
    int mode = 0;                       // 0 story, 1 challenge, 2 endless
    int level = 0, small = 0;           // story level, or challenge big and small level
    bool ended = false, passed = false; // the run's end has been shown, and whether it was a pass
    struct Hero {
        eng::Vec2 pos;
        std::vector<Circle> circles;
        eng::Rect box;                  // the drawn extent
        int hp = 0;
        int jumpCount = 0;
        bool landed = true;
        bool canDoubleJump = false;
        bool unhurtable = false;        // blinking after a hit, covered or sprinting
        bool shielded = false;          // covered or sprinting: what it touches or cuts cannot hurt it
        float groundY = 0;
        float firstRise = 0, secondRise = 0;  // how high the jumps go
        int coins = 0;
        // For the run's record only, never for a decision: the monster the game says ended the
        // hero (-1 while it lives).
        int killedBy = -1;
    } hero;
    std::optional<eng::Vec2> jumpButton;  // while shown
    // The results screen, while it is up: the stars it shows and the run's coins.
    struct Results {
        int stars = 0;
        int coins = 0;
    };
    std::optional<Results> results;
    std::vector<Thing> monsters, items;
};

// One touch: down, move or up of finger `id` at a point.
struct Touch {
    enum class Phase { Down, Move, Up };
    Phase phase = Phase::Down;
    int id = 0;
    eng::Vec2 at;
};

class HumanHands;

// One level run as the player saw it.
struct RunRecord {
    int mode = 0, level = 0, small = 0;
    bool ended = false, passed = false;
    bool results = false;  // passed, stars and coins as the results screen showed them
    bool left = false;     // the level has been left
    double start = 0, seconds = 0;
    int hits = 0, met = 0, cut = 0, coins = 0, stars = 0, revives = 0, jumps = 0;
    int diedOf = -1;       // the monster the game says ended the hero (with diedAt)
    double diedAt = -1;    // seconds from the start when its hit points ran out (-1: never)
    nlohmann::ordered_json json() const;
};

// What the player does with one level entry when it plays for endurance (Plan::Soak): which
// level it picks in the menus, when it pauses, how it leaves the level and what it answers at
// the results. Times are game seconds from the run's first running frame; -1 is never.
struct Outing {
    enum class Leave { Play, Quit, Restart };  // play to the end, or leave through the pause overlay
    int mode = 0;                // 0 story, 1 challenge, 2 endless
    int level = 0, small = 0;    // the story level or challenge card and tile it picks
    double pauseAt = -1;         // pause, then continue
    Leave leave = Leave::Play;
    double leaveAt = -1;         // with Quit or Restart
    double carelessAt = -1;      // stops jumping and cutting until the next revive offer
    int revives = 1000;          // revives it takes in this run (with the diamonds); then it gives up
    bool retry = false;          // at the results: retry, else choose level
};
// The soak's fixed cycle: the outing of the n-th level entry (from 0). It depends on n only.
Outing soakOuting(int entry);

// Monster kinds as a player learns them.
bool isGroundUnit(int id);       // cannot be cut: jump over it
bool hurtsWhenCut(int id);       // the flying bomb and the mine: leave them, jump clear

class Player {
public:
    // Levels: play every level to its end and go on to the next (the default). Soak: the
    // endurance cycle of soakOuting(), through all three modes and every way out of a level.
    enum class Plan { Levels, Soak };
    // Perfect: sees every collision circle and never misses. Human: sees and moves as a person
    // does (HumanHands.h), its variation drawn from `seed`.
    enum class Skill { Perfect, Human };
    explicit Player(Plan plan = Plan::Levels, Skill skill = Skill::Perfect, std::uint64_t seed = 0);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    // The touches of this frame (the host injects them before the frame is stepped).
    std::vector<Touch> act(const View& view);

    const std::vector<RunRecord>& runs() const { return runs_; }
    // Runs that are over for the player: their results were read or their level left (or,
    // should no results come, 30 s after the end was shown).
    int finishedRuns() const;
    // The state dump's "autoplay": the runs so far and what the player does now.
    nlohmann::ordered_json dumpState() const;

    // Soak plan: the memory at each level entry, noted by the host: resident set and heap in use
    // (kB, -1 where unknown), the textures cached and the pixels they stand for and hold.
    struct Memory {
        long residentKb = -1, heapKb = -1;
        int textures = 0;
        long textureKb = 0;
        long decodedKb = 0;  // of textureKb, the pixels the device holds (in the heap)
    };
    void noteEntryMemory(const Memory& m) { entryMemory_.push_back(m); }
    size_t entryMemoryCount() const { return entryMemory_.size(); }
    Plan plan() const { return planKind_; }
    Skill skill() const { return human_ ? Skill::Human : Skill::Perfect; }

private:
    struct Tracked {
        eng::Vec2 pos, vel;
        int id = 0;
        bool seenOnScreen = false;
        double swipedAt = -1;
    };
    struct Swipe {
        long target = 0;
        int frames = 0;
        int dir = 1;
        bool down = false;
        eng::Vec2 at;
    };

    void track(const View& v);
    void playLevel(const View& v, std::vector<Touch>& out);
    void playScreens(const View& v, std::vector<Touch>& out);
    void planJumps(const View& v, std::vector<Touch>& out);
    void planCuts(const View& v, std::vector<Touch>& out);
    void tap(eng::Vec2 at, std::vector<Touch>& out);
    void tapButton(const Button& b, std::vector<Touch>& out);
    void liftAll(std::vector<Touch>& out);
    void updateRun(const View& v);
    // Soak plan: the menus towards the next outing's level, and the current outing in a level.
    // Both return true when they have decided this frame.
    bool soakScreens(const View& v, std::vector<Touch>& out);
    bool soakLevel(const View& v, std::vector<Touch>& out);
    void queue(std::vector<std::vector<Touch>> frames);
    bool onButton(const View& v, eng::Vec2 p) const;
    eng::Vec2 velocityOf(long key) const;

    std::map<long, Tracked> tracked_;   // looked up by key, never walked for decisions
    std::map<int, Swipe> swipes_;       // by finger id
    std::vector<int> tapsUp_;           // fingers that tapped last frame
    std::map<int, eng::Vec2> lastTapPoint_;
    std::vector<Thing> lastMonsters_;
    std::pair<int, int> plan_{-1, -1};
    bool hitComing_ = false;            // every plan runs into something that cannot be cut
    double lastJumpAt_ = -1;            // when the first press of the current jump went in
    double secondJumpAt_ = -1;
    int lastHp_ = -1;
    double lastTapAt_ = -100;           // screens: one tap, then wait for the screen to answer
    std::string lastScreen_;
    std::vector<RunRecord> runs_;
    bool inRun_ = false;
    double now_ = 0;

    Plan planKind_ = Plan::Levels;
    std::unique_ptr<HumanHands> human_;       // with the human skill
    std::vector<std::vector<Touch>> queued_;  // a gesture's touches still to come, a frame each
    // The soak's record of the current run and of the whole session.
    Outing outing_;                           // the run in progress's
    bool paused_ = false, leaving_ = false;
    int revivesHere_ = 0;
    struct SoakCounts {
        int pauses = 0, quits = 0, restarts = 0, retries = 0, choices = 0, revives = 0, giveUps = 0, drags = 0;
    } soak_;
    std::vector<Memory> entryMemory_;
};

}  // namespace host::autoplay
