// Instrument synthesis for the modules: sustained tones with a seamless loop, plucked and
// bell-like decaying tones, and the drum kit, all rendered at the rate C-3 plays at.
#include "instruments.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "synth.h"

namespace {

// Options of one instrument; every option must be used by its kind.
struct Opts {
    std::map<std::string, double> left;
    double take(const char *key, double fallback) {
        auto it = left.find(key);
        if (it == left.end()) return fallback;
        double v = it->second;
        left.erase(it);
        return v;
    }
};

const int RATE = (int)(MOD_C3_RATE + 0.5);

// Converts to signed 8-bit, peaking at 0.95 of full scale, with two leading zero bytes
// (where a tracker parks a channel that has finished a one-shot sample).
void to_sample(std::vector<float> buf, ModSample *out, size_t loop_start, size_t loop_len) {
    normalise(&buf, 0.95);
    out->data.assign(2, 0);
    for (float s : buf)
        out->data.push_back((int8_t)lrint(std::max(-1.0f, std::min(1.0f, s)) * 127));
    if (out->data.size() % 2) out->data.push_back(0);
    if (out->data.size() > MOD_MAX_SAMPLE_BYTES) out->data.resize(MOD_MAX_SAMPLE_BYTES);
    out->loop_start = loop_len ? (uint32_t)loop_start + 2 : 0;
    out->loop_len = (uint32_t)loop_len;
}

// Finds a loop of an even number of samples holding a whole number of cycles (a multiple
// of `step` cycles), at least min_len long, within 1.5 cents of the wanted pitch.
void find_loop(double hz, int step, size_t min_len, size_t *len, int *cycles) {
    double period = RATE / hz;
    for (int n = step;; n += step) {
        size_t l = (size_t)(2 * lround(n * period / 2));
        double cents = 1200 * log2(l / (n * period));
        if (l >= min_len && fabs(cents) < 1.5) {
            *len = l;
            *cycles = n;
            return;
        }
    }
}

// A sustained tone: attack, decay to a sustain level, then a loop that plays while the
// note is held. The filter sweeps from `bright` to `cutoff` during the decay and then holds,
// so the loop region is exactly periodic.
void sustained(Wave wave, Opts *o, double root, ModSample *out) {
    double duty = o->take("duty", 0.5);
    double cutoff = o->take("cutoff", 6000);
    double bright = o->take("bright", cutoff);
    double attack = o->take("attack", 0.004);
    double decay = o->take("decay", 0.15);
    double sustain = o->take("sustain", 0.7);
    double detune = o->take("detune", 0);  // level of a second oscillator one cycle per loop apart
    double sub = o->take("sub", 0);        // level of a square an octave below

    size_t len;
    int n;
    find_loop(root, sub > 0 ? 2 : 1, detune > 0 ? 6000 : 400, &len, &n);
    double hz = (double)n * RATE / len;
    size_t start = 2 * (size_t)ceil((attack + decay + 0.04) * RATE / 2);
    double seconds = (double)(start + len) / RATE + 0.1;

    std::vector<float> buf;
    Voice v;
    v.wave = wave;
    v.len = seconds;
    v.freq0 = v.freq1 = hz;
    v.duty = duty;
    v.lowpass0 = bright;
    v.lowpass1 = cutoff;
    v.lowpass_time = attack + decay;
    v.env.attack = attack;
    v.env.decay = decay;
    v.env.sustain = sustain;
    v.env.curve = 2;
    v.env.release = 0.05;  // lies beyond the loop's end, so never heard
    render_voice(v, RATE, 1, &buf);
    if (detune > 0) {
        v.freq0 = v.freq1 = (double)(n + 1) * RATE / len;
        v.amp = detune;
        render_voice(v, RATE, 1, &buf);
    }
    if (sub > 0) {
        v.wave = WAVE_SQUARE;
        v.duty = 0.5;
        v.freq0 = v.freq1 = hz / 2;
        v.amp = sub;
        render_voice(v, RATE, 1, &buf);
    }
    buf.resize(start + len);
    to_sample(buf, out, start, len);
}

// A plucked tone that fades to silence: bright at first, darkening as it decays.
void pluck(Wave wave, Opts *o, double root, ModSample *out) {
    Voice v;
    v.wave = wave;
    v.duty = o->take("duty", 0.5);
    v.len = o->take("length", 0.8);
    v.freq0 = v.freq1 = root;
    v.lowpass0 = o->take("bright", 6000);
    v.lowpass1 = o->take("cutoff", 800);
    v.lowpass_time = v.len * 0.5;
    v.env.attack = o->take("attack", 0.002);
    v.env.decay = v.len;
    v.env.sustain = 0;
    v.env.curve = o->take("curve", 3);
    std::vector<float> buf;
    render_voice(v, RATE, 1, &buf);
    to_sample(buf, out, 0, 0);
}

// A soft bell: a few sine partials, the higher ones dying sooner.
void bell(Opts *o, double root, ModSample *out) {
    double len = o->take("length", 1.6);
    double shimmer = o->take("shimmer", 0.25);
    static const double ratio[] = {1, 2, 3, 4.0, 2.756};
    static const double amp[] = {1, 0.45, 0.2, 0.12, 0.15};
    static const double life[] = {1, 0.55, 0.35, 0.2, 0.3};
    std::vector<float> buf;
    for (int i = 0; i < 5; i++) {
        Voice v;
        v.len = len * life[i];
        v.freq0 = v.freq1 = root * ratio[i];
        v.amp = amp[i] * (i == 4 ? shimmer / 0.25 : 1);
        v.env.attack = 0.003;
        v.env.decay = v.len;
        v.env.sustain = 0;
        v.env.curve = 2.5;
        if (v.freq0 < RATE * 0.45) render_voice(v, RATE, 1, &buf);
    }
    to_sample(buf, out, 0, 0);
}

void kick(Opts *o, ModSample *out) {
    std::vector<float> buf;
    Voice body;
    body.len = o->take("length", 0.35);
    body.freq0 = o->take("pitch", 150);
    body.freq1 = o->take("low", 45);
    body.glide = 0.3;
    body.env.attack = 0.001;
    body.env.decay = body.len;
    body.env.sustain = 0;
    body.env.curve = 1.5;
    render_voice(body, RATE, 1, &buf);
    Voice click;
    click.wave = WAVE_NOISE;
    click.len = 0.012;
    click.lowpass0 = click.lowpass1 = 3000;
    click.amp = o->take("click", 0.4);
    click.env.attack = 0.001;
    click.env.release = 0.008;
    render_voice(click, RATE, 1, &buf);
    to_sample(buf, out, 0, 0);
}

void snare(Opts *o, ModSample *out) {
    std::vector<float> buf;
    double len = o->take("length", 0.2);
    Voice body;
    body.len = 0.1;
    body.freq0 = o->take("pitch", 230);
    body.freq1 = body.freq0 * 0.75;
    body.amp = o->take("body", 0.6);
    body.env.attack = 0.001;
    body.env.decay = 0.1;
    body.env.sustain = 0;
    render_voice(body, RATE, 1, &buf);
    Voice rattle;
    rattle.wave = WAVE_NOISE;
    rattle.len = len;
    rattle.highpass = o->take("tone", 900);
    rattle.lowpass0 = rattle.lowpass1 = 7500;
    rattle.env.attack = 0.001;
    rattle.env.decay = len;
    rattle.env.sustain = 0;
    rattle.env.curve = 3;
    rattle.seed = 77;
    render_voice(rattle, RATE, 1, &buf);
    to_sample(buf, out, 0, 0);
}

void hat(Opts *o, ModSample *out) {
    std::vector<float> buf;
    Voice v;
    v.wave = WAVE_NOISE;
    v.len = o->take("length", 0.05);
    v.highpass = o->take("tone", 5000);
    v.env.attack = 0.001;
    v.env.decay = v.len;
    v.env.sustain = 0;
    v.env.curve = 2.5;
    v.seed = 99;
    render_voice(v, RATE, 1, &buf);
    to_sample(buf, out, 0, 0);
}

// Three quick noise bursts and a short tail, band-limited around 1.5 kHz.
void clap(Opts *o, ModSample *out) {
    std::vector<float> buf;
    double tail = o->take("length", 0.15);
    for (int i = 0; i < 4; i++) {
        Voice v;
        v.wave = WAVE_NOISE;
        v.start = i * 0.011;
        v.len = i < 3 ? 0.012 : tail;
        v.highpass = 800;
        v.lowpass0 = v.lowpass1 = 2600;
        v.env.attack = 0.001;
        v.env.decay = v.len;
        v.env.sustain = 0;
        v.seed = 500 + i;
        render_voice(v, RATE, 1, &buf);
    }
    to_sample(buf, out, 0, 0);
}

}  // namespace

const char *instrument_kinds() {
    return "pulse saw triangle sine pluck pluck_square bell kick snare hat clap";
}

int instrument_is_drum(const std::string &kind) {
    return kind == "kick" || kind == "snare" || kind == "hat" || kind == "clap";
}

int make_instrument(const std::string &kind, const std::map<std::string, double> &opts, double root_hz,
                    ModSample *out, std::string *why) {
    Opts o{opts};
    if (kind == "pulse")
        sustained(WAVE_SQUARE, &o, root_hz, out);
    else if (kind == "saw")
        sustained(WAVE_SAW, &o, root_hz, out);
    else if (kind == "triangle")
        sustained(WAVE_TRIANGLE, &o, root_hz, out);
    else if (kind == "sine")
        sustained(WAVE_SINE, &o, root_hz, out);
    else if (kind == "pluck")
        pluck(WAVE_SAW, &o, root_hz, out);
    else if (kind == "pluck_square")
        pluck(WAVE_SQUARE, &o, root_hz, out);
    else if (kind == "bell")
        bell(&o, root_hz, out);
    else if (kind == "kick")
        kick(&o, out);
    else if (kind == "snare")
        snare(&o, out);
    else if (kind == "hat")
        hat(&o, out);
    else if (kind == "clap")
        clap(&o, out);
    else
        return *why = "unknown kind " + kind + " (kinds: " + instrument_kinds() + ")", 0;
    if (!o.left.empty()) return *why = "option " + o.left.begin()->first + " unknown to " + kind, 0;
    return 1;
}
