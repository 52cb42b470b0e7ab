// A small synthesiser: band-limited oscillators, noise, envelopes, pitch sweeps and a
// state-variable filter, rendering into float buffers; plus a 16-bit PCM WAV writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum Wave { WAVE_SINE, WAVE_SQUARE, WAVE_SAW, WAVE_TRIANGLE, WAVE_NOISE };

// Returns 1 and sets *w when name is sine, square, saw, triangle or noise.
int wave_by_name(const std::string &name, Wave *w);

// Attack / decay / sustain / release shape over a voice of a given length. Times are in
// seconds; the release ends exactly at the voice's end. The attack is never shorter than
// 1 ms and the release never shorter than 3 ms, so no voice starts or stops with a click.
struct Envelope {
    double attack = 0.002, decay = 0.0, sustain = 1.0, release = 0.01;
    // Exponent of the decay curve: 1 linear, higher falls faster at first.
    double curve = 3.0;
};
// Level 0..1 of the envelope at time t of a voice lasting len seconds.
double envelope_at(const Envelope &e, double t, double len);

// One voice of a sound: a waveform whose pitch, brightness and level move over its length.
struct Voice {
    Wave wave = WAVE_SINE;
    double start = 0, len = 0.1;      // seconds
    double freq0 = 440, freq1 = 440;  // Hz; the pitch glides exponentially from freq0 to freq1
    double glide = 1.0;               // fraction of len over which the glide runs
    double amp = 1.0;
    double duty = 0.5;                   // square only
    double vib_rate = 0, vib_depth = 0;  // vibrato: Hz, and depth in semitones
    double lowpass0 = 0, lowpass1 = 0;   // filter cutoff sweep in Hz (0: no lowpass)
    double lowpass_time = 0;             // seconds the sweep takes (0: the whole voice)
    double highpass = 0;                 // Hz (0: none)
    double resonance = 1.4;              // filter damping: lower rings more (0.1..1.4)
    double pan = 0;                      // -1 left .. +1 right (stereo renders)
    double crush = 0;                    // sample-and-hold rate in Hz (0: off)
    Envelope env;
    uint32_t seed = 1;  // noise seed, so renders are reproducible
};

// Adds voice v into a buffer of frames at the given sample rate (mono, or interleaved
// stereo when channels is 2); the buffer grows to fit.
void render_voice(const Voice &v, int rate, int channels, std::vector<float> *out);

// Removes any constant offset (below about 20 Hz) from buf.
void dc_block(std::vector<float> *buf, int rate, int channels);
// Scales buf so that its largest absolute sample is peak (0..1); returns the gain used.
double normalise(std::vector<float> *buf, double peak);
// Ramps the first and last ms milliseconds of buf to zero (a guard against clicks).
void fade_edges(std::vector<float> *buf, int rate, int channels, double ms);

// Writes buf (values -1..1, clamped) as a 16-bit PCM WAV file; returns 1 on success.
int write_wav(const char *path, const std::vector<float> &buf, int rate, int channels);

// Frequency in Hz of a note name such as "C4", "F#3" or "Bb5" (A4 = 440 Hz); returns 1
// when the name is a note. *semitone gets the MIDI-style number (C4 = 60).
int note_by_name(const std::string &name, int *semitone);
double note_freq(int semitone);
