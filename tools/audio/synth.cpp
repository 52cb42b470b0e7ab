// The synthesiser's oscillators, envelopes and filter, and the 16-bit PCM WAV writer.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include "shell/bytes.h"

// Renders voices into a float buffer of interleaved channels and turns that buffer into a WAV
// file. render_voice adds its voice to what the buffer already holds, so a mix is built by calling
// it repeatedly; per sample it runs oscillator, sample-and-hold, low-pass, high-pass, then
// envelope. dc_block, normalise and fade_edges rework the finished buffer in place. write_wav
// clips beyond -1..1, so a loud mix needs normalise first, and dc_block belongs before that
// because it changes the peak.
static const double TWO_PI = 6.283185307179586;

int wave_by_name(const std::string &name, Wave *w) {
    static const struct {
        const char *name;
        Wave wave;
    } waves[] = {{"sine", WAVE_SINE},
                 {"square", WAVE_SQUARE},
                 {"saw", WAVE_SAW},
                 {"triangle", WAVE_TRIANGLE},
                 {"noise", WAVE_NOISE}};
    for (const auto &e : waves)
        if (name == e.name) {
            *w = e.wave;
            return 1;
        }
    return 0;
}

// Attack lasts at least 1 ms and release at least 3 ms, which avoids clicks, but release never
// exceeds the note. With len 0.1 and release 0.2 the fade covers the whole note, halving the level
// at t = 0.05.
double envelope_at(const Envelope &e, double t, double len) {
    if (t < 0 || t >= len) return 0;
    double attack = std::max(e.attack, 0.001);
    double release = std::min(std::max(e.release, 0.003), len);
    double level;
    if (t < attack) {
        level = 0.5 - 0.5 * cos(M_PI * t / attack);  // a smooth rise from 0 to 1
    } else if (e.decay > 0) {
        double x = std::min((t - attack) / e.decay, 1.0);
        // With sustain 0.25 and curve 2, halfway through the decay gives 0.25 + 0.75 * 0.25 =
        // 0.4375.
        level = e.sustain + (1 - e.sustain) * pow(1 - x, e.curve);
    } else {
        level = 1;
    }
    double left = len - t;
    if (left < release) level *= left / release;
    return level;
}

// The polyBLEP correction that removes most aliasing from a step in a naive waveform.
static double blep(double t, double dt) {
    // t is the phase 0..1 and dt its step per sample. The result climbs from 0 to 1 just before
    // the wrap and from -1 to 0 just after it, so a jump from -1 to 1 meets at 0 from both sides.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Zero-delay-feedback state-variable filter: stable for any cutoff below Nyquist.
struct Svf {
    // The filter's memory between samples: each filter needs its own Svf, fed in time order.
    double ic1 = 0, ic2 = 0;
    // Runs one sample; returns the low-pass output and stores the high-pass one.
    double run(double x, double cutoff, double k, int rate, double *high) {
        // tan grows without bound towards half the sample rate, hence the cap. k is the damping,
        // so a smaller k gives a stronger peak at the cutoff.
        double g = tan(M_PI * std::min(cutoff, rate * 0.45) / rate);
        double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        if (high) *high = x - k * v1 - v2;
        return v2;
    }
};

void render_voice(const Voice &v, int rate, int channels, std::vector<float> *out) {
    size_t first = (size_t)(v.start * rate + 0.5);
    size_t count = (size_t)(v.len * rate + 0.5);
    if (out->size() < (first + count) * channels) out->resize((first + count) * channels, 0.0f);

    // A xorshift generator started at 0 would stay at 0 for ever.
    uint32_t noise = v.seed ? v.seed : 1;
    // hold_phase starts at 1 so that the first sample is captured at once instead of holding
    // silence.
    double phase = 0, held = 0, hold_phase = 1;
    Svf lp, hp;
    // Equal-power panning: pan 0 gives both sides about 0.707, and pan -1 gives left 1 and right
    // 0.
    double left_gain = channels == 2 ? sqrt(0.5 * (1 - v.pan)) : 1;
    double right_gain = channels == 2 ? sqrt(0.5 * (1 + v.pan)) : 1;
    double glide_len = std::max(v.glide * v.len, 1e-6);

    for (size_t i = 0; i < count; i++) {
        double t = (double)i / rate;
        double x = std::min(t / glide_len, 1.0);
        // The glide is even in pitch, not in hertz: from 220 to 880 it passes 440 halfway. Both
        // frequencies must be above 0.
        double f = v.freq0 * pow(v.freq1 / v.freq0, x);
        if (v.vib_depth > 0) f *= pow(2.0, v.vib_depth * sin(TWO_PI * v.vib_rate * t) / 12);
        // A step below 1 also means that a single subtraction is enough to wrap the phase.
        double dt = std::min(f / rate, 0.49);

        double s = 0;
        switch (v.wave) {
            case WAVE_SINE:
                s = sin(TWO_PI * phase);
                break;
            case WAVE_SQUARE:
                s = phase < v.duty ? 1 : -1;
                s += blep(phase, dt);
                // Shifts the phase so that the falling edge at duty lands on 0, where blep expects
                // its step.
                s -= blep(fmod(phase + 1 - v.duty, 1.0), dt);
                break;
            case WAVE_SAW:
                s = 2 * phase - 1 - blep(phase, dt);
                break;
            case WAVE_TRIANGLE:
                // Its harmonics fall fast enough that the plain shape hardly aliases, and it
                // repeats exactly, which the instruments' loops need.
                s = 4 * fabs(phase - 0.5) - 1;
                break;
            case WAVE_NOISE:
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                s = (double)(noise & 0xFFFF) / 32767.5 - 1;
                break;
        }
        phase += dt;
        if (phase >= 1) phase -= 1;

        if (v.crush > 0) {
            // crush acts as a lower sample rate: 11025 at a rate of 44100 adds 0.25 per sample, so
            // a new value is taken every fourth sample once running.
            hold_phase += v.crush / rate;
            if (hold_phase >= 1) {
                hold_phase -= 1;
                held = s;
            }
            s = held;
        }
        if (v.lowpass0 > 0) {
            // Without lowpass_time the sweep spans the whole voice; without lowpass1 the cutoff
            // stays at lowpass0.
            double sweep = v.lowpass_time > 0 ? std::min(t / v.lowpass_time, 1.0) : (double)i / count;
            double c = v.lowpass0 * pow((v.lowpass1 > 0 ? v.lowpass1 : v.lowpass0) / v.lowpass0, sweep);
            s = lp.run(s, c, v.resonance, rate, nullptr);
        }
        if (v.highpass > 0) {
            double high;
            hp.run(s, v.highpass, 1.4, rate, &high);
            s = high;
        }
        // The envelope comes after the filters, so their ringing is faded out as well.
        s *= v.amp * envelope_at(v.env, t, v.len);
        if (channels == 2) {
            (*out)[(first + i) * 2] += (float)(s * left_gain);
            (*out)[(first + i) * 2 + 1] += (float)(s * right_gain);
        } else {
            (*out)[first + i] += (float)s;
        }
    }
}

void dc_block(std::vector<float> *buf, int rate, int channels) {
    // At 44100 Hz r is about 0.997; closer to 1 would lower the corner frequency.
    double r = 1 - TWO_PI * 20 / rate;  // a one-pole high-pass at about 20 Hz
    for (int c = 0; c < channels; c++) {
        double x1 = 0, y1 = 0;
        for (size_t i = c; i < buf->size(); i += channels) {
            double x = (*buf)[i];
            y1 = x - x1 + r * y1;
            x1 = x;
            (*buf)[i] = (float)y1;
        }
    }
}

double normalise(std::vector<float> *buf, double peak) {
    double m = 0;
    for (float s : *buf)
        m = std::max(m, (double)fabsf(s));
    // Silence has no peak to scale by, so it is left alone and the gain reported is 1.
    if (m <= 0) return 1;
    double g = peak / m;
    for (float &s : *buf)
        s = (float)(s * g);
    return g;
}

void fade_edges(std::vector<float> *buf, int rate, int channels, double ms) {
    size_t frames = buf->size() / channels;
    // At most half the frames, so that the two fades never overlap in a short buffer.
    size_t n = std::min((size_t)(rate * ms / 1000), frames / 2);
    for (size_t i = 0; i < n; i++) {
        float g = (float)i / n;
        for (int c = 0; c < channels; c++) {
            (*buf)[i * channels + c] *= g;
            (*buf)[(frames - 1 - i) * channels + c] *= g;
        }
    }
}

int write_wav(const char *path, const std::vector<float> &buf, int rate, int channels) {
    FILE *f = fopen(path, "wb");
    if (!f) return 0;
    uint32_t data_bytes = (uint32_t)(buf.size() * 2);
    // 36 counts the header bytes after the RIFF size field: 4 for WAVE, 24 for the format chunk
    // and 8 for the data chunk's header.
    int ok = fwrite("RIFF", 1, 4, f) == 4 && write_u32le(f, 36 + data_bytes) &&
             fwrite("WAVEfmt ", 1, 8, f) == 8 && write_u32le(f, 16) && write_u16le(f, 1) &&
             write_u16le(f, (uint16_t)channels) && write_u32le(f, (uint32_t)rate) &&
             write_u32le(f, (uint32_t)(rate * channels * 2)) && write_u16le(f, (uint16_t)(channels * 2)) &&
             write_u16le(f, 16) && fwrite("data", 1, 4, f) == 4 && write_u32le(f, data_bytes);
    for (size_t i = 0; ok && i < buf.size(); i++) {
        double s = std::max(-1.0, std::min(1.0, (double)buf[i]));
        ok = write_u16le(f, (uint16_t)(int16_t)lrint(s * 32767));
    }
    // fclose comes first so that the file is closed even after a failed write, and a failed flush
    // counts as an error.
    return fclose(f) == 0 && ok;
}

// Parses a capital letter, an optional # or b and one octave digit; on failure *semitone is
// untouched. Bb3 gives 11 - 1 + 12 * 4 = 58, and Cb4 gives 59, the same as B3.
int note_by_name(const std::string &name, int *semitone) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int n = base[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        n++, i++;
    else if (name[i] == 'b')
        n--, i++;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return 0;
    *semitone = n + 12 * (name[i] - '0' + 1);
    return 1;
}

// Semitone 69, which note_by_name returns for A4, is 440 Hz.
double note_freq(int semitone) { return 440.0 * pow(2.0, (semitone - 69) / 12.0); }
