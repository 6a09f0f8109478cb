/*
 * Runs each segment search in a forked child and brings its result back as text through a pipe.
 * searchSegments() starts children up to the job limit and collects them in starting order;
 * runChild() searches and writes the encoded result, and collect() reads, reaps and decodes it.
 * Failures of the pipe, the fork or the child end up as the problem text of that segment, so the
 * other searches still finish.
 */
#include "tools/course-check/segment_workers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace coursecheck {
namespace {

// A result as lines of text through the child's pipe.
std::string encode(const SegmentResult& result) {
    // One line per field, led by its key. The problem must not contain a line break, as decode()
    // would take the rest for another field. The checkpoint ids are not sent; the parent knows
    // them.
    std::ostringstream out;
    out << "passed " << result.passed << '\n'
        << "failed " << result.failedTick << ' ' << result.failedPattern << '\n'
        << "taps";
    for (int tick : result.taps) out << ' ' << tick;
    out << '\n';
    for (const auto& [id, counts] : result.patterns)
        out << "pattern " << id << ' ' << counts.met << ' ' << counts.ended << '\n';
    out << "problem " << result.problem << '\n';
    return out.str();
}

void decode(const std::string& text, SegmentResult& result) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "passed") {
            fields >> result.passed;
        } else if (key == "failed") {
            fields >> result.failedTick >> result.failedPattern;
        } else if (key == "taps") {
            for (int tick; fields >> tick;) result.taps.push_back(tick);
        } else if (key == "pattern") {
            int id = 0;
            PatternCounts counts;
            fields >> id >> counts.met >> counts.ended;
            result.patterns[id] = counts;
        } else if (key == "problem") {
            // "problem " is 8 characters; the rest is taken from the line itself, because >> would
            // stop at the first space.
            result.problem = line.size() > 8 ? line.substr(8) : "";
        }
    }
}

struct Child {
    pid_t pid = -1;
    int pipe = -1;
    std::size_t segment = 0;
};

// Takes the options by value so that each child sets its own restart score. It leaves through
// _exit, which skips the exit handlers and stdio buffers inherited from the parent.
[[noreturn]] void runChild(WorldOptions options, const Segment& segment, int out) {
    CourseWorld world;
    std::string error;
    SegmentResult result;
    result.checkpoint = segment.checkpoint;
    result.nextCheckpoint = segment.nextCheckpoint;
    options.restartScore = segment.restartScore;
    if (world.start(options, error))
        result = flySegment(world, segment.checkpoint, segment.nextCheckpoint);
    else
        result.problem = error;
    const std::string text = encode(result);
    std::size_t written = 0;
    // write() may accept only part of the text, so it is repeated from where it stopped.
    while (written < text.size()) {
        const ssize_t n = ::write(out, text.data() + written, text.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    ::_exit(0);
}

void collect(const Child& child, std::vector<SegmentResult>& results) {
    std::string text;
    char buffer[4096];
    // Reads to the end before waiting: a child with more text than the pipe holds blocks in
    // write(), and waiting for it first would never end.
    for (ssize_t n; (n = ::read(child.pipe, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(child.pipe);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    SegmentResult& result = results[child.segment];
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !text.empty()) {
        decode(text, result);
    } else {
        result.problem = "the search of this segment stopped without an answer (status " +
                         std::to_string(status) + ")";
    }
}

}  // namespace

std::vector<SegmentResult> searchSegments(const WorldOptions& options,
                                          const std::vector<Segment>& segments, int jobs) {
    std::vector<SegmentResult> results(segments.size());
    for (std::size_t index = 0; index < segments.size(); ++index) {
        // Set in advance, so that a search which fails at any point still says which segment it
        // was.
        results[index].checkpoint = segments[index].checkpoint;
        results[index].nextCheckpoint = segments[index].nextCheckpoint;
    }
    std::vector<Child> running;
    // Each pass starts a child, records a failed start or collects one child. jobs must be at
    // least 1, or the first pass would collect from an empty list.
    for (std::size_t next = 0; next < results.size() || !running.empty();) {
        if (next < results.size() && static_cast<int>(running.size()) < jobs) {
            int ends[2];
            if (::pipe(ends) != 0) {
                results[next++].problem = "no pipe for the search";
                continue;
            }
            // Empties the stdio buffers so that the child does not inherit a copy of pending
            // output.
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(ends[0]);
                // Does not return, so the code below runs in the parent only. There the write end
                // is closed, without which collect() would never see the end of the pipe.
                runChild(options, segments[next], ends[1]);
            }
            ::close(ends[1]);
            if (pid < 0) {
                ::close(ends[0]);
                results[next++].problem = "no process for the search";
                continue;
            }
            running.push_back({pid, ends[0], next++});
            continue;
        }
        // The oldest child answers first; a later one may be done already and waits in its pipe.
        collect(running.front(), results);
        running.erase(running.begin());
    }
    return results;
}

}  // namespace coursecheck
