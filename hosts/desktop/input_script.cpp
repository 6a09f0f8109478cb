/*
 * Turns script text into a list of events ordered by tick, or into one message about the first bad
 * line. Each line loses its comment and outer blanks, and what is left goes to readEvent, which
 * reads the tick, then the verb, then checks what that verb takes. A problem comes back as
 * non-empty text, to which parseInputScript adds the file name and line number, dropping the
 * events read so far. Sorting comes last, so lines may stand in any tick order.
 */
#include "hosts/desktop/input_script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "hosts/desktop/input_limits.h"
#include "hosts/desktop/number_text.h"

namespace wingbeat {
namespace {

// The line without its comment: a '#' at the start or after a blank, outside double quotes
// (a purchase's JSON may hold a '#').
std::string withoutComment(const std::string& line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A quote after a backslash does not end the quoted part, so the '#' in {"a":"x\" #1"}
        // stays. An unclosed quote keeps the rest of the line, '#' included.
        if (c == '"' && (i == 0 || line[i - 1] != '\\'))
            quoted = !quoted;
        // "5 tap 1 2 # note" is cut at the '#', but "press Item#2" is kept whole.
        if (c == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    }
    return line;
}

std::string trimmed(const std::string& text) {
    // The '\r' is here for files with Windows line ends, as getline removes only the '\n'.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Reads one event from a line that has something on it; an empty string means success.
std::string readEvent(const std::string& line, ScriptEvent& event) {
    std::istringstream words(line);
    std::string tickText, verb;
    words >> tickText >> verb;
    const auto tick = readTickNumber(tickText);
    if (!tick)
        return "'" + tickText + "' is not a tick number";
    event.tick = *tick;
    std::string rest;
    // Taken as one piece so that blanks inside a purchase's JSON survive; the other verbs use the
    // split words.
    std::getline(words, rest);
    rest = trimmed(rest);
    std::istringstream args(rest);
    std::vector<std::string> arguments;
    for (std::string word; args >> word;) arguments.push_back(word);

    struct Pointer {
        const char* verb;
        ScriptAction action;
    };
    static constexpr Pointer kPointerVerbs[] = {{"down", ScriptAction::Down},
                                                {"move", ScriptAction::Move},
                                                {"up", ScriptAction::Up},
                                                {"tap", ScriptAction::Tap}};
    for (const Pointer& pointer : kPointerVerbs) {
        if (verb != pointer.verb)
            continue;
        event.action = pointer.action;
        if (arguments.size() != 2)
            return verb + " needs X and Y in design points";
        const auto x = readFiniteNumber(arguments[0]);
        const auto y = readFiniteNumber(arguments[1]);
        if (!x || !y)
            return verb + " " + rest + ": X and Y must be numbers";
        // Checked while still a double: 1e39 is finite here but too large for a float, and
        // converting it would be undefined. Exactly 1000000 either way is accepted.
        if (std::fabs(*x) > kFarthestTouchPt || std::fabs(*y) > kFarthestTouchPt) {
            return verb + " " + rest + ": X and Y must lie within " +
                   std::to_string(kFarthestTouchPt) + " design points of the origin";
        }
        event.location = {static_cast<float>(*x), static_cast<float>(*y)};
        return {};
    }
    if (verb == "press") {
        event.action = ScriptAction::Press;
        if (arguments.size() != 1)
            return "press needs one button name (the command string, no blanks)";
        event.text = arguments[0];
        return {};
    }
    if (verb == "purchase") {
        event.action = ScriptAction::Purchase;
        // Only its presence is checked; the text is not parsed as JSON here.
        if (rest.empty())
            return "purchase needs the result text, e.g. {\"itemCount\":1}";
        event.text = rest;
        return {};
    }
    if (verb == "background" || verb == "foreground") {
        event.action = verb == "background" ? ScriptAction::Background : ScriptAction::Foreground;
        if (!arguments.empty())
            return verb + " takes nothing after it";
        return {};
    }
    if (verb == "clock") {
        event.action = ScriptAction::Clock;
        // A wrong number of words and an unreadable number both end as nullopt and share one
        // message. Past that check arguments[0] is sure to exist.
        const auto seconds = arguments.size() == 1 ? readFiniteNumber(arguments[0]) : std::nullopt;
        if (!seconds)
            return "clock needs one jump in seconds, e.g. +3600 or -60";
        if (std::fabs(*seconds) > kLongestClockJumpSec) {
            return "clock " + arguments[0] + ": a jump is at most " +
                   std::to_string(kLongestClockJumpSec) + " seconds either way";
        }
        event.seconds = *seconds;
        return {};
    }
    // A line such as "12" leaves the verb empty, which matches none of the names above.
    if (verb.empty())
        return "an event is missing after the tick";
    return "'" + verb +
           "' is not an event (down, move, up, tap, press, purchase, background, foreground, "
           "clock)";
}

}  // namespace

ParsedScript parseInputScript(const std::string& text, const std::string& fileName) {
    std::vector<ScriptEvent> events;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++number;
        const std::string content = trimmed(withoutComment(line));
        if (content.empty())
            continue;
        ScriptEvent event;
        event.line = number;
        const std::string problem = readEvent(content, event);
        if (!problem.empty())
            return {std::nullopt, fileName + ":" + std::to_string(number) + ": " + problem};
        events.push_back(std::move(event));
    }
    // Stable, because a "down" and an "up" on the same tick must keep their order. Lines for ticks
    // 90, 40, 40 come out as 40, 40, 90, with the two 40s as written.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.tick < b.tick; });
    return {std::move(events), {}};
}

}  // namespace wingbeat
