/*
 * Renders notes as computed waveforms that are added into one shared stereo buffer. playTrack
 * turns a note's beat position and length into a start frame and seconds, then hands them to the
 * instrument's virtual play. Each play fixes its frame count first, then for every frame advances
 * its oscillators or noise, shapes the sound with filters and level curves, and pans the result
 * into the buffer. Oscillators, filters and decays are locals that begin afresh with each note, so
 * notes meet only in the buffer.
 */
#include "Instruments.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Filter sweeps are recomputed every few samples only; a sweep is far slower than that.
constexpr std::size_t controlInterval = 16;

// The cast drops any fraction of a frame, and seconds must not be negative because the result is
// unsigned.
std::size_t framesFor(float seconds) { return static_cast<std::size_t>(seconds * sampleRate); }

float secondsAt(std::size_t frame) { return static_cast<float>(frame) / sampleRate; }

// A distinct but repeatable noise seed for each note.
unsigned noteSeed(std::size_t start, float pitch) {
    // Snare passes a pitch of 1 and HiHat 2, which become 977 and 1954, so both can strike on the
    // same frame and still get different seeds.
    return static_cast<unsigned>(start * 31u) ^ static_cast<unsigned>(pitch * 977.0f);
}

const Pan centre(0.0f);

} // namespace

void playTrack(StereoBuffer& out, const Instrument& instrument, const std::vector<Note>& notes,
               double beatsPerMinute) {
    // At 120 beats per minute a beat lasts 0.5 s, so beat 3 starts 1.5 s in. The tempo must not be
    // zero.
    const double secondsPerBeat = 60.0 / beatsPerMinute;
    for (const Note& note : notes) {
        // Each start is rounded from the note's absolute beat, not added to the previous start, so
        // rounding errors never build up over a long track.
        const auto start =
            static_cast<std::size_t>(std::llround(note.beat * secondsPerBeat * sampleRate));
        instrument.play(out, start, static_cast<float>(note.length * secondsPerBeat), note.pitch,
                        note.velocity);
    }
}

void Pad::play(StereoBuffer& out, std::size_t start, float held, float pitch,
               float velocity) const {
    // Offsets in semitones, added to the pitch before it becomes a frequency. They are uneven
    // around zero, so the outer voices beat against the middle one at different rates.
    constexpr float detune[] = {-0.09f, 0.0f, 0.085f};
    constexpr float pans[] = {-0.7f, 0.0f, 0.7f};
    const std::size_t length = framesFor(envelope_.length(held));
    for (int voice = 0; voice < 3; ++voice) {
        const Pan pan(pans[voice]);
        // The voices start at 0, 0.31 and 0.62 of a cycle; saws starting in step would add up to
        // one sharp peak at the onset.
        Phase phase(0.31f * voice);
        Filter filter;
        const float frequency = midiToHz(pitch + detune[voice]);
        float drifting = frequency;
        for (std::size_t i = 0; i < length; ++i) {
            const float t = secondsAt(i);
            const float env = envelope_.at(t, held);
            // Frame 0 passes this test, so the filter is set before its first sample. As env goes
            // from 0 to 1, the cutoff moves from 0.6 to 1.2 times cutoff_.
            if (i % controlInterval == 0) {
                // The filter opens a little as the chord swells; each voice drifts slowly in pitch.
                filter.set(cutoff_ * (0.6f + 0.6f * env), 0.15f);
                // Voices 0, 1 and 2 drift at 0.3, 0.4 and 0.5 Hz, by at most 0.15 percent, so they
                // don't waver together.
                drifting =
                    frequency * (1.0f + 0.0015f * std::sin(twoPi * (0.3f + 0.1f * voice) * t));
            }
            phase.advance(drifting);
            out.addPanned(start + i, filter.lowpass(saw(phase)) * env * velocity * 0.12f, pan);
        }
    }
}

void Bell::play(StereoBuffer& out, std::size_t start, float held, float pitch,
                float velocity) const {
    (void)held;
    const float frequency = midiToHz(pitch);
    // The length follows decay_ alone, so a bell rings equally long however briefly its note is
    // held.
    const std::size_t length = framesFor(decay_ * 5.0f);
    Phase carrier, modulator;
    Decay brightness(decay_ * 0.25f), body(decay_);
    for (std::size_t i = 0; i < length; ++i) {
        const float t = secondsAt(i);
        modulator.advance(frequency * ratio_);
        // This is how far, in radians, the modulator pushes the carrier's phase. It starts near
        // 2.2 and shrinks with brightness, leaving almost a plain sine. Both decays must step once
        // per frame to keep time.
        const float index = 2.2f * brightness.next();
        carrier.advance(frequency);
        // A 3 ms ramp from silence avoids a click at the start; at 1.5 ms the factor is 0.5.
        const float attack = std::min(1.0f, t / 0.003f);
        const float value = std::sin(twoPi * carrier.value() + index * sine(modulator));
        out.addPanned(start + i, value * attack * body.next() * velocity * 0.16f, pan_);
    }
}

void Bass::play(StereoBuffer& out, std::size_t start, float held, float pitch,
                float velocity) const {
    const float frequency = midiToHz(pitch);
    const Envelope envelope =
        pluck_ ? Envelope{0.004f, 0.12f, 0.55f, 0.06f} : Envelope{0.02f, 0.3f, 0.8f, 0.25f};
    const std::size_t length = framesFor(envelope.length(held));
    Phase phase;
    Filter filter;
    for (std::size_t i = 0; i < length; ++i) {
        const float t = secondsAt(i);
        phase.advance(frequency);
        float value;
        if (pluck_) {
            // The cutoff falls from 2380 Hz towards 180 Hz, passing about 989 Hz after 0.07 s,
            // which gives the pluck its bite. Only this branch uses the filter.
            if (i % controlInterval == 0)
                filter.set(180.0f + 2200.0f * std::exp(-t / 0.07f), 0.45f);
            value = filter.lowpass(saw(phase)) * 0.9f;
        } else {
            // Both waves read the same phase, so they stay locked together and the blend keeps a
            // steady tone.
            value = sine(phase) * 0.8f + triangle(phase) * 0.3f;
        }
        out.addPanned(start + i, value * envelope.at(t, held) * velocity * 0.35f, centre);
    }
}

void Lead::play(StereoBuffer& out, std::size_t start, float held, float pitch,
                float velocity) const {
    const Envelope envelope =
        bright_ ? Envelope{0.015f, 0.2f, 0.75f, 0.18f} : Envelope{0.06f, 0.4f, 0.7f, 0.5f};
    const std::size_t length = framesFor(envelope.length(held));
    // The second oscillator starts half a cycle away from the first.
    Phase a, b(0.5f);
    Filter filter;
    for (std::size_t i = 0; i < length; ++i) {
        const float t = secondsAt(i);
        // Vibrato fades in after the note has settled.
        const float depth = 0.18f * std::clamp((t - 0.2f) / 0.3f, 0.0f, 1.0f);
        // The bend is in semitones and is added to the pitch, so the vibrato is equally wide on
        // low and high notes. Its depth is 0 until 0.2 s, 0.09 at 0.35 s and the full 0.18 from
        // 0.5 s.
        const float bend = depth * std::sin(twoPi * 5.4f * t);
        float value;
        if (bright_) {
            // The two saws sit 0.12 semitones apart and share the same bend, so they beat slowly
            // while the vibrato moves them as one.
            a.advance(midiToHz(pitch + bend - 0.06f));
            b.advance(midiToHz(pitch + bend + 0.06f));
            if (i % controlInterval == 0)
                filter.set(1400.0f + 2600.0f * std::exp(-t / 0.25f), 0.3f);
            value = filter.lowpass(0.5f * saw(a) + 0.5f * saw(b));
        } else {
            a.advance(midiToHz(pitch + bend));
            // Twelve semitones up puts the quiet sine an octave above the triangle.
            b.advance(midiToHz(pitch + 12.0f + bend));
            value = 0.8f * triangle(a) + 0.15f * sine(b);
        }
        out.addPanned(start + i, value * envelope.at(t, held) * velocity * 0.22f, pan_);
    }
}

void Pluck::play(StereoBuffer& out, std::size_t start, float held, float pitch,
                 float velocity) const {
    (void)held;
    const float frequency = midiToHz(pitch);
    // By 0.3 s the envelope below is down to about 2 percent, so ending there is barely heard.
    const std::size_t length = framesFor(0.3f);
    Phase phase;
    Filter filter;
    for (std::size_t i = 0; i < length; ++i) {
        const float t = secondsAt(i);
        phase.advance(frequency);
        if (i % controlInterval == 0)
            filter.set(500.0f + 3500.0f * std::exp(-t / 0.05f), 0.2f);
        const float env = std::min(1.0f, t / 0.002f) * std::exp(-t / 0.08f);
        out.addPanned(start + i, filter.lowpass(square(phase)) * env * velocity * 0.12f, pan_);
    }
}

void Kick::play(StereoBuffer& out, std::size_t start, float held, float pitch,
                float velocity) const {
    (void)held;
    (void)pitch;
    const std::size_t length = framesFor(0.45f);
    Phase phase;
    for (std::size_t i = 0; i < length; ++i) {
        const float t = secondsAt(i);
        // The pitch drops from 166 Hz towards 46 Hz and is near 90 Hz after 0.035 s; this fast
        // fall makes the thump.
        phase.advance(46.0f + 120.0f * std::exp(-t / 0.035f));
        const float env = std::min(1.0f, t / 0.001f) * std::exp(-t / 0.16f);
        out.addPanned(start + i, sine(phase) * env * velocity * 0.55f, centre);
    }
}

void Snare::play(StereoBuffer& out, std::size_t start, float held, float pitch,
                 float velocity) const {
    (void)held;
    (void)pitch;
    const std::size_t length = framesFor(0.35f);
    Phase body;
    Noise noise(noteSeed(start, 1.0f));
    Filter filter;
    // The cutoff never changes during the hit, so it is set once, before the loop.
    filter.set(1900.0f, 0.1f);
    for (std::size_t i = 0; i < length; ++i) {
        const float t = secondsAt(i);
        body.advance(185.0f + 40.0f * std::exp(-t / 0.02f));
        // The tone fades with a time constant of 0.05 s and the noise with 0.11 s, so the hit
        // begins with a knock and ends as rattle.
        const float tone = sine(body) * std::exp(-t / 0.05f) * 0.5f;
        const float rattle = filter.highpass(noise.next()) * std::exp(-t / 0.11f) * 0.7f;
        out.addPanned(start + i, (tone + rattle) * std::min(1.0f, t / 0.001f) * velocity * 0.35f,
                      centre);
    }
}

void HiHat::play(StereoBuffer& out, std::size_t start, float held, float pitch,
                 float velocity) const {
    (void)held;
    (void)pitch;
    // A longer decay_ lengthens both the fade and the loop, so an open hat is not cut off early.
    const std::size_t length = framesFor(decay_ * 6.0f);
    Noise noise(noteSeed(start, 2.0f));
    Filter filter;
    filter.set(tone_, 0.2f);
    Decay fall(decay_);
    for (std::size_t i = 0; i < length; ++i) {
        const float t = secondsAt(i);
        const float env = std::min(1.0f, t / 0.002f) * fall.next();
        out.addPanned(start + i, filter.highpass(noise.next()) * env * velocity * 0.16f, pan_);
    }
}

} // namespace assetgen
