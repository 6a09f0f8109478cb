// The readers of the game's XML configuration files, from the file's whole text.
//
// Every reader parses with entities decoded and white space kept (an element's text is exactly
// what stands between its tags), starts from the root's children whatever the root is called,
// walks child elements by position and matches element names only where its comment says so.
// Numbers read as ConfigNumbers.h says. Text that is empty or not well-formed XML adds nothing
// and returns false; otherwise the reader adds its entries to the tables it is given and returns
// true. Maps keep the first entry of a key: a later duplicate is dropped.
//
// Entries too short for the format are handled quietly, never with a read past what is there:
//  - a pattern Row with fewer than six child elements keeps its id; missing fields stay 0/empty;
//  - a story Row without a first child, or whose first child has no text, adds no page and the
//    count 0, so chapter k stays Row k;
//  - a key point whose text gives fewer than two parts (no ",", empty) is skipped; so are node
//    and ccb elements without a "name" attribute;
//  - a settings element with fewer than 28 children sets only the positions it has;
//  - a sheet group without a first child, or with an empty key, is skipped, and so is an empty
//    sheet name;
//  - a data_config item with fewer than two child elements, or an empty key, is skipped.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Classes/data/TPipelineInfo.h"
#include "engine/base/geometry.h"

// Pattern id → pattern, from "xml/block_test.xml".
using PipelineTable = std::map<int32_t, TPipelineInfo>;
// Scene-file name → node member name → key points in the node's own space, document order.
using NodeKeyPointTable = std::map<std::string, std::map<std::string, std::vector<stage::Vec2>>>;
// Group key → sprite-sheet base names, in document order.
using ResourceGroupTable = std::map<std::string, std::vector<std::string>>;
// Medal image names of tiers 1 to 4.
using MedalNames = std::array<std::string, 4>;

// Where the account values are declared, and the type codes its items give.
constexpr char kDataConfigFile[] = "xml/data_config.xml";
constexpr int32_t kDataConfigInteger = 1;
constexpr int32_t kDataConfigString = 2;
constexpr int32_t kDataConfigFloat = 3;

// One account value declared in kDataConfigFile: its key and its type code as written
// (kDataConfigInteger, kDataConfigString, kDataConfigFloat; other codes are kept for the caller
// to judge).
struct DataConfigItem {
    std::string key;
    int32_t typeCode = 0;
};

// "xml/block_test.xml": the root's first child named "Row" and every element after it, one
// pattern each, with ids 0, 1, 2, ...; a Row's children by position: (ignored), ccbName,
// actionName, posY, distance, backNum.
bool readPipelineTable(const std::string& xml, PipelineTable& pipelines);

// "xml/word.xml": the root's first child named "Row" and every element after it, one chapter
// each; the first child's text split at "|" gives the chapter's pages, appended to `pages`, and
// their number, appended to `rowPageCounts`.
bool readStoryTexts(const std::string& xml, std::vector<std::string>& pages,
                    std::vector<int32_t>& rowPageCounts);

// "xml/nodeinfo.xml": the root's first child named "ccb" and every element after it, keyed by
// its "name" attribute; each child a node, keyed by its "name"; each grandchild a point "x,y".
bool readNodeKeyPoints(const std::string& xml, NodeKeyPointTable& keyPoints);

// "xml/tollgate.xml": the children of the root's first child element by position: 1 to 24
// numbers (20 is the pillar start x, design points), 25 to 28 the medal names of tiers 1 to 4.
// Later root children (level elements) change nothing.
bool readGameSettings(const std::string& xml, float& pillarStartX, MedalNames& medalNames);

// "xml/ResourcesInfo.xml": each root child a group; its first child's text the key; the texts
// of the children of every later child the group's sheet names, in order.
bool readResourceGroups(const std::string& xml, ResourceGroupTable& groups);

// "xml/data_config.xml": each root child an item; its first child's text the key, its second
// child's text the type code (a decimal integer). Items in document order.
bool readDataConfig(const std::string& xml, std::vector<DataConfigItem>& items);
