// Protection of small secrets (the proxy password) for the preference store:
// the bytes are sealed under a key of this user on this machine, so that the
// store never holds them in plain form and a copy of it taken elsewhere, or
// read as another user, does not give them back.
#pragma once

#include <cstdint>
#include <string>

enum {
    PLAT_SECRET_KEY_BYTES = 32,    // a sealing key
    PLAT_SECRET_NONCE_BYTES = 12,  // the number used once of a seal, drawn from the secret
    PLAT_SECRET_TAG_BYTES = 16     // the check that each seal ends with
};

// Seals plain under the key of this user on this machine: nonce, cipher text
// and check, as bytes. The nonce is drawn from the secret under the key (a
// synthetic nonce), so that one secret always gives the same seal: a store
// written twice differs only where the secret does.
std::string plat_protect_secret(const std::string& plain);
// Opens what plat_protect_secret sealed: true with *plain, false (and *plain
// empty) when the bytes were not sealed by this user on this machine or were
// changed since.
bool plat_unprotect_secret(const std::string& sealed, std::string* plain);

// The seal itself under a given key and nonce: the nonce, plain enciphered
// with ChaCha20 (RFC 8439, block counter from 1) and the first
// PLAT_SECRET_TAG_BYTES of HMAC-SHA-256 over nonce and cipher text under the
// key's check half.
std::string plat_seal_with(const uint8_t key[PLAT_SECRET_KEY_BYTES],
                           const uint8_t nonce[PLAT_SECRET_NONCE_BYTES], const std::string& plain);
