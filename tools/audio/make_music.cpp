// make_music: compiles a readable score (assets/audio/*.score) into a ProTracker module
// with synthesised instruments.
//
//   make_music <score> <out.mod>
//
// A score holds, one per line ('#' at the start of a word begins a comment):
//   title <text>                 the module's title
//   tempo <bpm> / speed <ticks>  a row lasts speed * 2.5 / bpm seconds
//   instrument <name> <kind> [root=<note>] [volume=0..64] [<option>=<number> ...]
//                                root is the pitch of C-3: the instrument plays root-24 .. root+11
//   part <name> <tokens>         a reusable run of tokens
//   pattern <name> ... end       holding channel lines "1 <tokens>" .. "4 <tokens>"
//   order <pattern names>        appended to the play order
//   pan <p1> <p2> <p3> <p4>      the channels' panning, 0 left .. 255 right
// A line that starts with '|' continues the tokens of the line above it.
//
// Tokens of a channel (each channel of a pattern must fill exactly 64 rows):
//   C5 F#4 Bb3   a note for the current instrument   r or -   a rest (the note is cut)
//   _            the note goes on                     kick     a drum, by instrument name
//   :<n> after a token gives its length in rows; /<n> sets the length of tokens without one
//   {xy} after a note plays it as an arpeggio chord (+x and +y semitones, hex digits)
//   ~ (or ~~) after a note adds vibrato (or deeper vibrato) once the note has begun
//   @<instrument> selects the instrument, !<0..64> sets the volume of the notes that follow
//   $<part>, $<part>+<n>, $<part>-<n>  plays a part, transposed by n semitones
//   [ <tokens> ]x<n>  plays the tokens n times    |  a bar line, ignored
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "instruments.h"
#include "modfile.h"
#include "synth.h"

namespace {

struct Token {
    std::string text;
    int line;
};
typedef std::vector<Token> Tokens;

struct Instrument {
    std::string kind;
    int index = 0;  // sample slot 0..30
    int root = 72;  // the pitch of C-3
    int drum = 0;
};

struct Score {
    std::string path, title;
    int tempo = 125, speed = 6;
    int pan[MOD_CHANNELS] = {100, 156, 156, 100};  // 0 left .. 255 right; softer than the
                                                   // Amiga's hard left-right-right-left
    std::map<std::string, Instrument> instruments;
    std::map<std::string, Tokens> parts;
    std::map<std::string, int> pattern_index;
    std::vector<Tokens> pattern_channels[MOD_CHANNELS];  // by pattern index
    std::vector<std::string> order;
    std::vector<int> order_line;
    Module mod;
};

std::string error;

int fail(const Score &s, int line, const std::string &what) {
    char where[32];
    snprintf(where, sizeof where, ":%d: ", line);
    error = s.path + where + what;
    return 0;
}

// Splits a line into words, with '[' standing alone.
std::vector<std::string> words_of(std::string line) {
    std::string spaced;
    for (char c : line) {
        if (c == '[' || c == ']') spaced += ' ';
        spaced += c;
        if (c == '[') spaced += ' ';
    }
    std::istringstream in(spaced);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

int parse_int(const std::string &s, int *v) {
    char *end;
    long n = strtol(s.c_str(), &end, 10);
    if (s.empty() || *end) return 0;
    *v = (int)n;
    return 1;
}

// What one channel is doing while it turns tokens into rows.
struct Channel {
    const Instrument *inst = nullptr;
    int volume = -1;                // -1: the sample's own volume
    int length = 1;                 // rows of a token without its own length
    uint8_t effect = 0, param = 0;  // the effect a held note carries on
    std::vector<ModCell> rows;
};

int expand(Score &s, const Tokens &toks, size_t from, size_t to, int transpose, Channel *ch, int depth);

// Emits one note, drum hit, rest or hold of `len` rows.
int emit(Score &s, const Token &t, const std::string &body, int len, int transpose, Channel *ch) {
    std::string name = body, arp;
    int vib = 0;
    size_t brace = name.find('{');
    if (brace != std::string::npos) {
        size_t close = name.find('}', brace);
        if (close == std::string::npos) return fail(s, t.line, "unclosed { in " + t.text);
        arp = name.substr(brace + 1, close - brace - 1);
        name.erase(brace, close - brace + 1);
    }
    while (!name.empty() && name.back() == '~') {
        vib++;
        name.pop_back();
    }
    if (len < 1) return fail(s, t.line, "a length below 1 in " + t.text);

    ModCell first;
    uint8_t cont_effect = 0, cont_param = 0;
    int semitone;
    if (name == "_") {
        for (int i = 0; i < len; i++) {
            ModCell c;
            c.effect = ch->effect;
            c.param = ch->param;
            ch->rows.push_back(c);
        }
        return 1;
    }
    if (name == "r" || name == "-") {
        first.effect = FX_VOLUME;
        first.param = 0;
    } else {
        const Instrument *inst = ch->inst;
        int idx;
        if (note_by_name(name, &semitone)) {
            if (!inst) return fail(s, t.line, "a note before any @instrument: " + t.text);
            idx = semitone + transpose - inst->root + 24;
            if (idx < 0 || idx >= MOD_NOTES)
                return fail(s, t.line, t.text + " lies outside the instrument's three octaves");
        } else if (s.instruments.count(name)) {
            inst = &s.instruments[name];
            idx = 24;
        } else {
            return fail(s, t.line, "unknown token " + t.text);
        }
        first.sample = (uint8_t)(inst->index + 1);
        first.period = mod_period[idx];
        if (!arp.empty()) {
            char *end;
            long p = strtol(arp.c_str(), &end, 16);
            if (arp.size() != 2 || *end || p == 0) return fail(s, t.line, "bad chord in " + t.text);
            first.effect = cont_effect = FX_ARPEGGIO;
            first.param = cont_param = (uint8_t)p;
        } else if (vib) {
            cont_effect = FX_VIBRATO;
            cont_param = vib > 1 ? 0x44 : 0x42;
        }
        if (ch->volume >= 0) {
            if (!arp.empty()) return fail(s, t.line, "a chord cannot also set the volume: " + t.text);
            first.effect = FX_VOLUME;
            first.param = (uint8_t)ch->volume;
        }
    }
    ch->rows.push_back(first);
    for (int i = 1; i < len; i++) {
        ModCell c;
        // Vibrato starts on the note's third row, once the note has settled.
        if (cont_effect != FX_VIBRATO || i >= 2 || len <= 2) {
            c.effect = cont_effect;
            c.param = cont_param;
        }
        ch->rows.push_back(c);
    }
    ch->effect = cont_effect;
    ch->param = cont_param;
    return 1;
}

int expand(Score &s, const Tokens &toks, size_t from, size_t to, int transpose, Channel *ch, int depth) {
    if (depth > 16) return fail(s, toks.empty() ? 0 : toks[0].line, "parts nest too deeply");
    for (size_t i = from; i < to; i++) {
        const Token &t = toks[i];
        const std::string &w = t.text;
        if (w == "|") continue;
        if (w == "[") {
            int level = 1;
            size_t j = i + 1;
            for (; j < to; j++) {
                if (toks[j].text == "[")
                    level++;
                else if (toks[j].text.compare(0, 1, "]") == 0 && --level == 0)
                    break;
            }
            int times;
            if (j == to || toks[j].text.size() < 3 || toks[j].text[1] != 'x' ||
                !parse_int(toks[j].text.substr(2), &times) || times < 1)
                return fail(s, t.line, "a [ without its ]x<count>");
            for (int k = 0; k < times; k++)
                if (!expand(s, toks, i + 1, j, transpose, ch, depth + 1)) return 0;
            i = j;
        } else if (w[0] == '$') {
            size_t sign = w.find_first_of("+-", 1);
            std::string name = w.substr(1, sign == std::string::npos ? std::string::npos : sign - 1);
            int shift = 0;
            if (sign != std::string::npos && !parse_int(w.substr(sign), &shift))
                return fail(s, t.line, "bad transposition in " + w);
            if (!s.parts.count(name)) return fail(s, t.line, "unknown part " + name);
            const Tokens &p = s.parts[name];
            if (!expand(s, p, 0, p.size(), transpose + shift, ch, depth + 1)) return 0;
        } else if (w[0] == '@') {
            auto it = s.instruments.find(w.substr(1));
            if (it == s.instruments.end()) return fail(s, t.line, "unknown instrument " + w);
            ch->inst = &it->second;
        } else if (w[0] == '!') {
            int v = -1;
            if (w.size() > 1 && (!parse_int(w.substr(1), &v) || v < 0 || v > 64))
                return fail(s, t.line, "bad volume " + w);
            ch->volume = v;
        } else if (w[0] == '/') {
            if (!parse_int(w.substr(1), &ch->length) || ch->length < 1)
                return fail(s, t.line, "bad length " + w);
        } else {
            size_t colon = w.rfind(':');
            int len = ch->length;
            if (colon != std::string::npos && !parse_int(w.substr(colon + 1), &len))
                return fail(s, t.line, "bad length in " + w);
            if (!emit(s, t, w.substr(0, colon), len, transpose, ch)) return 0;
        }
    }
    return 1;
}

int read_score(Score &s) {
    std::ifstream in(s.path);
    if (!in) return fail(s, 0, "cannot read the score");
    std::string line;
    int lineno = 0, cur_pattern = -1;
    Tokens *cont = nullptr;  // where a '|' line's tokens go
    while (std::getline(in, line)) {
        lineno++;
        // A comment starts at a '#' that begins a word; F#4 is a note.
        for (size_t i = 0; i < line.size(); i++)
            if (line[i] == '#' && (i == 0 || isspace((unsigned char)line[i - 1]))) {
                line.erase(i);
                break;
            }
        std::vector<std::string> w = words_of(line);
        if (w.empty()) continue;
        auto rest = [&](size_t from, Tokens *to) {
            for (size_t i = from; i < w.size(); i++)
                to->push_back({w[i], lineno});
        };
        const std::string &key = w[0];
        if (key == "|") {
            if (!cont) return fail(s, lineno, "a continued line with nothing to continue");
            rest(0, cont);
        } else if (cur_pattern >= 0) {
            int chan;
            if (key == "end") {
                cur_pattern = -1;
                cont = nullptr;
            } else if (parse_int(key, &chan) && chan >= 1 && chan <= MOD_CHANNELS) {
                cont = &s.pattern_channels[chan - 1][cur_pattern];
                if (!cont->empty()) return fail(s, lineno, "channel given twice");
                rest(1, cont);
            } else {
                return fail(s, lineno, "expected a channel 1..4 or end");
            }
        } else if (key == "title" && w.size() >= 2) {
            size_t at = line.find("title") + 5;
            s.title = line.substr(line.find_first_not_of(" \t", at));
            while (!s.title.empty() && isspace((unsigned char)s.title.back()))
                s.title.pop_back();
            cont = nullptr;
        } else if ((key == "tempo" || key == "speed") && w.size() == 2) {
            int v;
            if (!parse_int(w[1], &v)) return fail(s, lineno, "expected a number");
            if (key == "tempo" && (v < 32 || v > 255)) return fail(s, lineno, "tempo is 32..255");
            if (key == "speed" && (v < 1 || v > 31)) return fail(s, lineno, "speed is 1..31");
            (key == "tempo" ? s.tempo : s.speed) = v;
            cont = nullptr;
        } else if (key == "pan" && w.size() == 1 + MOD_CHANNELS) {
            for (int c = 0; c < MOD_CHANNELS; c++)
                if (!parse_int(w[1 + c], &s.pan[c]) || s.pan[c] < 0 || s.pan[c] > 255)
                    return fail(s, lineno, "pan is four numbers 0..255");
            cont = nullptr;
        } else if (key == "instrument" && w.size() >= 3) {
            if (s.instruments.count(w[1])) return fail(s, lineno, "instrument given twice");
            if ((int)s.instruments.size() >= MOD_SAMPLES) return fail(s, lineno, "over 31 instruments");
            Instrument inst;
            inst.kind = w[2];
            inst.index = (int)s.instruments.size();
            inst.drum = instrument_is_drum(inst.kind);
            int semitone;
            if (note_by_name(w[1], &semitone)) return fail(s, lineno, "an instrument named as a note");
            std::map<std::string, double> opts;
            int volume = 64;
            for (size_t i = 3; i < w.size(); i++) {
                size_t eq = w[i].find('=');
                if (eq == std::string::npos) return fail(s, lineno, "expected option=value");
                std::string k = w[i].substr(0, eq), v = w[i].substr(eq + 1);
                char *end;
                if (k == "root") {
                    if (!note_by_name(v, &inst.root)) return fail(s, lineno, "root is a note");
                } else if (k == "volume") {
                    if (!parse_int(v, &volume) || volume < 0 || volume > 64)
                        return fail(s, lineno, "volume is 0..64");
                } else {
                    opts[k] = strtod(v.c_str(), &end);
                    if (*end || v.empty()) return fail(s, lineno, "bad number in " + w[i]);
                }
            }
            ModSample &smp = s.mod.samples[inst.index];
            std::string why;
            if (!make_instrument(inst.kind, opts, note_freq(inst.root), &smp, &why))
                return fail(s, lineno, why);
            smp.name = w[1];
            smp.volume = (uint8_t)volume;
            s.instruments[w[1]] = inst;
            cont = nullptr;
        } else if (key == "part" && w.size() >= 2) {
            if (s.parts.count(w[1])) return fail(s, lineno, "part given twice");
            cont = &s.parts[w[1]];
            rest(2, cont);
        } else if (key == "pattern" && w.size() == 2) {
            if (s.pattern_index.count(w[1])) return fail(s, lineno, "pattern given twice");
            cur_pattern = (int)s.pattern_index.size();
            s.pattern_index[w[1]] = cur_pattern;
            for (auto &c : s.pattern_channels)
                c.push_back(Tokens());
            cont = nullptr;
        } else if (key == "order") {
            for (size_t i = 1; i < w.size(); i++) {
                s.order.push_back(w[i]);
                s.order_line.push_back(lineno);
            }
            cont = nullptr;
        } else {
            return fail(s, lineno, "cannot read this line");
        }
    }
    if (cur_pattern >= 0) return fail(s, lineno, "the last pattern has no end");
    return 1;
}

// Builds the patterns, numbering them in order of first use so that every written
// pattern is played, and puts the tempo and speed on the first row played.
int build(Score &s) {
    std::map<int, int> number;  // score pattern index -> module pattern number
    for (size_t i = 0; i < s.order.size(); i++) {
        auto it = s.pattern_index.find(s.order[i]);
        if (it == s.pattern_index.end()) return fail(s, s.order_line[i], "unknown pattern " + s.order[i]);
        if (!number.count(it->second)) {
            int n = (int)number.size();
            number[it->second] = n;
            ModPattern p;
            for (int c = 0; c < MOD_CHANNELS; c++) {
                Channel ch;
                const Tokens &toks = s.pattern_channels[c][it->second];
                if (!expand(s, toks, 0, toks.size(), 0, &ch, 0)) return 0;
                if (toks.empty()) ch.rows.resize(MOD_ROWS);
                if (ch.rows.size() != MOD_ROWS) {
                    char msg[96];
                    snprintf(msg, sizeof msg, "pattern %s channel %d has %d rows, not 64", s.order[i].c_str(),
                             c + 1, (int)ch.rows.size());
                    return fail(s, toks.empty() ? 0 : toks[0].line, msg);
                }
                for (int r = 0; r < MOD_ROWS; r++)
                    p.cell[r][c] = ch.rows[r];
            }
            s.mod.patterns.push_back(p);
        }
        s.mod.orders.push_back((uint8_t)number[it->second]);
    }
    if (s.mod.orders.empty() || s.mod.orders.size() > MOD_ORDERS)
        return fail(s, 0, "the order must hold 1 to 128 patterns");

    ModCell *row0 = s.mod.patterns[s.mod.orders[0]].cell[0];
    int settings[2] = {s.speed, s.tempo}, placed = 0;
    for (int c = 0; c < MOD_CHANNELS && placed < 2; c++)
        if (row0[c].effect == 0 && row0[c].param == 0) {
            row0[c].effect = FX_SPEED;
            row0[c].param = (uint8_t)settings[placed++];
        }
    if (placed < 2) return fail(s, 0, "the first row needs two channels without an effect");
    // Each channel's panning goes on its first free effect slot of the first pattern.
    ModPattern &opening = s.mod.patterns[s.mod.orders[0]];
    for (int c = 0; c < MOD_CHANNELS; c++) {
        int r = 0;
        while (r < MOD_ROWS && (opening.cell[r][c].effect || opening.cell[r][c].param))
            r++;
        if (r == MOD_ROWS) return fail(s, 0, "the first pattern has no free effect slot for panning");
        opening.cell[r][c].effect = FX_PAN;
        opening.cell[r][c].param = (uint8_t)s.pan[c];
    }
    s.mod.title = s.title;
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: make_music <score> <out.mod>\n");
        return 1;
    }
    Score s;
    s.path = argv[1];
    std::string why;
    if (!read_score(s) || !build(s)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    double seconds = s.mod.orders.size() * MOD_ROWS * s.speed * 2.5 / s.tempo;
    if (seconds < 45 || seconds > 120) {
        fprintf(stderr, "%s: lasts %.1f s, outside 45..120 s\n", argv[1], seconds);
        return 1;
    }
    if (!mod_write(argv[2], s.mod, &why)) {
        fprintf(stderr, "make_music: %s: %s\n", argv[2], why.c_str());
        return 1;
    }
    printf("%s: %d orders, %d patterns, %.1f s\n", argv[2], (int)s.mod.orders.size(),
           (int)s.mod.patterns.size(), seconds);
    return 0;
}
