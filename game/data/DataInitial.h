#pragma once
// Read-only definitions of every monster, hero and collectible item kind, from
// "dataXml/enemyList.xml", "dataXml/heroList.xml" and "dataXml/itemList.xml". Loaded once, on the
// first initialDataSource() call (made by the level-entry loading thread), kept for the process.
#include <string>
#include <string_view>
#include <vector>

#include <tinyxml.h>

#include "engine/base/Singleton.h"
#include "engine/base/Types.h"

// One collision circle: centre in the actor's image coordinates (from the image's bottom-left
// corner) and radius, both in design pixels before scaling.
struct BoundRadius {
    eng::Vec2 centre{0, 0};
    float radius = 1;
    BoundRadius() = default;
    BoundRadius(eng::Vec2 c, float r) : centre(c), radius(r) {}
};

inline constexpr size_t kMaxBoundRadius = 5;

struct MonsterData {
    int id = -1;
    std::string name;
    int hp = 0;
    int speed = 0;
    int scroe = 0;  // score value
    int money = 0;
    int child4 = 0, child5 = 0, child6 = 0, child7 = 0, child8 = 0, child9 = 0;
    std::vector<BoundRadius> boundRadius{BoundRadius({0, 0}, 40)};
};

struct HeroData {
    int id = -1;
    std::string name;
    float maxHeight = 0;
    float minHeight = 0;
    float firstJumpH = 0;
    float secondJumpH = 0;
    int maxHp = 0;
    int child5 = 0, child6 = 0, child7 = 0;
    std::vector<BoundRadius> boundRadius;
};

struct ItemData {
    int id = -1;
    std::string itemDesc;
    std::string itemName;
    int itemValue = 0, itemEffect = 0, itemType = 0;
    int child6 = 0, child7 = 0, child8 = 0, child9 = 0, child10 = 0;
    std::vector<BoundRadius> boundRadius;
};

// Property names the readers look up.
extern const char* const gMProName[10];
extern const char* const gItemName[11];

class DataInitial {
public:
    // The game's tables, read on the first call. Concurrent first calls wait for the one
    // construction, and every caller sees the finished tables.
    static DataInitial* initialDataSource();

    // readFiles false gives empty tables (to be filled from texts by the parse functions).
    explicit DataInitial(bool readFiles = true);

    void readData();
    void readMonsterData();
    void readHeroData();
    void readItemData();

    // Append the records of one file's text. False (logged) when the text is not a document;
    // `what` names the source in messages.
    bool parseMonsterData(std::string_view text, const std::string& what = "dataXml/enemyList.xml",
                          TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN);
    bool parseHeroData(std::string_view text, const std::string& what = "dataXml/heroList.xml",
                       TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN);
    bool parseItemData(std::string_view text, const std::string& what = "dataXml/itemList.xml",
                       TiXmlEncoding encoding = TIXML_ENCODING_UTF8);

    // The first record, in file order, with the id; null and a "data get error!" assertion when
    // there is none (the caller skips the actor).
    const MonsterData* getMDataById(int id) const;
    const HeroData* getHDataById(int id) const;
    const ItemData* getItemDataById(int id) const;

    const std::vector<MonsterData>& monsterList() const { return monsters_; }
    const std::vector<HeroData>& heroList() const { return heroes_; }
    const std::vector<ItemData>& itemList() const { return items_; }

private:
    static eng::Singleton<DataInitial> s_instance;

    std::vector<MonsterData> monsters_;
    std::vector<HeroData> heroes_;
    std::vector<ItemData> items_;
};
