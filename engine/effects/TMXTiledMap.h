#pragma once
// Tiled TMX maps: the reader (orthogonal, isometric, staggered and hexagonal maps; tile layers in
// CSV, XML or base64, uncompressed, zlib or gzip; finite and infinite maps; object groups, also
// inside group layers; properties) and the map node with its layers and object groups.
//
// Object dictionaries hold the object's attributes "name", "type", "x", "y", "width", "height" and
// "gid" as far as present (in that order), then one entry per custom property. "y" counts from
// the map's bottom edge: map height in pixels − the y in the file − the object's height. Custom
// properties never replace those attributes.
//
// Any error in the map itself (malformed XML, bad sizes, truncated or undecodable tile data,
// unsupported compression, dimensions beyond the limits) is logged and yields an empty map.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/core/Node.h"
#include "engine/effects/StringDict.h"

namespace eng {

class Texture2D;

enum class TMXOrientation { Orthogonal, Isometric, Staggered, Hexagonal };

// Flip flags that Tiled stores in a gid's top bits.
inline constexpr uint32_t kTMXFlippedHorizontally = 0x80000000u;
inline constexpr uint32_t kTMXFlippedVertically = 0x40000000u;
inline constexpr uint32_t kTMXFlippedDiagonally = 0x20000000u;
inline constexpr uint32_t kTMXFlagsMask = 0xF0000000u;  // includes the hexagonal 120° bit

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    int tileCount = 0, columns = 0;
    std::string imageSource;  // resolved against the map's (or .tsx file's) folder; may be empty
    int imageWidth = 0, imageHeight = 0;
};

struct TMXLayerInfo {
    std::string name;
    int width = 0, height = 0;  // in tiles
    // For infinite maps: the tile coordinate of the grid's top-left cell (chunks may be negative).
    int originX = 0, originY = 0;
    bool visible = true;
    float opacity = 1;
    Vec2 offset;  // pixels, as written (y down)
    std::vector<uint32_t> gids;  // row-major, row 0 is the top row; flags kept; 0 is empty
    StringDict properties;
};

struct TMXObjectGroupInfo {
    std::string name;
    bool visible = true;
    std::vector<StringDict> objects;  // file order
    StringDict properties;
};

struct TMXMapInfo {
    TMXOrientation orientation = TMXOrientation::Orthogonal;
    int width = 0, height = 0;          // in tiles
    int tileWidth = 0, tileHeight = 0;  // pixels
    bool infinite = false;
    std::vector<TMXTilesetInfo> tilesets;  // ascending firstGid
    std::vector<TMXLayerInfo> layers;
    std::vector<TMXObjectGroupInfo> objectGroups;
    StringDict properties;

    bool empty() const { return width == 0 || height == 0; }
};

// Limits on what a map may ask for; beyond them the map is rejected.
struct TMXLimits {
    int maxSide = 1 << 16;               // tiles per side
    size_t maxTiles = size_t(1) << 24;   // per layer, and in total over all layers
    int maxTilePixels = 4096;            // tile width and height
};

// Parses TMX text. `baseDir` (with or without trailing '/') resolves tileset images and external
// .tsx files. On error: logged, `out` left empty, false.
bool parseTMX(std::string_view xml, const std::string& what, const std::string& baseDir,
              TMXMapInfo& out, const TMXLimits& limits = {});
// Reads a .tmx asset (or absolute) file; gzip-compressed files (.tmx.gz) are inflated first.
bool loadTMXFile(const std::string& file, TMXMapInfo& out, const TMXLimits& limits = {});

// One object group of a map. Owned by the map; valid while the map lives.
class TMXObjectGroup {
public:
    explicit TMXObjectGroup(TMXObjectGroupInfo info) : info_(std::move(info)) {}
    const std::string& getGroupName() const { return info_.name; }
    const std::vector<StringDict>& getObjects() const { return info_.objects; }
    // The first object whose "name" is `name`, or null.
    const StringDict* getObject(const std::string& name) const;
    const StringDict& getProperties() const { return info_.properties; }
    std::string getProperty(const std::string& key) const { return info_.properties.valueForKey(key); }

private:
    TMXObjectGroupInfo info_;
};

// One tile layer: a node that draws its tiles from the map's tilesets (orthogonal maps only;
// other orientations keep their data but draw nothing).
class TMXLayer : public Node {
public:
    static TMXLayer* create(const TMXLayerInfo& info, const TMXMapInfo& map);
    bool init(const TMXLayerInfo& info, const TMXMapInfo& map);

    const std::string& getLayerName() const { return info_.name; }
    Size getLayerSize() const { return Size(float(info_.width), float(info_.height)); }
    // The gid (flags stripped) at a tile coordinate (column, row from the top), 0 when empty
    // or outside the layer.
    uint32_t getTileGIDAt(const Vec2& tileCoord) const;
    // As above with Tiled's flip flags kept.
    uint32_t getTileGIDWithFlagsAt(const Vec2& tileCoord) const;
    const StringDict& getProperties() const { return info_.properties; }
    std::string getProperty(const std::string& key) const { return info_.properties.valueForKey(key); }

    void draw(const DrawContext& ctx) override;

public:
    TMXLayer() = default;

private:
    struct TilesetTexture {
        TMXTilesetInfo info;
        RefPtr<Texture2D> texture;  // null when the image could not be loaded
    };
    TMXLayerInfo info_;
    TMXOrientation orientation_ = TMXOrientation::Orthogonal;
    int mapTileWidth_ = 0, mapTileHeight_ = 0;
    std::vector<TilesetTexture> tilesets_;
};

// The map node. Its content size is the map's size in pixels; layers are its children in file
// order (z-order = layer index). A map that failed to load is empty: no layers, no groups,
// size 0.
class TMXTiledMap : public Node {
public:
    static TMXTiledMap* create(const std::string& tmxFile);
    static TMXTiledMap* createWithXML(const std::string& tmxText, const std::string& resourcePath);
    bool init(const std::string& tmxFile) { return initWithTMXFile(tmxFile); }
    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxText, const std::string& resourcePath);

    Size getMapSize() const { return Size(float(info_.width), float(info_.height)); }
    Size getTileSize() const { return Size(float(info_.tileWidth), float(info_.tileHeight)); }
    TMXOrientation getMapOrientation() const { return info_.orientation; }
    bool isEmpty() const { return info_.empty(); }

    TMXObjectGroup* getObjectGroup(const std::string& name) const;
    const std::vector<std::unique_ptr<TMXObjectGroup>>& getObjectGroups() const { return groups_; }
    TMXLayer* getLayer(const std::string& name) const;
    const StringDict& getProperties() const { return info_.properties; }
    std::string getProperty(const std::string& key) const { return info_.properties.valueForKey(key); }
    const TMXMapInfo& getMapInfo() const { return info_; }

public:
    TMXTiledMap() = default;

private:
    void build();
    TMXMapInfo info_;
    std::vector<std::unique_ptr<TMXObjectGroup>> groups_;
    std::vector<RefPtr<TMXLayer>> layers_;
};

}  // namespace eng
