#!/usr/bin/env python3
"""Writes the sample map files content/map/map%d.tmx, one per row of the
sample map-info table, as readable tiled-map XML (the build packs them).

Every map has layer "1" (ground) and "2" (upper) as base64 text of
compressed little-endian 32-bit tile ids, the map property "name" reading
"map%d" and an empty object group "obj". Tiles are checked against the
sample terrain table: ground tiles must be layer-1 types and upper tiles
layer-2 types, so the map store keeps them where they are drawn.

The output depends only on the two tables: run it again after changing
them and commit what it writes. Standard library only.
"""

import base64
import gzip
import os
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TABLE_DIR = os.path.join(ROOT, "content", "table")
MAP_DIR = os.path.join(ROOT, "content", "map")

# The map reader decodes a layer's compressed bytes into a buffer of this size.
PACKED_LAYER_CAPACITY = 4096
MAX_CELLS = 4096

GRASS, SAND, DIRT, ROAD, SNOW, MUD, WATER = 1, 2, 6, 7, 9, 70, 71
BRICK, STEEL, BUSH, TREE, CRATE, BARREL = 3, 4, 5, 60, 65, 66

# Sizes and ground by position in the map-info table, repeated if it grows.
# The battle view draws maps of 64 x 64, 128 x 32 and 32 x 128 cells only.
LAYOUTS = [
    (64, 64, GRASS),
    (64, 64, SAND),
    (128, 32, DIRT),
    (32, 128, SNOW),
    (64, 64, GRASS),
]

# The position whose upper layer is written gzip-compressed instead of zlib.
GZIP_UPPER_AT = 1


def read_table(name):
    """Rows of a table file as lists of cells, header and "@" row dropped."""
    with open(os.path.join(TABLE_DIR, name), "r", encoding="utf-8", newline="") as f:
        lines = f.read().replace("\r\n", "\n").split("\n")
    rows = []
    for line in lines[1:]:
        if line.startswith("@"):
            break
        if line.strip():
            rows.append(line.split("\t"))
    return rows


class Lcg:
    """A fixed generator, so the maps never depend on the Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def below(self, n):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % n


def draw_map(map_id, width, height, base):
    rng = Lcg(map_id)
    ground = [base] * (width * height)
    upper = [0] * (width * height)

    def put(layer, x, y, tile):
        if 0 <= x < width and 0 <= y < height:
            layer[y * width + x] = tile

    # A road cross through the middle.
    for x in range(width):
        put(ground, x, height // 2, ROAD)
    for y in range(height):
        put(ground, width // 2, y, ROAD)
    # A pond and a few mud patches away from the road.
    px, py = 2 + rng.below(width // 4), 2 + rng.below(height // 4)
    for y in range(py, py + 3):
        for x in range(px, px + 4):
            put(ground, x, y, WATER)
    for _ in range(4):
        mx, my = rng.below(width), rng.below(height)
        if ground[my * width + mx] == base:
            put(ground, mx, my, MUD)
    # Steel walls round the edge.
    for x in range(width):
        put(upper, x, 0, STEEL)
        put(upper, x, height - 1, STEEL)
    for y in range(height):
        put(upper, 0, y, STEEL)
        put(upper, width - 1, y, STEEL)
    # Obstacles on free, dry cells off the road.
    for tile, count in ((BRICK, width), (BUSH, width // 2), (TREE, width // 4), (CRATE, 3), (BARREL, 2)):
        for _ in range(count):
            x, y = 1 + rng.below(width - 2), 1 + rng.below(height - 2)
            i = y * width + x
            if upper[i] == 0 and ground[i] not in (ROAD, WATER):
                upper[i] = tile
    return ground, upper


def layer_text(ids, compression):
    raw = b"".join(i.to_bytes(4, "little") for i in ids)
    if compression == "gzip":
        packed = gzip.compress(raw, compresslevel=9, mtime=0)
    else:
        packed = zlib.compress(raw, 9)
    if len(packed) > PACKED_LAYER_CAPACITY:
        sys.exit("layer too large for the map reader: %d compressed bytes" % len(packed))
    return base64.b64encode(packed).decode("ascii")


def map_xml(map_id, width, height, ground, upper, upper_compression):
    layers = []
    for name, ids, compression in (("1", ground, "zlib"), ("2", upper, upper_compression)):
        layers.append(
            ' <layer name="%s" width="%d" height="%d">\n'
            '  <data encoding="base64" compression="%s">\n'
            "   %s\n"
            "  </data>\n"
            " </layer>\n" % (name, width, height, compression, layer_text(ids, compression))
        )
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<map version="1.0" orientation="orthogonal" renderorder="right-down" width="%d" height="%d" '
        'tilewidth="24" tileheight="24">\n'
        " <properties>\n"
        '  <property name="name" value="map%d"/>\n'
        " </properties>\n"
        ' <tileset firstgid="1" name="terrain" tilewidth="24" tileheight="24" tilecount="255" columns="16"/>\n'
        "%s"
        ' <objectgroup name="obj"/>\n'
        "</map>\n" % (width, height, map_id, "".join(layers))
    )


def check_layers(map_id, ground, upper, layers_of):
    for name, ids, want in (("ground", ground, 1), ("upper", upper, 2)):
        for tile in set(ids) - {0}:
            if layers_of.get(tile) != want:
                sys.exit("map%d: %s tile %d is not a layer-%d type of terrain.txt" % (map_id, name, tile, want))


def main():
    layers_of = {int(row[0]): int(row[2]) for row in read_table("terrain.txt")}
    map_ids = sorted(int(row[0]) for row in read_table("map_info.txt"))
    os.makedirs(MAP_DIR, exist_ok=True)
    for position, map_id in enumerate(map_ids):
        width, height, base = LAYOUTS[position % len(LAYOUTS)]
        assert width * height <= MAX_CELLS
        ground, upper = draw_map(map_id, width, height, base)
        check_layers(map_id, ground, upper, layers_of)
        compression = "gzip" if position == GZIP_UPPER_AT else "zlib"
        path = os.path.join(MAP_DIR, "map%d.tmx" % map_id)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(map_xml(map_id, width, height, ground, upper, compression))
        print("wrote %s (%d x %d)" % (os.path.relpath(path, ROOT), width, height))


if __name__ == "__main__":
    main()
