// Little-endian helpers for reading and writing file records field by field.
#pragma once
#include <cstdint>
#include <cstdio>

// Reads n bytes; returns the number actually read.
inline size_t read_bytes(FILE *f, void *p, size_t n) { return fread(p, 1, n, f); }
// Reads a little-endian 16-bit value; 1 on success.
inline int read_u16le(FILE *f, uint16_t *v) {
    unsigned char b[2];
    if (fread(b, 1, 2, f) != 2) return 0;
    *v = (uint16_t)(b[0] | (b[1] << 8));
    return 1;
}
// Reads a little-endian 32-bit value; 1 on success.
inline int read_u32le(FILE *f, uint32_t *v) {
    unsigned char b[4];
    if (fread(b, 1, 4, f) != 4) return 0;
    *v = (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
    return 1;
}
// Reads one byte; 1 on success.
inline int read_u8(FILE *f, uint8_t *v) { return fread(v, 1, 1, f) == 1; }

inline int write_u8(FILE *f, uint8_t v) { return fwrite(&v, 1, 1, f) == 1; }
inline int write_u16le(FILE *f, uint16_t v) {
    unsigned char b[2] = {(unsigned char)(v & 0xFF), (unsigned char)(v >> 8)};
    return fwrite(b, 1, 2, f) == 2;
}
inline int write_u32le(FILE *f, uint32_t v) {
    unsigned char b[4] = {(unsigned char)(v & 0xFF), (unsigned char)((v >> 8) & 0xFF),
                          (unsigned char)((v >> 16) & 0xFF), (unsigned char)(v >> 24)};
    return fwrite(b, 1, 4, f) == 4;
}
