/*
 * Loads two kinds of level data from XML: lists of monster orders, one list per order file, and
 * one flat sequence of sprite types joined from five level files. The constructor drives both
 * through a read method that fetches the text and a parse method that fills the members. A file
 * that fails is logged and adds nothing, and loading goes on with the next. The level files must
 * be read in ascending order, since their entries share one list.
 */
#include "game/data/LevelData.h"

#include "engine/base/Log.h"
#include "engine/platform/XmlGate.h"
#include "game/data/DataText.h"

// The position here is the number initCreateMInf() passes to get(), so reordering names would swap
// fields.
const char* const gAttribut[12] = {"mId",  "aId",      "pId",   "pAId",  "posX",   "posY",
                                   "mType", "explodeE", "data8", "data9", "data10", "data11"};

const char* const LevelData::kOrderFiles[kOrderFileCount] = {
    "levelData/easyLevel.xml",    "levelData/middleLevel.xml", "levelData/hardLevel.xml",
    "levelData/tankplane.xml",    "levelData/teadhingData.xml", "levelData/solderM6.xml",
    "levelData/fenceM2_5.xml"};

// An order owns its spawn records, and LevelData in turn owns the orders.
MonsterOrder::~MonsterOrder() {
    for (CreateMInf* s : spawns) delete s;
}

eng::Singleton<LevelData> LevelData::s_instance;

LevelData* LevelData::sharedLevelData() {
    // The loading thread makes the first call in endless mode.
    return s_instance.get([] { return new LevelData(true); });
}

LevelData::LevelData(bool readFiles) {
    // Without reading, the lists start empty and the parse methods can be given texts directly.
    if (!readFiles) return;
    for (int i = 0; i < kOrderFileCount; ++i) readLevelInf(i);
    for (int n = 1; n <= 5; ++n) reSetLevelData(n);
    for (int i = 0; i < kOrderFileCount; ++i)
        if (orders_[i].empty()) eng::logError("LevelData: %s gave no orders", kOrderFiles[i]);
}

LevelData::~LevelData() {
    for (auto& list : orders_)
        for (MonsterOrder* o : list) delete o;
}

void LevelData::readLevelInf(int index) {
    if (index < 0 || index >= kOrderFileCount) {
        eng::logError("LevelData::readLevelInf: no order file %d", index);
        return;
    }
    if (auto text = readDataFile(kOrderFiles[index], "LevelData"))
        parseLevelInf(index, *text, kOrderFiles[index]);
}

bool LevelData::parseLevelInf(int index, std::string_view text, const std::string& what) {
    if (index < 0 || index >= kOrderFileCount) {
        eng::logError("LevelData: no order list %d", index);
        return false;
    }
    auto doc = eng::parseXml(text, what);
    if (!doc) {
        eng::logError("LevelData: %s is not readable, no orders taken from it", what.c_str());
        return false;
    }
    for (const TiXmlElement* o = doc->RootElement()->FirstChildElement(); o; o = o->NextSiblingElement()) {
        auto* order = new MonsterOrder();
        order->name = o->ValueStr();
        // The order number is the first attribute, whatever its name.
        if (const TiXmlAttribute* first = o->FirstAttribute()) order->order = dataTextToInt(first->Value());
        for (const TiXmlElement* m = o->FirstChildElement(); m; m = m->NextSiblingElement()) {
            std::map<std::string, int> attributes;
            for (const TiXmlAttribute* a = m->FirstAttribute(); a; a = a->Next())
                attributes.emplace(a->NameTStr(), dataTextToInt(a->Value()));
            auto* record = new CreateMInf();
            initCreateMInf(record, attributes);
            order->spawns.push_back(record);
        }
        // Orders are appended, so parsing the same index again extends its list.
        orders_[index].push_back(order);
    }
    return true;
}

void LevelData::initCreateMInf(CreateMInf* r, const std::map<std::string, int>& attributes) {
    auto get = [&](int i) {
        auto it = attributes.find(gAttribut[i]);
        return it == attributes.end() ? 0 : it->second;
    };
    // An absent "mId" gives 0, as for every other field; only a fresh record holds -1.
    r->mId = get(0);
    r->aId = get(1);
    r->pId = get(2);
    r->pAId = get(3);
    // Positions are whole numbers: "12.7" is read as 12, then converted to float.
    r->posX = float(get(4));
    r->posY = float(get(5));
    r->mType = get(6);
    r->explodeE = get(7);
    r->data8 = get(8);
    r->data9 = get(9);
    r->data10 = get(10);
    r->data11 = get(11);
}

void LevelData::beginSequenceFile(int n) {
    if (n == 1) spriteType_.clear();
    // Entries from file 5 begin here: if files 1 to 4 gave 40 entries, the index is 40.
    if (n == 5) roleBeginIndex_ = int(spriteType_.size());
}

void LevelData::reSetLevelData(int n) {
    // The sequence is reset (n 1) or the role begin index set (n 5) even when the file is missing.
    beginSequenceFile(n);
    std::string name = "levelData/level" + std::to_string(n) + ".xml";
    if (auto text = readDataFile(name, "LevelData")) parseSpriteType(n, *text, name);
}

bool LevelData::parseSpriteType(int n, std::string_view text, const std::string& what) {
    // Repeats the call in reSetLevelData() harmlessly, as nothing is appended between the two; a
    // direct caller needs it here.
    beginSequenceFile(n);
    auto doc = eng::parseXml(text, what);
    if (!doc) {
        eng::logError("LevelData: %s is not readable, no sequence entries taken from it", what.c_str());
        return false;
    }
    // The grouping elements are flattened away. An entry without text still adds a 0, so later
    // entries keep their positions.
    for (const TiXmlElement* g = doc->RootElement()->FirstChildElement(); g; g = g->NextSiblingElement())
        for (const TiXmlElement* e = g->FirstChildElement(); e; e = e->NextSiblingElement())
            spriteType_.push_back(dataTextToInt(e->GetText()));
    return true;
}
