#include "Instruments.hpp"
#include "Sounds.hpp"

#include <array>
#include <cmath>
#include <string>

namespace assetgen {

namespace {

constexpr double beatsPerBar = 4.0;

std::size_t framesOf(int bars, double beatsPerMinute) {
    return static_cast<std::size_t>(
        std::llround(bars * beatsPerBar * 60.0 / beatsPerMinute * sampleRate));
}

// A chord as its pitches from low to high.
using Chord = std::array<int, 3>;

// An arpeggio walking over chord for the given beats, one note per step beats, following
// the shape: indices into the chord's notes stacked over several octaves.
std::vector<Note> arpeggio(const std::vector<int>& tones, const std::vector<int>& shape,
                           double startBeat, double beats, double step, float velocity) {
    std::vector<Note> notes;
    const int count = static_cast<int>(std::lround(beats / step));
    for (int i = 0; i < count; ++i) {
        const int index = shape[static_cast<std::size_t>(i) % shape.size()];
        const int octave = index / static_cast<int>(tones.size());
        const int pitch = tones[static_cast<std::size_t>(index) % tones.size()] + 12 * octave;
        // Down-beats a little louder than the steps between.
        const float accent = (i % 4 == 0) ? 1.0f : 0.72f;
        notes.push_back({startBeat + i * step, step, static_cast<float>(pitch), velocity * accent});
    }
    return notes;
}

std::vector<Note> repeatedDrums(const std::string& bar, int fromBar, int toBar, float velocity) {
    std::vector<Note> hits;
    for (int b = fromBar; b < toBar; ++b)
        append(hits, drums(bar, b * beatsPerBar, velocity));
    return hits;
}

} // namespace

// 84 beats a minute in A minor: a warm pad, a bell arpeggio and a soft bass drift through
// Am7 – Fmaj7 – Cmaj7 – G6; a gentle melody joins the second time round.
StereoBuffer titleTheme() {
    constexpr double bpm = 84.0;
    constexpr int bars = 16;
    const std::size_t frames = framesOf(bars, bpm);

    const std::string chords = "A3+C4+E4+G4:8 F3+A3+C4+E4:8 G3+C4+E4+B4:8 G3+B3+D4+E4:8 ";
    const std::vector<std::vector<int>> arpTones = {
        {69, 72, 76, 79}, {65, 69, 72, 76}, {67, 72, 76, 79}, {67, 71, 74, 76}};
    const std::vector<int> shape = {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 5, 4, 3, 2};

    StereoBuffer pads(frames), bells(frames), bass(frames), lead(frames), drumKit(frames);
    playTrack(pads, Pad(1300.0f, {1.2f, 1.0f, 0.8f, 1.8f}), melody(chords + chords, 0.0, 0.9f),
              bpm);

    std::vector<Note> arp;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t c = 0; c < arpTones.size(); ++c)
            append(arp, arpeggio(arpTones[c], shape, pass * 32.0 + c * 8.0, 8.0, 0.5,
                                 pass == 0 ? 0.75f : 0.55f));
    playTrack(bells, Bell(3.0f, 0.55f, 0.25f), arp, bpm);

    const std::string bassLine = "A2:6 E2:2 F2:6 C3:2 C3:6 G2:2 G2:6 D3:2 ";
    playTrack(bass, Bass(false), melody(bassLine + bassLine, 0.0, 0.9f), bpm);

    playTrack(
        lead, Lead(false, -0.15f),
        melody(
            "E5:1.5 D5:0.5 C5:1 E5:1 | A5:3 G5:1 | A5:1.5 G5:0.5 F5:1 E5:1 | C5:3 r:1 |"
            "G5:1.5 E5:0.5 D5:1 E5:1 | B4:2 C5:1 D5:1 | D5:1.5 E5:0.5 D5:1 B4:1 | G4:2 A4:1 B4:1",
            32.0, 0.85f),
        bpm);

    playTrack(drumKit, HiHat(0.05f, 5500.0f, 0.35f), repeatedDrums("..x...x...x...o.", 4, 16, 0.5f),
              bpm);
    playTrack(drumKit, Kick(), repeatedDrums("x.......x.......", 8, 16, 0.55f), bpm);

    loopedEcho(bells, 0.75 * 60.0 / bpm, 0.4f, 0.45f);
    loopedEcho(lead, 0.75 * 60.0 / bpm, 0.3f, 0.3f);

    StereoBuffer mixed(frames);
    // The tune and the bells sit above the pad's bed.
    mixed.mix(pads, 0.6f);
    mixed.mix(bells, 1.0f);
    mixed.mix(bass, 0.85f);
    mixed.mix(lead, 1.5f);
    mixed.mix(drumKit, 0.8f);
    loopedReverb(mixed, 0.85f, 0.4f, 0.5f);
    // Played at a quarter of full volume, as loud as the game's music.
    mixed.setLoudness(musicLoudness / titleVolume);
    return mixed;
}

// 136 beats a minute in E minor: two bars of fanfare over a snare roll, then
// four-on-the-floor drums, a pumping plucked bass and a sixteenth-note arpeggio; a bright lead
// takes the tune in the second phrase and a lower, longer line over Am – Em – C – D in the
// third. The fanfare sounds nowhere else in the loop, so a listener (or a test) can tell where
// the piece begins: the rest of the first phrase comes back almost unchanged four bars on.
StereoBuffer battleTheme() {
    constexpr double bpm = 136.0;
    constexpr int bars = 24;
    constexpr int introBars = 2;
    const std::size_t frames = framesOf(bars, bpm);

    // One chord a bar: the root for the bass and three notes for the pad and arpeggio.
    struct Bar {
        int root;
        Chord chord;
    };
    const Bar em{40, {55, 59, 64}}, c{36, {55, 60, 64}}, d{38, {54, 57, 62}}, b{35, {54, 59, 63}},
        am{33, {57, 60, 64}};
    const std::vector<Bar> progression = {em, c, d,  b, em, c,  am, b, em, c,  d, b,
                                          em, c, am, b, am, em, c,  d, am, em, b, b};

    StereoBuffer pads(frames), bass(frames), arps(frames), lead(frames), kit(frames);
    std::vector<Note> padNotes, bassNotes, arpNotes;
    const std::vector<int> arpShape = {0, 1, 2, 3, 1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 6};
    for (std::size_t i = 0; i < progression.size(); ++i) {
        const Bar& bar = progression[i];
        const double start = static_cast<double>(i) * beatsPerBar;
        for (const int pitch : bar.chord)
            padNotes.push_back({start, beatsPerBar, static_cast<float>(pitch), 0.7f});
        if (i < introBars) {
            // Under the fanfare the bass holds its root.
            bassNotes.push_back({start, beatsPerBar, static_cast<float>(bar.root), 1.0f});
            continue;
        }
        // Eighth notes on the root with octave jumps.
        constexpr int octaves[] = {0, 0, 12, 0, 0, 12, 0, 12};
        for (int step = 0; step < 8; ++step)
            bassNotes.push_back({start + step * 0.5, 0.4,
                                 static_cast<float>(bar.root + octaves[step]),
                                 step % 2 == 0 ? 1.0f : 0.8f});
        const std::vector<int> tones = {bar.chord[0] + 12, bar.chord[1] + 12, bar.chord[2] + 12};
        const bool underTune = i >= 8 && i < 16;
        append(arpNotes,
               arpeggio(tones, arpShape, start, beatsPerBar, 0.25, underTune ? 0.5f : 0.8f));
    }
    playTrack(pads, Pad(900.0f, {0.05f, 0.3f, 0.7f, 0.3f}), padNotes, bpm);
    playTrack(bass, Bass(true), bassNotes, bpm);
    playTrack(arps, Pluck(0.3f), arpNotes, bpm);

    playTrack(lead, Lead(true, -0.1f),
              melody("E5:0.5 G5:0.5 B5:0.5 E6:1.5 D6:0.5 B5:0.5 | C6:1 G5:0.5 E5:0.5 G5:1 C6:1",
                     0.0, 0.9f),
              bpm);
    playTrack(
        lead, Lead(true, -0.1f),
        melody(
            "E5:0.75 G5:0.75 B5:0.5 A5:1 G5:1 | E5:0.75 G5:0.75 C6:0.5 B5:1 G5:1 |"
            "F#5:0.75 A5:0.75 D6:0.5 C6:0.5 B5:0.5 A5:1 | B5:1.5 A5:0.5 F#5:1 D#5:1 |"
            "E5:0.75 G5:0.75 B5:0.5 E6:1 D6:0.5 B5:0.5 | C6:1 B5:0.5 G5:0.5 E5:1 G5:1 |"
            "A5:0.75 C6:0.75 E6:0.5 D6:1 C6:1 | B5:2 A5:1 D#5:1 |"
            "A4:1.5 C5:0.5 E5:2 | G5:1.5 F#5:0.5 E5:2 | E5:1.5 G5:0.5 C6:2 | D6:1.5 C6:0.5 A5:2 |"
            "E6:1.5 D6:0.5 C6:1 A5:1 | B5:1.5 A5:0.5 G5:1 E5:1 | F#5:1 A5:1 B5:1 D#6:1 | B5:2 r:2",
            32.0, 0.9f),
        bpm);

    std::vector<Note> kicks = repeatedDrums("x...x...x...x...", introBars, 16, 1.0f);
    append(kicks, repeatedDrums("x.......x.o.....", 16, 20, 1.0f));
    append(kicks, repeatedDrums("x...x...x...x...", 20, 24, 1.0f));
    playTrack(kit, Kick(), kicks, bpm);

    // The roll under the fanfare swells into the first full bar.
    std::vector<Note> snares = drums("x...x...x.x.x.x.", 0.0, 0.45f);
    append(snares, drums("xxxxxxxxxxxxxxxx", beatsPerBar, 0.7f));
    for (int bar = introBars; bar < bars; ++bar) {
        const bool fill = bar == 7 || bar == 15;
        const char* pattern = bar == 23 ? "....x...xoxoxxxx"
                              : fill    ? "....x.......xoxx"
                                        : "....x.......x...";
        append(snares, drums(pattern, bar * beatsPerBar, 0.9f));
    }
    playTrack(kit, Snare(), snares, bpm);
    playTrack(kit, HiHat(0.025f, 8000.0f, 0.3f),
              repeatedDrums("xoxoxoxoxoxoxoxo", introBars, 24, 0.6f), bpm);
    playTrack(kit, HiHat(0.13f, 7000.0f, -0.3f), repeatedDrums("..x...x...x...x.", 8, 16, 0.35f),
              bpm);
    // A long open cymbal marks the start of each phrase.
    std::vector<Note> crashes;
    for (const int bar : {introBars, 8, 16})
        crashes.push_back({bar * beatsPerBar, 1.0, 0.0f, 0.6f});
    playTrack(kit, HiHat(0.45f, 5000.0f, 0.0f), crashes, bpm);

    loopedEcho(lead, 0.75 * 60.0 / bpm, 0.35f, 0.35f);
    loopedEcho(arps, 0.5 * 60.0 / bpm, 0.3f, 0.3f);

    StereoBuffer mixed(frames);
    mixed.mix(pads, 0.6f);
    mixed.mix(bass, 1.0f);
    mixed.mix(arps, 1.5f);
    mixed.mix(lead, 1.6f);
    mixed.mix(kit, 0.8f);
    loopedReverb(mixed, 0.6f, 0.5f, 0.25f);
    // Well below full scale: the engine and the shots must be heard over it.
    mixed.setLoudness(musicLoudness);
    return mixed;
}

} // namespace assetgen
