// Entry streams of the zip module: the traditional zip password encryption
// and the deflate and inflate steps around it. The archive library reads and
// writes the entries' raw bytes; encryption, compression and the CRC check of
// what is read are done here, so that password-protected archives work with
// any build of the library.
#pragma once

#include <cstdint>
#include <string>

#include <zlib.h>

enum {
    ZIP_CRYPT_HEADER = 12,   // bytes of the encryption header before an entry's data
    ZIP_FLAG_ENCRYPTED = 1,  // general-purpose flag bit: the entry is encrypted
    ZIP_FLAG_DESCRIPTOR = 8  // general-purpose flag bit: sizes and CRC follow the data
};

// The three keys of the traditional zip encryption.
struct zip_keys {
    uint32_t k[3];  // key 0, 1 and 2
};

void zip_keys_init(zip_keys* keys, const char* password);
unsigned char zip_encrypt_byte(zip_keys* keys, unsigned char c);
unsigned char zip_decrypt_byte(zip_keys* keys, unsigned char c);

// Compresses (raw deflate) and, with a password, encrypts the bytes of one entry.
struct zip_sealer {
    z_stream zs;          // the deflate stream
    bool open;            // zs is initialised
    bool encrypt;         // a password was given
    zip_keys keys;        // the encryption keys
};
// Starts an entry: out receives the encryption header (nothing without a
// password). false when the compressor cannot start.
bool zip_sealer_begin(zip_sealer* s, const char* password, uint32_t crc, int level, std::string* out);
// Appends to out the sealed bytes of the next piece (finish: the last bytes). false on failure.
bool zip_sealer_feed(zip_sealer* s, const unsigned char* data, unsigned n, bool finish,
                     std::string* out);
void zip_sealer_end(zip_sealer* s);

// Decrypts and inflates the raw bytes of one entry and checks its CRC.
struct zip_opener {
    void* archive;          // the archive whose current entry is read raw
    int method;             // 0 stored, 8 deflated
    bool encrypted;         // the entry is encrypted
    zip_keys keys;          // the decryption keys
    z_stream zs;            // the inflate stream
    bool open;              // zs is initialised
    bool input_done;        // the raw bytes are used up
    bool stream_done;       // the inflate stream ended
    uint32_t crc;           // CRC-32 of the bytes handed out
    uint32_t expected_crc;  // the entry's CRC-32
    unsigned char in[16384];  // raw bytes read
};
// Opens the current entry raw; 0, or 1 when it cannot be read (unknown
// method, missing or wrong password).
int zip_opener_begin(zip_opener* o, void* archive, unsigned long flag, unsigned long crc,
                     unsigned long dos_date, int method, const char* password);
// The next bytes into out: the count, 0 at the end, -1 on a failure.
int zip_opener_read(zip_opener* o, unsigned char* out, unsigned size);
// Closes the entry: 0, or a negative code (the CRC of the bytes read differs).
int zip_opener_end(zip_opener* o);
