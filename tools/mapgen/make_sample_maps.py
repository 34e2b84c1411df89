#!/usr/bin/env python3
"""Writes the sample map files content/map/map%d.tmx, one per row of the
sample map-info table, as readable tiled-map XML (the build packs them).

Every map has layer "1" (ground) and "2" (upper) as base64 text of
compressed little-endian 32-bit tile ids, the map property "name" reading
"map%d" and the object group "obj" that the map set-up reads: ranges,
positions, path lines, buildings (bases, spawn transporters, towers, the
arrival door), doors, AI tanks with escorts and "set" changes. Tiles are
checked against the sample terrain table: ground tiles must be layer-1
types and upper tiles layer-2 types, so the map store keeps them where they
are drawn. Every object must fit the map; the ground under it and along
each path line is cleared of obstacles.

The output depends only on the tables: run it again after changing them
and commit what it writes. Standard library only.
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

# Size and ground of each map id; others take the first. The battle view
# draws maps of 64 x 64, 128 x 32 and 32 x 128 cells only.
LAYOUTS = {
    501: (64, 64, GRASS),
    1000: (64, 64, GRASS),
    1002: (64, 64, SAND),
    2001: (128, 32, DIRT),
    2002: (32, 128, SNOW),
    3001: (64, 64, GRASS),
    2101: (64, 64, GRASS),
}

# The map whose upper layer is written gzip-compressed instead of zlib.
GZIP_UPPER_MAP = 1002

TILE_PX = 24
SPAWN_POINT, ARRIVAL, TOWER, BASE_410, BASE_53, BASE_428 = 54, 418, 52, 410, 53, 428
RAIDER, WALKER, SOLDIER = 51, 52, 200
WEAK_BASE, WRECKER = 411, 60
# The ground under a building that wrecking AI tanks look for.
BUILDING_FLOOR = 183
NEW_PLAYER_TANK = 1


# The objects of each map. A henchman value is tank id x 10000 + dx x 100 +
# dy, with a digit pair above 49 standing for 50 minus it (51 is -1).
def first_battle():
    """Map 501, the new player's first battle: the player starts at the
    position of kind 1 beside the home base; enemies come from three spawn
    transporters by AI rule 1 along the path lines, a walker with two
    soldiers and raiders guard the way."""
    return [
        pos(8, 52, 1, 1, 1),
        area(0, 44, 20, 20, 1, 1),
        area(44, 0, 20, 20, 2, 2),
        build(BASE_410, 3, 58, 1),
        build(TOWER, 12, 58, 1),
        build(SPAWN_POINT, 14, 46, 1),
        build(BASE_428, 56, 3, 2),
        build(SPAWN_POINT, 46, 6, 2, data3=1),
        build(SPAWN_POINT, 56, 12, 2, data3=1),
        build(SPAWN_POINT, 50, 20, 2, data3=1),
        line([(46, 6), (46, 31), (10, 31), (10, 46)], 2, 1),
        line([(56, 12), (56, 31), (24, 31), (24, 50)], 2, 1),
        line([(50, 20), (34, 20), (34, 52), (20, 52)], 2, 1),
        line([(14, 46), (14, 38), (40, 38), (40, 12)], 1, 1),
        tank(WALKER, 40, 14, "Walker", team=2, ai_mode=6, level=1, henchman1=2005100, henchman2=2000300),
        tank(RAIDER, 28, 24, team=2, ai_mode=6, direct=3),
        tank(RAIDER, 20, 40, team=2, ai_mode=1),
        tank(RAIDER, 18, 54, team=1, ai_mode=6),
        setobj(20, 40, ai_mode=7),
        door(32, 32, 1000),
    ]


def first_city():
    """Maps 1000 and 1002: the city with its two bases, the arrival door of
    returning players, a friends' spawn transporter and the door out."""
    return [
        pos(30, 42, 1, 1, 1),
        area(16, 36, 32, 24, 1, 1),
        build(ARRIVAL, 30, 40, 0),
        build(BASE_410, 24, 50, 1),
        build(BASE_53, 38, 50, 1),
        build(SPAWN_POINT, 12, 40, 1),
        line([(12, 40), (12, 30), (50, 30)], 1, 1),
        door(32, 10, 2001),
    ]


def long_mission(width, height):
    """Maps 2001 (wide) and 2002 (tall): the home base at one end, the
    enemy's base, spawn transporters of AI rule 2 and a walker at the other;
    the path lines run along the middle road."""
    def cell(a, b):
        return (a, b) if width > height else (b, a)
    mid = min(width, height) // 2
    far = max(width, height)
    return [
        pos(*cell(6, mid + 4), 1, 1, 0),
        area(*cell(0, 0), *cell(16, min(width, height)), 1, 1),
        build(BASE_410, *cell(3, mid - 8), 1),
        build(BASE_428, *cell(far - 7, mid - 8), 2),
        build(SPAWN_POINT, *cell(far - 14, 4), 2, data3=2),
        build(SPAWN_POINT, *cell(far - 14, mid + 8), 2, data3=2),
        line([cell(far - 14, 4), cell(far - 14, mid - 1), cell(8, mid - 1)], 2, 1),
        line([cell(far - 14, mid + 8), cell(far - 14, mid + 2), cell(8, mid + 2)], 2, 1),
        tank(WALKER, *cell(far - 30, mid - 6), "Walker", team=2, ai_mode=6, henchman1=2005100, henchman2=2000300),
        tank(RAIDER, *cell(far - 40, mid + 4), team=2, ai_mode=6),
        door(*cell(1, mid), 1000),
    ]


def training_ground():
    """Map 3001: trainees of AI rule 3 from two spawn transporters."""
    return [
        pos(30, 54, 1, 1, 1),
        build(BASE_53, 28, 58, 1),
        build(SPAWN_POINT, 10, 6, 2, data3=3),
        build(SPAWN_POINT, 50, 6, 2, data3=3),
        line([(10, 6), (10, 31), (28, 31)], 2, 1),
        line([(50, 6), (50, 31), (36, 31)], 2, 1),
        door(32, 62 - 1, 1000),
    ]


def ambush():
    """Map 2101, a short lost battle: the player arrives beside the home
    side's one weak base, which an enemy wrecker next to it shoots down
    within seconds; the battle is lost when the side's last base falls. The
    map is a host's city kind without being a main map, so the arriving
    player is left alone and not revived."""
    return [
        pos(32, 34, 1, 1, 1),
        build(ARRIVAL, 32, 34, 0),
        dict(build(WEAK_BASE, 22, 30, 1), floor=BUILDING_FLOOR),
        build(BASE_428, 56, 3, 2),
        tank(WRECKER, 26, 30, team=2, ai_mode=6, direct=4),
    ]


def map_objects(map_id, width, height):
    if map_id == 501:
        return first_battle()
    if map_id in (1000, 1002):
        return first_city()
    if map_id in (2001, 2002):
        return long_mission(width, height)
    if map_id == 3001:
        return training_ground()
    if map_id == 2101:
        return ambush()
    return []


def props(**values):
    return [(key, str(value)) for key, value in values.items()]


def pos(x, y, team, data1, direct):
    return {"type": "pos", "x": x, "y": y, "size": (1, 1), "props": props(team=team, data1=data1, direct=direct)}


def area(x, y, w, h, team, data1):
    return {"type": "range", "x": x, "y": y, "size": (w, h), "clear": False,
            "props": props(t_w=w, t_h=h, team=team, data1=data1)}


def build(typeid, x, y, team, name="", **more):
    return {"type": "build", "x": x, "y": y, "name": name, "building": typeid,
            "props": props(typeid=typeid, team=team, **more)}


def tank(typeid, x, y, name="", **more):
    return {"type": "tank", "x": x, "y": y, "name": name, "tank": typeid, "props": props(typeid=typeid, **more)}


def door(x, y, data1):
    return {"type": "door", "x": x, "y": y, "size": (1, 1), "props": props(data1=data1)}


def setobj(x, y, **more):
    return {"type": "set", "x": x, "y": y, "size": (1, 1), "clear": False, "props": props(**more)}


def line(cells, team, data1):
    x0, y0 = cells[0]
    points = " ".join("%d,%d" % ((x - x0) * TILE_PX, (y - y0) * TILE_PX) for x, y in cells)
    return {"type": "line", "x": x0, "y": y0, "size": (1, 1), "cells": cells, "points": points,
            "props": props(team=team, data1=data1)}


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


def object_size(obj, buildings, tanks):
    if "building" in obj:
        return buildings[obj["building"]]
    if "tank" in obj:
        return tanks[obj["tank"]]
    return obj["size"]


def place_objects(map_id, width, height, base, ground, upper, objects, buildings, tanks):
    """Checks that every object fits and clears the ground it stands on (a
    margin of one cell) and a corridor two cells wide along each line."""
    def clear(x, y):
        if 0 < x < width - 1 and 0 < y < height - 1:
            upper[y * width + x] = 0
            if ground[y * width + x] == WATER:
                ground[y * width + x] = base

    for obj in objects:
        w, h = object_size(obj, buildings, tanks)
        x, y = obj["x"], obj["y"]
        if x < 0 or y < 0 or x + w > width or y + h > height:
            sys.exit("map%d: %s object at %d, %d (%d x %d) leaves the map" % (map_id, obj["type"], x, y, w, h))
        if "cells" in obj:
            for (ax, ay), (bx, by) in zip(obj["cells"], obj["cells"][1:]):
                if ax != bx and ay != by:
                    sys.exit("map%d: line segments must be straight" % map_id)
                for cx in range(min(ax, bx), max(ax, bx) + 2):
                    for cy in range(min(ay, by), max(ay, by) + 2):
                        clear(cx, cy)
            continue
        if obj.get("clear", True):
            for cy in range(y - 1, y + h + 1):
                for cx in range(x - 1, x + w + 1):
                    clear(cx, cy)
        if "floor" in obj:
            for cy in range(y, y + h):
                for cx in range(x, x + w):
                    ground[cy * width + cx] = obj["floor"]
        if obj["type"] == "tank":
            # Escorts need room too.
            for key, value in obj["props"]:
                if key.startswith("henchman"):
                    v = int(value)
                    dx, dy = (v // 100) % 100, v % 100
                    dx, dy = (50 - dx if dx > 49 else dx), (50 - dy if dy > 49 else dy)
                    ew, eh = tanks[v // 10000]
                    for cy in range(y + dy - 1, y + dy + eh + 1):
                        for cx in range(x + dx - 1, x + dx + ew + 1):
                            clear(cx, cy)


def object_xml(number, obj):
    x, y = obj["x"], obj["y"]
    attrs = ' id="%d"' % number
    if obj.get("name"):
        attrs += ' name="%s"' % obj["name"]
    attrs += ' type="%s" x="%d" y="%d"' % (obj["type"], x * TILE_PX, y * TILE_PX)
    lines = ["  <object%s>" % attrs, "   <properties>"]
    for key, value in [("t_x", str(x)), ("t_y", str(y))] + obj["props"]:
        lines.append('    <property name="%s" value="%s"/>' % (key, value))
    lines.append("   </properties>")
    if "points" in obj:
        lines.append('   <polyline points="%s"/>' % obj["points"])
    lines.append("  </object>")
    return "\n".join(lines) + "\n"


def objects_xml(objects):
    if not objects:
        return ' <objectgroup name="obj"/>\n'
    body = "".join(object_xml(n + 1, obj) for n, obj in enumerate(objects))
    return ' <objectgroup name="obj">\n%s </objectgroup>\n' % body


def layer_text(ids, compression):
    raw = b"".join(i.to_bytes(4, "little") for i in ids)
    if compression == "gzip":
        packed = gzip.compress(raw, compresslevel=9, mtime=0)
    else:
        packed = zlib.compress(raw, 9)
    if len(packed) > PACKED_LAYER_CAPACITY:
        sys.exit("layer too large for the map reader: %d compressed bytes" % len(packed))
    return base64.b64encode(packed).decode("ascii")


def map_xml(map_id, width, height, ground, upper, upper_compression, objects):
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
        "%s"
        "</map>\n" % (width, height, map_id, "".join(layers), objects_xml(objects))
    )


def check_layers(map_id, ground, upper, layers_of):
    for name, ids, want in (("ground", ground, 1), ("upper", upper, 2)):
        for tile in set(ids) - {0}:
            if layers_of.get(tile) != want:
                sys.exit("map%d: %s tile %d is not a layer-%d type of terrain.txt" % (map_id, name, tile, want))


def main():
    layers_of = {int(row[0]): int(row[2]) for row in read_table("terrain.txt")}
    buildings = {int(row[0]): (int(row[3]), int(row[4])) for row in read_table("building.txt")}
    tanks = {int(row[0]): (int(row[18]), int(row[19])) for row in read_table("tank.txt")}
    map_ids = sorted(int(row[0]) for row in read_table("map_info.txt"))
    os.makedirs(MAP_DIR, exist_ok=True)
    for map_id in map_ids:
        width, height, base = LAYOUTS.get(map_id, LAYOUTS[1000])
        assert width * height <= MAX_CELLS
        ground, upper = draw_map(map_id, width, height, base)
        objects = map_objects(map_id, width, height)
        place_objects(map_id, width, height, base, ground, upper, objects, buildings, tanks)
        check_layers(map_id, ground, upper, layers_of)
        compression = "gzip" if map_id == GZIP_UPPER_MAP else "zlib"
        path = os.path.join(MAP_DIR, "map%d.tmx" % map_id)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(map_xml(map_id, width, height, ground, upper, compression, objects))
        print("wrote %s (%d x %d, %d objects)" % (os.path.relpath(path, ROOT), width, height, len(objects)))


if __name__ == "__main__":
    main()
