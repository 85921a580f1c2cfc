/*
 * Turns the parsed map data into nodes and draws its tile layers. Both ways of loading a map fill
 * info_ through the TMX reader and then call build(), which makes a child TMXLayer for each layer
 * and a TMXObjectGroup for each object group. A layer loads its tileset textures once in init(),
 * and draw() then goes through its gids cell by cell. Only orthogonal maps are drawn; layers of
 * other orientations still answer gid lookups. Row 0 is the top row in the data while nodes have y
 * up, so positions are flipped here.
 */
#include "engine/effects/TMXTiledMap.h"

#include "engine/base/Log.h"
#include "engine/core/Renderer.h"
#include "engine/core/Texture2D.h"
#include "engine/effects/EffectsSupport.h"

namespace eng {

// --- object group --------------------------------------------------------------------------

const StringDict* TMXObjectGroup::getObject(const std::string& name) const {
    // Returns the first object with the name; objects without one are skipped. The pointer leads
    // into this group's own data, so it must not outlive the group.
    for (auto& o : info_.objects)
        if (const std::string* n = o.find("name"); n && *n == name) return &o;
    return nullptr;
}

// --- layer ---------------------------------------------------------------------------------

TMXLayer* TMXLayer::create(const TMXLayerInfo& info, const TMXMapInfo& map) {
    return createAutoreleased<TMXLayer>(info, map);
}

bool TMXLayer::init(const TMXLayerInfo& info, const TMXMapInfo& map) {
    info_ = info;
    orientation_ = map.orientation;
    mapTileWidth_ = map.tileWidth;
    mapTileHeight_ = map.tileHeight;
    setName(info.name);
    setVisible(info.visible);
    // Adding 0.5 rounds instead of cutting off: an opacity of 0.5 gives 128.
    setOpacity(uint8_t(info.opacity * 255.0f + 0.5f));
    setContentSize(Size(float(info.width * map.tileWidth), float(info.height * map.tileHeight)));
    // Tiled's offset is y down; ours is y up.
    setPosition(info.offset.x, -info.offset.y);
    for (auto& ts : map.tilesets) {
        // A tileset without a texture still gets its entry, so that draw() finds it for its gids
        // and skips them instead of using the tileset before it. Textures are not loaded for other
        // orientations, as draw() would not use them.
        TilesetTexture t{ts, nullptr};
        if (!ts.imageSource.empty() && orientation_ == TMXOrientation::Orthogonal)
            t.texture = loadTextureForEffects(ts.imageSource);
        tilesets_.push_back(std::move(t));
    }
    return true;
}

uint32_t TMXLayer::getTileGIDWithFlagsAt(const Vec2& tileCoord) const {
    const float fx = tileCoord.x, fy = tileCoord.y;
    // Written as a negated test so that NaN fails it as well. Testing the floats before the cast
    // also keeps -0.5 from being cut to cell 0. Fractions inside the grid are cut: (2.7, 1.2) in a
    // layer 10 wide reads index 12.
    if (!(fx >= 0 && fy >= 0 && fx < float(info_.width) && fy < float(info_.height))) return 0;
    size_t i = size_t(fy) * size_t(info_.width) + size_t(fx);
    return i < info_.gids.size() ? info_.gids[i] : 0;
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoord) const {
    return getTileGIDWithFlagsAt(tileCoord) & ~kTMXFlagsMask;
}

void TMXLayer::draw(const DrawContext& ctx) {
    if (!ctx.device || orientation_ != TMXOrientation::Orthogonal || tilesets_.empty()) return;
    // Combines the layer's opacity with the one handed down: 128 and 128 give 64.
    const uint8_t alpha = uint8_t(unsigned(getOpacity()) * ctx.opacity / 255);
    const Color4B color{getColor().r, getColor().g, getColor().b, alpha};
    const float layerH = float(info_.height * mapTileHeight_);
    for (int row = 0; row < info_.height; ++row) {
        for (int col = 0; col < info_.width; ++col) {
            // Relies on gids holding width * height entries in row order, which the reader
            // ensures.
            const uint32_t raw = info_.gids[size_t(row) * size_t(info_.width) + size_t(col)];
            const uint32_t gid = raw & ~kTMXFlagsMask;
            if (gid == 0) continue;
            // Picks the last tileset starting at or below the gid, which is right only because the
            // reader sorts them. With first gids 1 and 101, gid 150 falls in the second as local
            // tile 49.
            const TilesetTexture* ts = nullptr;
            for (auto& t : tilesets_)
                if (t.info.firstGid <= gid) ts = &t;
            if (!ts || !ts->texture || ts->info.tileWidth <= 0 || ts->info.tileHeight <= 0) continue;
            const TMXTilesetInfo& ti = ts->info;
            const int texW = ts->texture->getPixelsWide(), texH = ts->texture->getPixelsHigh();
            // The last column has no spacing after it, so one spacing is added before dividing. A
            // texture 135 wide with margin 2, spacing 1 and tiles of 32 gives (135 - 4 + 1) / 33 =
            // 4 columns.
            int columns = ti.columns > 0 ? ti.columns
                                         : (texW - 2 * ti.margin + ti.spacing) / (ti.tileWidth + ti.spacing);
            if (columns <= 0) continue;
            const uint32_t local = gid - ti.firstGid;
            // Local tile 49 in 8 columns is column 1, row 6; with tiles of 32 and no margin or
            // spacing it starts at pixel 32, 192.
            const int tx = ti.margin + int(local % uint32_t(columns)) * (ti.tileWidth + ti.spacing);
            const int ty = ti.margin + int(local / uint32_t(columns)) * (ti.tileHeight + ti.spacing);
            // A gid beyond the tileset's last tile would sample outside the texture, so it is not
            // drawn.
            if (tx + ti.tileWidth > texW || ty + ti.tileHeight > texH) continue;
            float u0 = float(tx) / float(texW), u1 = float(tx + ti.tileWidth) / float(texW);
            float v0 = float(ty) / float(texH), v1 = float(ty + ti.tileHeight) / float(texH);
            if (raw & kTMXFlippedHorizontally) std::swap(u0, u1);
            if (raw & kTMXFlippedVertically) std::swap(v0, v1);
            // Tiles taller than the grid grow upward from their cell's bottom edge, as in Tiled.
            const float x = float(col * mapTileWidth_);
            // In a layer 320 high with cells of 32, row 0 has its bottom edge at 288 and row 9 at
            // 0.
            const float y = layerH - float((row + 1) * mapTileHeight_);
            const Vec2 corners[4] = {{x, y}, {x + float(ti.tileWidth), y}, {x, y + float(ti.tileHeight)},
                                     {x + float(ti.tileWidth), y + float(ti.tileHeight)}};
            Vec2 uvs[4] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
            if (raw & kTMXFlippedDiagonally) std::swap(uvs[1], uvs[2]);
            drawQuad(*ctx.device, ctx.world, ts->texture.get(), corners, uvs, color);
        }
    }
}

// --- map -----------------------------------------------------------------------------------

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    return createAutoreleased<TMXTiledMap>(tmxFile);
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxText, const std::string& resourcePath) {
    // An unreadable text gives an empty map (isEmpty()), not null.
    return createAutoreleasedBy<TMXTiledMap>([&](TMXTiledMap& m) {
        m.initWithXML(tmxText, resourcePath);
        return true;
    });
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    // The result can be ignored because a failed load leaves info_ empty, and build() then simply
    // adds no children.
    loadTMXFile(tmxFile, info_);
    build();
    return true;  // a map that failed to load is an empty map, not a missing one
}

bool TMXTiledMap::initWithXML(const std::string& tmxText, const std::string& resourcePath) {
    parseTMX(tmxText, "TMX text", resourcePath, info_);
    build();
    return true;
}

// Adds to layers_ and groups_ without clearing them, so it is meant to run once per map. Rising z
// values keep the layers in file order.
void TMXTiledMap::build() {
    setContentSize(Size(float(info_.width * info_.tileWidth), float(info_.height * info_.tileHeight)));
    int z = 0;
    for (auto& l : info_.layers) {
        TMXLayer* layer = TMXLayer::create(l, info_);
        addChild(layer, z++);
        layers_.push_back(layer);
    }
    for (auto& g : info_.objectGroups) groups_.push_back(std::make_unique<TMXObjectGroup>(g));
}

// The first group with the name, or null. The map owns the group, so callers must not delete it.
TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (auto& g : groups_)
        if (g->getGroupName() == name) return g.get();
    return nullptr;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (auto& l : layers_)
        if (l->getLayerName() == name) return l.get();
    return nullptr;
}

}  // namespace eng
