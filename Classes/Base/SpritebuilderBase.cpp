#include "Classes/Base/SpritebuilderBase.h"

void SpritebuilderBase::split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out) {
    std::size_t position = 0;
    while (true) {
        const std::size_t delimiter = text.find_first_of(delimiters, position);
        if (delimiter == std::string::npos) {
            out.push_back(text.substr(position));
            return;
        }
        out.push_back(text.substr(position, delimiter - position));
        position = text.find_first_not_of(delimiters, delimiter);
        if (position == std::string::npos) return;  // the text ends inside the delimiter run
    }
}
