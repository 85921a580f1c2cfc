/*
 * Reads three XML lists into vectors and answers lookups by id. Each parse function hands
 * parseRecords a small lambda; parseRecords turns every element into a RawRecord, sets the id and
 * the circles itself and leaves texts and numbers to the lambda. Records are appended, so reading
 * a list again puts a second set behind the first, and lookups keep finding the earlier one.
 * Pointers from lookups point into the vectors and hold only until the next append.
 */
#include "game/data/DataInitial.h"

#include <algorithm>
#include <map>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/platform/XmlGate.h"
#include "game/data/DataText.h"

// Paired by index with the fields array in parseMonsterData, so both must keep the same order. The
// spelling is the lookup key: an element spelled differently from "scroe" leaves that field 0.
const char* const gMProName[10] = {"hp",     "speed",  "scroe",  "money",  "child4",
                                   "child5", "child6", "child7", "child8", "child9"};
// Only entries from index 3 on are looked up as properties; the id and the two texts before them
// are taken from attributes by position.
const char* const gItemName[11] = {"itemId",     "itemName", "itemDesc", "itemValue",
                                   "itemEffect", "itemType", "child6",   "child7",
                                   "child8",     "child9",   "child10"};

namespace {

using PropertyMap = std::map<std::string, int>;

// An absent property and one written as 0 look the same to the caller.
int prop(const PropertyMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
}

// One record element, read as the files lay it out: attributes by position, then property
// elements up to the first "boundRidus", then that element and every later one as a circle.
struct RawRecord {
    std::vector<std::string> attributes;
    PropertyMap properties;
    std::vector<BoundRadius> circles;
};

RawRecord readRecord(const TiXmlElement* r) {
    RawRecord raw;
    for (const TiXmlAttribute* a = r->FirstAttribute(); a; a = a->Next()) raw.attributes.push_back(a->ValueStr());
    const TiXmlElement* c = r->FirstChildElement();
    // emplace keeps the first value when a name repeats: hp 3 followed by hp 5 gives 3. The loop
    // leaves c on the first circle, where the next loop picks it up.
    for (; c && c->ValueStr() != "boundRidus"; c = c->NextSiblingElement())
        raw.properties.emplace(c->ValueStr(), dataTextToInt(c->GetText()));
    // Circles past kMaxBoundRadius (5) are dropped.
    for (; c && raw.circles.size() < kMaxBoundRadius; c = c->NextSiblingElement()) {
        // Attributes count by position, whatever their names: 10, 20, 30 give centre (10, 20) and
        // radius 30. Missing ones stay 0 and a fourth is ignored.
        float v[3] = {0, 0, 0};
        int i = 0;
        for (const TiXmlAttribute* a = c->FirstAttribute(); a && i < 3; a = a->Next())
            v[i++] = float(dataTextToInt(a->Value()));
        raw.circles.emplace_back(eng::Vec2(v[0], v[1]), v[2]);
    }
    return raw;
}

template <class Record, class Fill>
bool parseRecords(std::string_view text, const std::string& what, TiXmlEncoding encoding,
                  std::vector<Record>& out, Fill fill) {
    // Parsing comes before the first append, so an unreadable text leaves the list as it was.
    auto doc = eng::parseXml(text, what, encoding);
    if (!doc) {
        eng::logError("DataInitial: %s is not readable, no records taken from it", what.c_str());
        return false;
    }
    for (const TiXmlElement* r = doc->RootElement()->FirstChildElement(); r; r = r->NextSiblingElement()) {
        RawRecord raw = readRecord(r);
        if (raw.attributes.empty()) {
            eng::logError("DataInitial: %s: record <%s> has no id attribute; skipped", what.c_str(),
                          r->Value());
            continue;
        }
        // The fill lambdas index attributes 1 and 2 without checking, so at least three entries
        // must exist. Taking the maximum keeps longer lists whole.
        raw.attributes.resize(std::max<size_t>(raw.attributes.size(), 3));  // absent texts are empty
        Record rec;
        rec.id = dataTextToInt(raw.attributes[0].c_str());
        fill(rec, raw);
        // Replaces the record's default even when no circle was read: a monster without circles
        // ends with an empty list, not with the default radius of 40. The move comes after fill,
        // which still reads raw.
        rec.boundRadius = std::move(raw.circles);
        out.push_back(std::move(rec));
    }
    return true;
}

// Scans from the front, so with duplicate ids the earliest record wins.
template <class Record>
const Record* findById(const std::vector<Record>& list, int id) {
    for (const Record& r : list)
        if (r.id == id) return &r;
    // Where the assertion lets execution continue, the miss is logged and the caller gets null.
    ENG_ASSERT(false, "data get error!");
    eng::logError("DataInitial: no definition with id %d", id);
    return nullptr;
}

}  // namespace

eng::Singleton<DataInitial> DataInitial::s_instance;

DataInitial* DataInitial::initialDataSource() {
    // The loading thread may make the first call.
    return s_instance.get([] { return new DataInitial(true); });
}

DataInitial::DataInitial(bool readFiles) {
    if (readFiles) readData();
}

// The three lists are independent: a file that cannot be read leaves only its own list without
// records.
void DataInitial::readData() {
    readMonsterData();
    readHeroData();
    readItemData();
}

void DataInitial::readMonsterData() {
    const char* name = "dataXml/enemyList.xml";
    if (auto text = readDataFile(name, "DataInitial")) parseMonsterData(*text, name, TIXML_ENCODING_UNKNOWN);
}

void DataInitial::readHeroData() {
    const char* name = "dataXml/heroList.xml";
    if (auto text = readDataFile(name, "DataInitial")) parseHeroData(*text, name, TIXML_ENCODING_UNKNOWN);
}

void DataInitial::readItemData() {
    const char* name = "dataXml/itemList.xml";
    if (auto text = readDataFile(name, "DataInitial")) parseItemData(*text, name, TIXML_ENCODING_UTF8);
}

bool DataInitial::parseMonsterData(std::string_view text, const std::string& what, TiXmlEncoding encoding) {
    return parseRecords(text, what, encoding, monsters_, [](MonsterData& m, const RawRecord& raw) {
        m.name = raw.attributes[1];
        // Entry i receives the property named gMProName[i]; a new field needs a change in both
        // arrays and in the loop bound.
        int* fields[10] = {&m.hp,     &m.speed,  &m.scroe,  &m.money,  &m.child4,
                           &m.child5, &m.child6, &m.child7, &m.child8, &m.child9};
        for (int i = 0; i < 10; ++i) *fields[i] = prop(raw.properties, gMProName[i]);
    });
}

bool DataInitial::parseHeroData(std::string_view text, const std::string& what, TiXmlEncoding encoding) {
    return parseRecords(text, what, encoding, heroes_, [](HeroData& h, const RawRecord& raw) {
        h.name = raw.attributes[1];
        const PropertyMap& p = raw.properties;
        h.maxHp = prop(p, "maxHp");
        // Heights go through int before the cast, so they are whole numbers.
        h.maxHeight = float(prop(p, "maxHeight"));
        h.minHeight = float(prop(p, "minHeight"));
        h.firstJumpH = float(prop(p, "firstJumpH"));
        h.secondJumpH = float(prop(p, "secondJumpH"));
        h.child5 = prop(p, "child5");
        h.child6 = prop(p, "child6");
        h.child7 = prop(p, "child7");
    });
}

bool DataInitial::parseItemData(std::string_view text, const std::string& what, TiXmlEncoding encoding) {
    return parseRecords(text, what, encoding, items_, [](ItemData& it, const RawRecord& raw) {
        it.itemName = raw.attributes[1];
        it.itemDesc = raw.attributes[2];
        int* fields[8] = {&it.itemValue, &it.itemEffect, &it.itemType, &it.child6,
                          &it.child7,    &it.child8,     &it.child9,   &it.child10};
        // The offset skips the id and the two texts: i = 0 reads "itemValue" and i = 7 reads
        // "child10".
        for (int i = 0; i < 8; ++i) *fields[i] = prop(raw.properties, gItemName[3 + i]);
    });
}

const MonsterData* DataInitial::getMDataById(int id) const { return findById(monsters_, id); }
const HeroData* DataInitial::getHDataById(int id) const { return findById(heroes_, id); }
const ItemData* DataInitial::getItemDataById(int id) const { return findById(items_, id); }
