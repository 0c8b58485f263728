// The synthesised instruments of the game's music. Each one adds a single note into a
// stereo buffer; playTrack lays a whole part of a score into the buffer at a tempo.
#pragma once

#include "Dsp.hpp"
#include "Score.hpp"
#include "StereoBuffer.hpp"

#include <vector>

namespace assetgen {

class Instrument {
public:
    virtual ~Instrument() = default;
    // Adds one note starting at frame start, held for held seconds (its tail rings on).
    virtual void play(StereoBuffer& out, std::size_t start, float held, float pitch,
                      float velocity) const = 0;
};

void playTrack(StereoBuffer& out, const Instrument& instrument, const std::vector<Note>& notes,
               double beatsPerMinute);

// Slow-swelling chords from detuned saws spread across the stereo field, softly filtered.
class Pad : public Instrument {
public:
    Pad(float cutoffHz, Envelope envelope) : cutoff_(cutoffHz), envelope_(envelope) {}
    void play(StereoBuffer& out, std::size_t start, float held, float pitch,
              float velocity) const override;

private:
    float cutoff_;
    Envelope envelope_;
};

// A glassy frequency-modulated bell whose brightness fades faster than its body.
class Bell : public Instrument {
public:
    Bell(float ratio, float decaySeconds, float pan)
        : ratio_(ratio), decay_(decaySeconds), pan_(pan) {}
    void play(StereoBuffer& out, std::size_t start, float held, float pitch,
              float velocity) const override;

private:
    float ratio_;
    float decay_;
    Pan pan_;
};

// A round bass: sine and triangle, or a plucked resonant saw when pluck is set.
class Bass : public Instrument {
public:
    explicit Bass(bool pluck) : pluck_(pluck) {}
    void play(StereoBuffer& out, std::size_t start, float held, float pitch,
              float velocity) const override;

private:
    bool pluck_;
};

// A singing lead with delayed vibrato: bright detuned saws, or a soft triangle-and-sine voice.
class Lead : public Instrument {
public:
    Lead(bool bright, float pan) : bright_(bright), pan_(pan) {}
    void play(StereoBuffer& out, std::size_t start, float held, float pitch,
              float velocity) const override;

private:
    bool bright_;
    Pan pan_;
};

// A short square-wave pluck for fast arpeggios.
class Pluck : public Instrument {
public:
    explicit Pluck(float pan) : pan_(pan) {}
    void play(StereoBuffer& out, std::size_t start, float held, float pitch,
              float velocity) const override;

private:
    Pan pan_;
};

// Drums ignore pitch.
class Kick : public Instrument {
public:
    void play(StereoBuffer& out, std::size_t start, float held, float pitch,
              float velocity) const override;
};

class Snare : public Instrument {
public:
    void play(StereoBuffer& out, std::size_t start, float held, float pitch,
              float velocity) const override;
};

// Filtered noise: a closed or open hi-hat, or a soft shaker, by its decay and tone.
class HiHat : public Instrument {
public:
    HiHat(float decaySeconds, float toneHz, float pan)
        : decay_(decaySeconds), tone_(toneHz), pan_(pan) {}
    void play(StereoBuffer& out, std::size_t start, float held, float pitch,
              float velocity) const override;

private:
    float decay_;
    float tone_;
    Pan pan_;
};

} // namespace assetgen
