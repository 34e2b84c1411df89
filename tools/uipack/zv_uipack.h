#pragma once

#include "engine/ui/LayoutFormat.h"

#include <cstdint>
#include <string>
#include <vector>

// The layout packer: readable layout sources (XML, docs/formats.md) into
// packed ".uib" files, one per layout class, with every position placed
// from its edge anchors for that class's width.
namespace zvuipack {

struct LayoutClass {
    const char* folder; // "ui_1334x750"
    uint16_t width;
    uint16_t height;
};

// The four layout classes of the screens, narrowest first.
const std::vector<LayoutClass>& LayoutClasses();

// Reads a source and places it for a screen of width x height. A failure
// names the source, its line and the node ("menu.xml:12: node
// root/Btn_OK: ...").
bool PlaceLayout(const std::string& xml, const std::string& sourceName, uint16_t width, uint16_t height,
                 zvengine::LayoutDocument& doc, std::string* error = nullptr);
bool PackLayout(const std::string& xml, const std::string& sourceName, uint16_t width, uint16_t height,
                std::vector<uint8_t>& out, std::string* error = nullptr);
// The source file packed for every layout class: outDir/<class folder>/<name>.uib.
bool PackLayoutFile(const std::string& sourceFile, const std::string& outDir, std::string* error = nullptr);
// Every ".xml" below src: src/D/N.xml becomes out/D/<class folder>/N.uib
// for each class. Other files are no layouts and are skipped. The number
// of sources packed, or -1 on the first failure.
int PackLayoutTree(const std::string& src, const std::string& out, std::string* error = nullptr);

// The source below the layout root of a layout path as the code loads it:
// "main/ui/%s/TipsUI.uib" -> "main/ui/TipsUI.xml". Empty when the path has
// no "%s/" folder step or does not end in ".uib".
std::string SourceOfLayout(const std::string& codePath);
// The packed path for one class: "main/ui/%s/TipsUI.uib" with the folder.
std::string PackedLayoutPath(const std::string& codePath, const LayoutClass& layoutClass);

// A readable listing of a document, one node a line (the dump command).
std::string DumpLayout(const zvengine::LayoutDocument& doc);

} // namespace zvuipack
