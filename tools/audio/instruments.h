// The music's instruments: samples synthesised for the MOD writer, each tuned so that the
// module note C-3 sounds at the instrument's root pitch.
#pragma once
#include <map>
#include <string>
#include "modfile.h"

// Renders one instrument sample. kind is one of the names listed in instrument_kinds;
// opts are its options (unknown ones are an error), root_hz the pitch of C-3.
// Returns 0 and sets *why on a bad kind or option.
int make_instrument(const std::string &kind, const std::map<std::string, double> &opts, double root_hz,
                    ModSample *out, std::string *why);
// The instrument kinds, for messages: "pulse saw ...".
const char *instrument_kinds();
// 1 when kind is a drum, which is played by name at C-3 rather than by note.
int instrument_is_drum(const std::string &kind);
