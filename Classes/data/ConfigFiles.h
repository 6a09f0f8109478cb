// How the game reads its packaged configuration files ("xml/block_test.xml", "xml/server.xml",
// ...): whole, through the file utilities' search path, handed as text to one of the readers of
// ConfigReaders.h or NetConfigXml.h.
//
// A file that is missing, empty or not well-formed XML leaves its tables as they are and the game
// goes on without it, but not in silence: the first time a file fails, one error line names it
// and says what is wrong ("configuration file xml/block_test.xml is missing or unreadable: the
// game goes on without it"). Later failures of the same file (data_config.xml is read at three
// places) add nothing.
// Main thread only.
#pragma once

#include <functional>
#include <string>

// A reader of one file's whole text: false when the text is empty or not well-formed XML.
using ConfigTextReader = std::function<bool(const std::string& text)>;

// Reads configuration file `name` and hands its text to `read`. False, with the one line for the
// file, when the file is missing or unreadable or `read` refuses its text.
bool readConfigFile(const std::string& name, const ConfigTextReader& read);

// Forgets which files were reported, so each is reported again (tests; content reloads).
void forgetConfigFileReports();
