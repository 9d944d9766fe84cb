// The per-user data protection that keeps stored passwords out of the clear.
//
// A value is sealed with AES-256-GCM under a key that belongs to the user: 32 random bytes
// in the file "vtd-key" of the roaming application-data folder, which only the user may
// read. The protected form is text, so that it can stand in a DDF statement:
//
//   "dp1:" + base64 (standard alphabet, padded) of
//   { u8 version 1, 4-byte key id, 12-byte nonce, ciphertext, 16-byte tag }
//
// The key id is the first 4 bytes of the SHA-256 of the key, so a text sealed under another
// user's key (a document from another computer) is told apart without trying it. Version,
// key id and nonce are bound into the tag as associated data. Every nonce comes fresh from
// the system's random source, so sealing one value twice gives two different texts.
//
// The key file is made with mode 0600 when it is missing. A key file that others may read,
// or that cannot be read or does not hold a key, is never used and never replaced: nothing
// can be sealed then, and every sealed text reads as empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The marker that starts every protected text.
inline constexpr std::string_view kProtectedSecretMarker = "dp1:";
// The key file's name, in kRoamingAppDataFolder.
inline constexpr const char* kSecretKeyFileName = "vtd-key";

// The protected form of the value; nullopt when no usable key can be had (the key file is
// unusable, or missing and cannot be made) or sealing fails.
std::optional<std::string> ProtectSecret(std::string_view plain);

// True when the text carries the marker of the protected form. A text without it is a plain
// value (of a file written before values were protected).
bool IsProtectedSecret(std::string_view text);

// The value behind a protected text; empty when the text is damaged, was sealed under
// another key, or no usable key exists. Never makes a key.
std::string UnprotectSecret(std::string_view text);

}  // namespace platform
