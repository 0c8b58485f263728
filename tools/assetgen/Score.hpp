// Music written as text: melodies as "E5:1 G5:0.5 r:0.5 A3+C4+E4:4" (pitch, or a chord of
// pitches joined by '+', or 'r' for a rest, then its length in beats), drums as bars of
// sixteen steps ("x...o...x...o...": 'x' a full hit, 'o' a soft one, '.' nothing).
#pragma once

#include <string_view>
#include <vector>

namespace assetgen {

struct Note {
    double beat;   // when it starts, in beats from the start of the piece
    double length; // how long it is held, in beats
    float pitch;   // MIDI note number, 69 = A4 = 440 Hz
    float velocity;
};

// "C4" = 60, "F#3" = 54, "Bb2" = 46. Throws std::invalid_argument naming a bad name.
int noteNumber(std::string_view name);

// The notes of a melody starting at startBeat, one after another.
std::vector<Note> melody(std::string_view text, double startBeat, float velocity);
// Hits of a drum pattern of 16 steps per bar (one step a sixteenth note), starting at startBeat.
std::vector<Note> drums(std::string_view steps, double startBeat, float velocity);

// Appends more to notes.
void append(std::vector<Note>& notes, const std::vector<Note>& more);

} // namespace assetgen
