/*
 * Reads a configuration file whole, passes its text to the caller's reader and logs the first
 * failure of each file name. The reader only answers yes or no, so after a refusal the text is
 * parsed a second time to find the reason for the log line.
 */
#include "Classes/data/ConfigFiles.h"

#include <tinyxml2.h>

#include <optional>
#include <set>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"

namespace {

std::set<std::string>& reportedFiles() {
    static std::set<std::string> names;
    return names;
}

// Why the readers refused `text`, from the parser's own error: "not well-formed XML
// (XML_ERROR_MISMATCHED_ELEMENT, line 3)".
std::string whyRefused(const std::string& text) {
    if (text.empty())
        return "empty";
    // Same options as the readers' own documents, so this parse meets the same error they did.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        return std::string("not well-formed XML (") + document.ErrorName() + ", line " +
               std::to_string(document.ErrorLineNum()) + ")";
    }
    // Reached by text that parses but has no root element, such as a lone comment.
    return "not readable";
}

void reportOnce(const std::string& name, const std::string& problem) {
    // insert reports false for a name already in the set, so a second failure stops here.
    if (!reportedFiles().insert(name).second)
        return;
    stage::logError("configuration file %s is %s: the game goes on without it", name.c_str(),
                    problem.c_str());
}

}  // namespace

bool readConfigFile(const std::string& name, const ConfigTextReader& read) {
    const std::optional<std::string> text = stage::FileUtils::shared().readAll(name);
    if (!text) {
        reportOnce(name, "missing or unreadable");
        return false;
    }
    if (!read(*text)) {
        reportOnce(name, whyRefused(*text));
        return false;
    }
    return true;
}

void forgetConfigFileReports() {
    reportedFiles().clear();
}
