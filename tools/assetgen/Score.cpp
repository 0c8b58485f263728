/*
 * Turns text into lists of timed notes, both for pitched lines and for drum patterns. melody
 * splits its text into tokens, reads lengths with parseBeats and pitches with noteNumber, and
 * moves a running beat forward; drums derives the time from a step counter instead. Malformed text
 * ends in std::invalid_argument quoting the offending piece, and no partial list comes back.
 */
#include "Score.hpp"

#include <charconv>
#include <stdexcept>
#include <string>

namespace assetgen {

namespace {

std::invalid_argument badToken(std::string_view what, std::string_view token) {
    return std::invalid_argument(std::string(what) + " '" + std::string(token) + "'");
}

// The whole of text must be one number above zero, so "1.5x" and "0" both throw. token is the
// complete note and serves only the message.
double parseBeats(std::string_view text, std::string_view token) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0.0)
        throw badToken("Bad note length in", token);
    return value;
}

} // namespace

int noteNumber(std::string_view name) {
    static constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw badToken("Bad note name", name);
    int number = semitones[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++number;
        ++at;
    } else if (name[at] == 'b') {
        --number;
        ++at;
    }
    int octave = 0;
    const auto [end, error] = std::from_chars(name.data() + at, name.data() + name.size(), octave);
    if (error != std::errc() || end != name.data() + name.size())
        throw badToken("Bad note name", name);
    // MIDI octaves start at -1, hence the + 1: "Bb2" gives 11 - 1 + 12 * 3 = 46. An accidental may
    // cross the octave: "B#3" gives 12 + 48 = 60, the same as C4.
    return number + 12 * (octave + 1);
}

std::vector<Note> melody(std::string_view text, double startBeat, float velocity) {
    std::vector<Note> notes;
    double beat = startBeat;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '|') {
            ++pos;
            continue;
        }
        const std::size_t end = std::min(text.find_first_of(" \n|", pos), text.size());
        const std::string_view token = text.substr(pos, end - pos);
        pos = end;
        const std::size_t colon = token.find(':');
        if (colon == std::string_view::npos)
            throw badToken("Note without a length", token);
        const double length = parseBeats(token.substr(colon + 1), token);
        std::string_view pitches = token.substr(0, colon);
        if (pitches != "r") {
            while (!pitches.empty()) {
                // Without a '+' this becomes the full size, and the min below keeps the removal in
                // range, so the last pitch empties the view and ends the loop.
                const std::size_t plus = std::min(pitches.find('+'), pitches.size());
                notes.push_back({beat, length,
                                 static_cast<float>(noteNumber(pitches.substr(0, plus))),
                                 velocity});
                pitches.remove_prefix(std::min(plus + 1, pitches.size()));
            }
        }
        // Moves on once per token, so the notes of a chord share one beat and a rest still takes
        // up its time.
        beat += length;
    }
    return notes;
}

std::vector<Note> drums(std::string_view steps, double startBeat, float velocity) {
    std::vector<Note> hits;
    int step = 0;
    for (const char c : steps) {
        if (c == ' ' || c == '|' || c == '\n')
            continue;
        if (c == 'x' || c == 'o')
            hits.push_back(
                {startBeat + step * 0.25, 0.25, 0.0f, c == 'x' ? velocity : velocity * 0.55f});
        else if (c != '.')
            throw std::invalid_argument(std::string("Bad drum step '") + c + "'");
        // Separators never get here, so they cost no time: the second 'x' in "x... x..." is step
        // 4, one beat after startBeat.
        ++step;
    }
    return hits;
}

void append(std::vector<Note>& notes, const std::vector<Note>& more) {
    notes.insert(notes.end(), more.begin(), more.end());
}

} // namespace assetgen
