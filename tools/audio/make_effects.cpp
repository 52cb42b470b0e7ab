// make_effects: renders the game's sound effects from their text recipes into 16-bit WAVs.
//
//   make_effects <recipes.txt> <output dir>
//
// A recipe is an `effect` line (file name and options), voices, and `end`:
//   effect 17.wav rate=44100 channels=1 peak=0.6 max=1.5
//   voice sine len=0.12 freq=520>260 decay=0.08 sustain=0
//   melody square step=0.1 seq=C5:1,E5:1,-:1,G5:2 legato=0.9
//   end
// `voice` lines take key=value options (see apply_option); a value a>b sweeps from a to
// b. A `melody` line makes one voice per note of seq (NOTE:steps, or -:steps for a rest),
// each `step` seconds long, sounding for `legato` of its length, with the line's options.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "synth.h"

// Turns a text file of recipes into WAV files, in two stages. The whole file is parsed first into
// a list of effects, each holding its output settings and a flat list of voices, so a bad line
// stops the run before anything is written. A melody leaves no trace of its own: it is unrolled
// during parsing into ordinary voices with start times. Then each effect's voices are rendered
// into one shared buffer, measured, levelled and written.
struct Effect {
    std::string file;
    int rate = 44100, channels = 1;
    double peak = 0.7, max_len = 1.5;
    std::vector<Voice> voices;
};

// Parses a frequency: Hz, or a note name.
static int parse_freq(const std::string &s, double *hz) {
    int n;
    // Note names are tried first; anything else must be a number in Hz.
    if (note_by_name(s, &n)) {
        *hz = note_freq(n);
        return 1;
    }
    char *end;
    *hz = strtod(s.c_str(), &end);
    // The test for > 0 also refuses an empty string, for which strtod gives 0 with end at the
    // terminator.
    return *end == 0 && *hz > 0;
}

// Parses "a" or "a>b" into a sweep's two ends.
static int parse_sweep(const std::string &s, double *a, double *b) {
    size_t gt = s.find('>');
    // A single value fills both ends, so the pitch or filter stays constant: "520" gives 520 and
    // 520, while "520>260" gives 520 and 260.
    if (gt == std::string::npos) return parse_freq(s, a) && (*b = *a, 1);
    return parse_freq(s.substr(0, gt), a) && parse_freq(s.substr(gt + 1), b);
}

static int parse_num(const std::string &s, double *v) {
    char *end;
    *v = strtod(s.c_str(), &end);
    // Zero is a valid number here, so the empty string needs its own test: strtod would read it as
    // 0 with nothing left over.
    return !s.empty() && *end == 0;
}

// Applies one key=value option to a voice; returns 0 for an unknown key or bad value.
static int apply_option(Voice *v, const std::string &key, const std::string &val) {
    double *num = nullptr;
    if (key == "freq") return parse_sweep(val, &v->freq0, &v->freq1);
    if (key == "lowpass") return parse_sweep(val, &v->lowpass0, &v->lowpass1);
    if (key == "start")
        num = &v->start;
    else if (key == "len")
        num = &v->len;
    else if (key == "glide")
        num = &v->glide;
    else if (key == "amp")
        num = &v->amp;
    else if (key == "duty")
        num = &v->duty;
    else if (key == "vibrate")
        num = &v->vib_rate;
    else if (key == "vibdepth")
        num = &v->vib_depth;
    else if (key == "highpass")
        num = &v->highpass;
    else if (key == "resonance")
        num = &v->resonance;
    else if (key == "pan")
        num = &v->pan;
    else if (key == "crush")
        num = &v->crush;
    else if (key == "attack")
        num = &v->env.attack;
    else if (key == "decay")
        num = &v->env.decay;
    else if (key == "sustain")
        num = &v->env.sustain;
    else if (key == "release")
        num = &v->env.release;
    else if (key == "curve")
        num = &v->env.curve;
    else if (key == "seed") {
        // The seed is an integer field, so it can't go through num; it is read as a double and any
        // fraction is dropped.
        double s;
        if (!parse_num(val, &s)) return 0;
        v->seed = (uint32_t)s;
        return 1;
    }
    // An unknown key has left num null, and the && then keeps parse_num from writing through it.
    return num && parse_num(val, num);
}

// Turns a melody line's options into one voice per note.
static int expand_melody(const Voice &proto, const std::string &seq, double step, double legato,
                         std::vector<Voice> *out) {
    std::stringstream items(seq);
    std::string item;
    // The line's start option shifts the whole melody.
    double at = proto.start;
    while (std::getline(items, item, ',')) {
        // Without a colon, npos makes the whole item the name and the note lasts one step.
        size_t colon = item.find(':');
        double steps = 1;
        std::string name = item.substr(0, colon);
        if (colon != std::string::npos && !parse_num(item.substr(colon + 1), &steps)) return 0;
        if (name != "-") {
            Voice v = proto;
            if (!parse_freq(name, &v.freq0)) return 0;
            // Each note holds one pitch, replacing any freq given on the line; len is replaced
            // below too.
            v.freq1 = v.freq0;
            v.start = at;
            v.len = steps * step * legato;
            // The seed grows with the number of voices already in the effect, so notes of one
            // melody get different seeds.
            v.seed = proto.seed + (uint32_t)out->size();
            out->push_back(v);
        }
        // Rests advance the time as well. With start=0, step=0.1 and legato=0.9,
        // C5:1,E5:1,-:1,G5:2 starts notes at 0, 0.1 and 0.3 s, lasting 0.09, 0.09 and 0.18 s.
        at += steps * step;
    }
    return 1;
}

// Returns 0 at the first bad line, after printing its number; the caller must then drop the partly
// filled list.
static int parse_recipes(const char *path, std::vector<Effect> *effects) {
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "make_effects: cannot read %s\n", path);
        return 0;
    }
    std::string line;
    int lineno = 0;
    // The effect being filled, or null between effects.
    Effect *cur = nullptr;
    while (std::getline(in, line)) {
        lineno++;
        // Cuts from the first # wherever it stands, so no value can contain one.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind)) continue;
        if (kind == "end" && cur) {
            cur = nullptr;
            continue;
        }
        // These are declared before the first goto bad, since a jump to the label may not skip an
        // initialisation in the same scope.
        std::vector<std::pair<std::string, std::string>> opts;
        std::string first, w;
        // A second word is required: the file name or the wave. A stray end outside an effect
        // fails here.
        if (!(words >> first)) goto bad;
        while (words >> w) {
            size_t eq = w.find('=');
            if (eq == std::string::npos) goto bad;
            opts.push_back({w.substr(0, eq), w.substr(eq + 1)});
        }
        if (kind == "effect") {
            if (cur) goto bad;
            effects->push_back(Effect());
            // This pointer into the vector stays valid because another effect is pushed only once
            // cur is null again.
            cur = &effects->back();
            cur->file = first;
            for (auto &o : opts) {
                double v;
                if (!parse_num(o.second, &v)) goto bad;
                if (o.first == "rate")
                    cur->rate = (int)v;
                else if (o.first == "channels")
                    cur->channels = (int)v;
                else if (o.first == "peak")
                    cur->peak = v;
                else if (o.first == "max")
                    cur->max_len = v;
                else
                    goto bad;
            }
        } else if (kind == "voice" || kind == "melody") {
            if (!cur) goto bad;
            Voice v;
            if (!wave_by_name(first, &v.wave)) goto bad;
            std::string seq;
            double step = 0.1, legato = 0.9;
            for (auto &o : opts) {
                if (kind == "melody" && o.first == "seq")
                    seq = o.second;
                else if (kind == "melody" && o.first == "step") {
                    if (!parse_num(o.second, &step)) goto bad;
                } else if (kind == "melody" && o.first == "legato") {
                    // On a plain voice line, seq, step and legato fall through to apply_option,
                    // which refuses them.
                    if (!parse_num(o.second, &legato)) goto bad;
                } else if (!apply_option(&v, o.first, o.second))
                    goto bad;
            }
            if (kind == "voice")
                cur->voices.push_back(v);
            else if (seq.empty() || !expand_melody(v, seq, step, legato, &cur->voices))
                goto bad;
        } else {
            goto bad;
        }
        // Accepted lines leave here, so the error code below is reached only by goto.
        continue;
    bad:
        fprintf(stderr, "%s:%d: cannot read this line\n", path, lineno);
        return 0;
    }
    if (cur) {
        fprintf(stderr, "%s: the last effect has no end\n", path);
        return 0;
    }
    return 1;
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: make_effects <recipes.txt> <output dir>\n");
        return 1;
    }
    std::vector<Effect> effects;
    if (!parse_recipes(argv[1], &effects)) return 1;
    for (const Effect &e : effects) {
        std::vector<float> buf;
        for (const Voice &v : e.voices)
            render_voice(v, e.rate, e.channels, &buf);
        // The buffer counts samples of all channels: 88200 of them in stereo at 44100 Hz last 1 s.
        double len = (double)buf.size() / e.channels / e.rate;
        if (buf.empty() || len > e.max_len) {
            fprintf(stderr, "make_effects: %s lasts %.2f s, over its %.2f s\n", e.file.c_str(), len,
                    e.max_len);
            return 1;
        }
        // The offset goes first because removing it changes the peak that normalise sets; the fade
        // comes last so that nothing disturbs the edges afterwards.
        dc_block(&buf, e.rate, e.channels);
        normalise(&buf, e.peak);
        fade_edges(&buf, e.rate, e.channels, 2);
        std::string out = std::string(argv[2]) + "/" + e.file;
        if (!write_wav(out.c_str(), buf, e.rate, e.channels)) {
            fprintf(stderr, "make_effects: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
