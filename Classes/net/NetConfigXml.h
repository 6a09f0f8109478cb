// The readers of the server configuration files: "xml/server.xml" (where the server is) and
// "xml/cmd_config.xml" (command names to ids).
//
// Each reader takes the whole file's text, parses it as one XML document and walks child
// elements by position, whatever their names. A text that is not well-formed XML changes
// nothing and gives false; a malformed entry is skipped and the others are still read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "Classes/net/TServerConfigInfo.h"

// Every entry of seven child elements writes `record` (so the last one wins): host, reserved
// text, suffix (kept when its element is empty), two reserved numbers, ad-settings URL,
// server-time URL. An entry with fewer than seven child elements is skipped whole.
bool readServerConfigXml(std::string_view xml, TServerConfigInfo& record);

// Adds each entry's name (first child's text) and id (second child's text, a decimal number;
// a negative one reads 0) to `ids`, keeping the first id of a name. An entry without a name or
// an id text is skipped.
bool readCmdConfigXml(std::string_view xml, std::map<std::string, std::uint32_t>& ids);
